/*
 * Checks the decoder's fax code tables against code words of the standard, typed out here as bit
 * strings. Text turns a table entry into such a string. The tests compare entries, run values and
 * the fixed entry layout, then check the tables' structure. Each colour must form a prefix-free
 * code that covers every bit string but 32 zeros, and the mode codes must be prefix-free.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/tiff/fax_code_tables.h"

namespace {

// Writes the low Length bits of Bits, most significant first, so Bits 0b1000 with Length 4 gives
// "1000". Leading zeros exist only through Length.
std::string Text(const ox::TFaxRunCode& code) {
  std::string s;
  for (int i = code.Length - 1; i >= 0; --i) s += ((code.Bits >> i) & 1) ? '1' : '0';
  return s;
}

// One expected table entry: the colour, the index in that colour's table, the code word as text
// and the run it must decode to.
struct KnownCode {
  bool black;
  int entry;
  const char* bits;
  int32_t run;
};

// A sample of code words as printed in ITU-T T.4, tables 2 and 3.
TEST(FaxCodeTables, HoldTheCodesOfTheStandard) {
  // Entry 103 has the same bits in both colours, as the extended make-up codes are shared. The
  // last two rows reach past the run codes into the end-of-line and ignore entries.
  const KnownCode known[] = {
      {false, 0, "00110101", 0},        {false, 1, "000111", 1},       {false, 63, "00110100", 63},
      {false, 64, "11011", 64},         {false, 90, "010011011", 1728}, {false, 91, "00000001000", 1792},
      {false, 103, "000000011111", 2560}, {true, 0, "0000110111", 0},  {true, 2, "11", 2},
      {true, 3, "10", 3},               {true, 63, "000001100111", 63}, {true, 64, "0000001111", 64},
      {true, 90, "0000001100101", 1728}, {true, 103, "000000011111", 2560},
      {false, 104, "000000000001", ox::kFaxRunEndOfLine}, {true, 105, "000000001", ox::kFaxRunIgnore},
  };
  for (const KnownCode& k : known) {
    const ox::TFaxRunCode& code = (k.black ? ox::kFaxBlackCodes : ox::kFaxWhiteCodes)[k.entry];
    EXPECT_EQ(Text(code), k.bits) << (k.black ? "black " : "white ") << k.entry;
    EXPECT_EQ(code.Run, k.run) << (k.black ? "black " : "white ") << k.entry;
  }
}

// The whole code list of ITU-T T.4 (tables 2 and 3), typed out here from the
// standard rather than taken from the decoder: the test fax encoder uses the
// decoder's tables, so a swapped or mistyped entry would round-trip unseen.
const char* const kWhiteTerminating[64] = {
      "00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111",
      "10011", "10100", "00111", "01000", "001000", "000011", "110100", "110101",
      "101010", "101011", "0100111", "0001100", "0001000", "0010111", "0000011", "0000100",
      "0101000", "0101011", "0010011", "0100100", "0011000", "00000010", "00000011", "00011010",
      "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
      "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
      "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
      "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100",
};
const char* const kBlackTerminating[64] = {
      "0000110111", "010", "11", "10", "011", "0011",
      "0010", "00011", "000101", "000100", "0000100", "0000101",
      "0000111", "00000100", "00000111", "000011000", "0000010111", "0000011000",
      "0000001000", "00001100111", "00001101000", "00001101100", "00000110111", "00000101000",
      "00000010111", "00000011000", "000011001010", "000011001011", "000011001100", "000011001101",
      "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
      "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
      "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
      "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
      "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
      "000000101100", "000001011010", "000001100110", "000001100111",
};
// Make-up codes for 64, 128, ... 1728.
const char* const kWhiteMakeUp[27] = {
      "11011", "10010", "010111", "0110111", "00110110", "00110111", "01100100",
      "01100101", "01101000", "01100111", "011001100", "011001101", "011010010", "011010011",
      "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
      "011011011", "010011000", "010011001", "010011010", "011000", "010011011",
};
const char* const kBlackMakeUp[27] = {
      "0000001111", "000011001000", "000011001001", "000001011011", "000000110011", "000000110100",
      "000000110101", "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
      "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
      "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
      "0000001011011", "0000001100100", "0000001100101",
};
// Extended make-up codes for 1792, 1856, ... 2560, shared by both colours.
const char* const kExtendedMakeUp[13] = {
      "00000001000", "00000001100", "00000001101", "000000010010", "000000010011",
      "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
      "000000011101", "000000011110", "000000011111",
};

// Make-up entry i stands for a run of (i + 1) * 64, so i = 26 is 1728. Extended entry i stands for
// 1792 + i * 64, so i = 12 is 2560. Both are found through the decoder's first-index constants
// rather than fixed numbers.
TEST(FaxCodeTables, HoldEveryRunCodeOfTheStandard) {
  for (bool black : {false, true}) {
    const ox::TFaxRunCode* codes = black ? ox::kFaxBlackCodes : ox::kFaxWhiteCodes;
    const char* const* terminating = black ? kBlackTerminating : kWhiteTerminating;
    const char* const* makeUp = black ? kBlackMakeUp : kWhiteMakeUp;
    for (int run = 0; run < 64; ++run) {
      EXPECT_EQ(Text(codes[run]), terminating[run]) << (black ? "black " : "white ") << run;
      EXPECT_EQ(codes[run].Run, run);
    }
    for (int i = 0; i < 27; ++i) {
      const ox::TFaxRunCode& code = codes[ox::kFaxFirstMakeUp + i];
      EXPECT_EQ(Text(code), makeUp[i]) << (black ? "black " : "white ") << "make-up " << (i + 1) * 64;
      EXPECT_EQ(code.Run, (i + 1) * 64);
    }
    for (int i = 0; i < 13; ++i) {
      const ox::TFaxRunCode& code = codes[ox::kFaxFirstExtendedMakeUp + i];
      EXPECT_EQ(Text(code), kExtendedMakeUp[i]) << "extended make-up " << 1792 + i * 64;
      EXPECT_EQ(code.Run, 1792 + i * 64);
    }
  }
}

// Each mode's code and its vertical offset. VR modes move a1 right of b1, VL modes left, and the
// others use 0.
TEST(FaxCodeTables, HoldEveryModeCodeOfTheStandard) {
  struct ModeCase {
    ox::TFaxMode mode;
    const char* bits;
    int offset;
  } cases[] = {
      {ox::fmPass, "0001", 0},    {ox::fmHorizontal, "001", 0}, {ox::fmV0, "1", 0},
      {ox::fmVR1, "011", 1},      {ox::fmVR2, "000011", 2},     {ox::fmVR3, "0000011", 3},
      {ox::fmVL1, "010", -1},     {ox::fmVL2, "000010", -2},    {ox::fmVL3, "0000010", -3},
      {ox::fmEndOfLine, "000000000001", 0},
  };
  for (const ModeCase& c : cases) {
    const ox::TFaxModeCode& code = ox::kFaxModeCodes[c.mode];
    std::string text;
    for (int i = code.Length - 1; i >= 0; --i) text += ((code.Bits >> i) & 1) ? '1' : '0';
    EXPECT_EQ(text, c.bits) << int(c.mode);
    EXPECT_EQ(ox::kFaxVerticalOffset[c.mode], c.offset) << int(c.mode);
  }
}

// Uses literal indices, so a shift in the layout fails here even when the first-index constants
// still agree. Entry 90 gives (90 - 63) * 64 = 1728, and entry 91 gives 1792. Entries 108 to 127
// are a single 1 after zeros, with lengths 13 to 32 (entry 108 has length 13), and all decode as
// end of line.
TEST(FaxCodeTables, RunValuesFollowTheEntryLayout) {
  for (const ox::TFaxRunCode* codes : {ox::kFaxWhiteCodes, ox::kFaxBlackCodes}) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(codes[i].Run, i);
    for (int i = 64; i <= 90; ++i) EXPECT_EQ(codes[i].Run, (i - 63) * 64);
    for (int i = 91; i <= 103; ++i) EXPECT_EQ(codes[i].Run, 1792 + (i - 91) * 64);
    for (int i = 108; i < 128; ++i) {
      EXPECT_EQ(codes[i].Length, i - 108 + 13);
      EXPECT_EQ(codes[i].Bits, 1u);
      EXPECT_EQ(codes[i].Run, ox::kFaxRunEndOfLine);
    }
  }
}

// No code word is the beginning of another, and together they cover every
// bit string but 32 zeros: a typo in a table breaks one of the two.
TEST(FaxCodeTables, EachColourIsPrefixFreeAndComplete) {
  for (const ox::TFaxRunCode* codes : {ox::kFaxWhiteCodes, ox::kFaxBlackCodes}) {
    // Each word of length L covers 2^(32 - L) of the 32-bit strings: "11" covers 2^30.
    uint64_t kraft = 0;  // sum of 2^(32 - length)
    for (int i = 0; i < ox::kFaxRunCodeCount; ++i) {
      kraft += uint64_t(1) << (32 - codes[i].Length);
      for (int j = 0; j < ox::kFaxRunCodeCount; ++j) {
        // Only a word at least as long as code i can start with it.
        if (i == j || codes[j].Length < codes[i].Length) continue;
        // Shifting the longer word right by the length difference keeps its first Length bits. A
        // 7-bit word starting 0111 shifted by 3 equals the 4-bit word 0111.
        EXPECT_NE(codes[j].Bits >> (codes[j].Length - codes[i].Length), codes[i].Bits)
            << Text(codes[i]) << " is a prefix of " << Text(codes[j]);
      }
    }
    // With no prefixes the counts cannot overlap. A sum of 2^32 - 1 means exactly one 32-bit
    // string, all zeros, starts no code word.
    EXPECT_EQ(kraft, (uint64_t(1) << 32) - 1);
  }
}

TEST(FaxCodeTables, ModeCodesArePrefixFree) {
  // Entry 0 is left out of the comparison in both loops. The shift test works as in the run-code
  // check above.
  for (int i = 1; i < ox::kFaxModeCodeCount; ++i)
    for (int j = 1; j < ox::kFaxModeCodeCount; ++j) {
      if (i == j || ox::kFaxModeCodes[j].Length < ox::kFaxModeCodes[i].Length) continue;
      EXPECT_NE(ox::kFaxModeCodes[j].Bits >> (ox::kFaxModeCodes[j].Length - ox::kFaxModeCodes[i].Length),
                ox::kFaxModeCodes[i].Bits)
          << i << " " << j;
    }
}

}  // namespace
