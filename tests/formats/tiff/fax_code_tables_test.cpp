#include <gtest/gtest.h>

#include <string>

#include "formats/tiff/fax_code_tables.h"

namespace {

std::string Text(const ox::TFaxRunCode& code) {
  std::string s;
  for (int i = code.Length - 1; i >= 0; --i) s += ((code.Bits >> i) & 1) ? '1' : '0';
  return s;
}

struct KnownCode {
  bool black;
  int entry;
  const char* bits;
  int32_t run;
};

// A sample of code words as printed in ITU-T T.4, tables 2 and 3.
TEST(FaxCodeTables, HoldTheCodesOfTheStandard) {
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
    uint64_t kraft = 0;  // sum of 2^(32 - length)
    for (int i = 0; i < ox::kFaxRunCodeCount; ++i) {
      kraft += uint64_t(1) << (32 - codes[i].Length);
      for (int j = 0; j < ox::kFaxRunCodeCount; ++j) {
        if (i == j || codes[j].Length < codes[i].Length) continue;
        EXPECT_NE(codes[j].Bits >> (codes[j].Length - codes[i].Length), codes[i].Bits)
            << Text(codes[i]) << " is a prefix of " << Text(codes[j]);
      }
    }
    EXPECT_EQ(kraft, (uint64_t(1) << 32) - 1);
  }
}

TEST(FaxCodeTables, ModeCodesArePrefixFree) {
  for (int i = 1; i < ox::kFaxModeCodeCount; ++i)
    for (int j = 1; j < ox::kFaxModeCodeCount; ++j) {
      if (i == j || ox::kFaxModeCodes[j].Length < ox::kFaxModeCodes[i].Length) continue;
      EXPECT_NE(ox::kFaxModeCodes[j].Bits >> (ox::kFaxModeCodes[j].Length - ox::kFaxModeCodes[i].Length),
                ox::kFaxModeCodes[i].Bits)
          << i << " " << j;
    }
}

}  // namespace
