#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/tiff/fax_decoder.h"
#include "formats/tiff/fax_strip_decoder.h"
#include "support/fax_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using oxtest::FaxBits;

// Pixels of a row as text, '.' white and '#' black.
std::string Picture(const Bytes& row, int width) {
  std::string s;
  for (int x = 0; x < width; ++x) s += ((row[size_t(x / 8)] >> (7 - x % 8)) & 1) ? '.' : '#';
  return s;
}

Bytes Row1D(const std::string& bits, int width, int64_t* endBit = nullptr, int fillOrder = 1) {
  Bytes data = FaxBits(bits);
  if (fillOrder == 2) data = oxtest::ReverseEachByte(data);
  Bytes row(size_t((width + 7) / 8), 0x55);
  const int64_t end = ox::DecodeFaxRow1D(row.data(), data.data(), int64_t(data.size()), width, 0, fillOrder);
  if (endBit) *endBit = end;
  return row;
}

Bytes Row2D(const std::string& bits, int width, bool g3, int64_t* endBit = nullptr, Bytes ref = {}) {
  Bytes data = FaxBits(bits);
  if (ref.empty()) ref.assign(size_t((width + 7) / 8), 0xFF);
  Bytes row(size_t((width + 7) / 8), 0x55);
  const int64_t end =
      ox::DecodeFaxRow2D(row.data(), data.data(), int64_t(data.size()), width, ref.data(), 0, 1, g3);
  if (endBit) *endBit = end;
  EXPECT_EQ(ref, row) << "the reference line holds the decoded row";
  return row;
}

const std::string kEOL = "000000000001";

TEST(DecodeFaxRow1D, WhiteThreeBlackSeven) {
  // White 3 = 1000, black 7 = 00011.
  int64_t end = 0;
  EXPECT_EQ(Row1D("1000 00011", 10, &end), (Bytes{0xE0, 0x3F}));
  EXPECT_EQ(end, 9);
}

TEST(DecodeFaxRow1D, FillOrder2ReadsTheSameBits) {
  EXPECT_EQ(Row1D("1000 00011", 10, nullptr, 2), (Bytes{0xE0, 0x3F}));
}

TEST(DecodeFaxRow1D, MakeUpAndTerminatingCodesAdd) {
  // White 64 (11011) + white 5 (1100) = 69, then black 11 (0000101).
  const Bytes row = Row1D("11011 1100 0000101", 80);
  EXPECT_EQ(Picture(row, 80), std::string(69, '.') + std::string(11, '#'));
}

TEST(DecodeFaxRow1D, LongRunsUseExtendedMakeUpCodes) {
  // White 2560 (000000011111) + 2560 + 1792 (00000001000) + 0 (00110101) =
  // 6912, then black 88: make-up 64 (0000001111) + 24 (00000010111).
  const int width = 7000;
  const Bytes row = Row1D("000000011111 000000011111 00000001000 00110101 0000001111 00000010111", width);
  EXPECT_EQ(Picture(row, width), std::string(6912, '.') + std::string(88, '#'));
}

struct LeadingEolCase {
  const char* name;
  std::string prefix;
};

class LeadingEols : public ::testing::TestWithParam<LeadingEolCase> {};

TEST_P(LeadingEols, AreSkipped) {
  EXPECT_EQ(Row1D(GetParam().prefix + "1000 00011", 10), (Bytes{0xE0, 0x3F}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadingEols,
                         ::testing::Values(LeadingEolCase{"None", ""}, LeadingEolCase{"One", kEOL},
                                           LeadingEolCase{"Three", kEOL + kEOL + kEOL},
                                           LeadingEolCase{"WithFillBits", "0000000" + kEOL},
                                           LeadingEolCase{"WithLongFill", std::string(45, '0') + kEOL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeFaxRow1D, EolInsideABlackRunBlackensTheRestAndIsConsumed) {
  // White 2 (0111), then an EOL where the black run should be.
  int64_t end = 0;
  const Bytes row = Row1D("0111" + kEOL, 16, &end);
  EXPECT_EQ(Picture(row, 16), ".." + std::string(14, '#'));
  EXPECT_EQ(end, 16);
}

TEST(DecodeFaxRow1D, TheFollowingEolIsLeftForTheNextRow) {
  int64_t end = 0;
  Row1D("1000 00011" + kEOL, 10, &end);
  EXPECT_EQ(end, 9);
}

TEST(DecodeFaxRow1D, DataEndingInsideABlackRunBlackensTheRest) {
  // White 2, black make-up 64 and then nothing.
  const Bytes row = Row1D("0111 0000001111", 100);
  EXPECT_EQ(Picture(row, 100), ".." + std::string(98, '#'));
}

TEST(DecodeFaxRow1D, RowsAfterTheDataAreWhite) {
  const Bytes data = FaxBits("1000 00011");
  Bytes row(2, 0);
  EXPECT_EQ(ox::DecodeFaxRow1D(row.data(), data.data(), int64_t(data.size()), 10, 16, 1), 16);
  EXPECT_EQ(row, (Bytes{0xFF, 0xFF}));
}

TEST(DecodeFaxRowMH, NextRowStartsOnTheNextByte) {
  // Two rows of width 10, each 9 bits, each padded to a byte.
  const Bytes data = FaxBits("1000 00011 0000000 0111 10 1011 0000000");
  Bytes row(2);
  const int64_t used = ox::DecodeFaxRowMH(row.data(), data.data(), int64_t(data.size()), 10, 1);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(Picture(row, 10), "...#######");
  // White 2 (0111), black 3 (10), white 4 (1011) + ... the rest of the byte.
  EXPECT_EQ(ox::DecodeFaxRowMH(row.data(), data.data() + used, int64_t(data.size()) - used, 9, 1), 2);
  EXPECT_EQ(Picture(row, 9), "..###....");
}

TEST(DecodeFaxRow2D, Group4FirstRowOfV0IsWhite) {
  const Bytes row = Row2D("1", 16, false);
  EXPECT_EQ(row, (Bytes{0xFF, 0xFF}));
}

TEST(DecodeFaxRow2D, VerticalModesFollowTheReferenceLine) {
  // Reference: pixels 4..7 black. VR1 from b1 = 4 gives a1 = 5; VL1 from
  // b1 = 8 gives a1 = 7; V0 to the end.
  Bytes ref = {0xF0, 0xFF};
  const Bytes row = Row2D("011 010 1", 16, false, nullptr, ref);
  EXPECT_EQ(Picture(row, 16), ".....##.........");
}

TEST(DecodeFaxRow2D, PassModeKeepsTheColour) {
  // Reference: pixels 2..3 black. Pass (to b2 = 4), then horizontal white 2
  // (0111) black 3 (10), then V0 (b1 = width): pixels 6..8 black.
  Bytes ref = {0xCF, 0xFF};
  const Bytes row = Row2D("0001 001 0111 10 1", 16, false, nullptr, ref);
  EXPECT_EQ(Picture(row, 16), "......###.......");
}

TEST(DecodeFaxRow2D, HorizontalModeWithInvalidRunsIsDropped) {
  // Horizontal with an ignored code (000000001) as its first run, then V0.
  const Bytes row = Row2D("001 000000001 1000 1", 16, false);
  EXPECT_EQ(row, (Bytes{0xFF, 0xFF}));
}

TEST(DecodeFaxRow2D, Group3EolWithTagOneIsDecodedOneDimensionally) {
  int64_t end = 0;
  const Bytes row = Row2D(kEOL + "1" + "1000 00011", 10, true, &end);
  EXPECT_EQ(row, (Bytes{0xE0, 0x3F}));
  EXPECT_EQ(end, 22);
}

TEST(DecodeFaxRow2D, Group3EolWithTagZeroIsDecodedTwoDimensionally) {
  // Horizontal white 3 black 7 after EOL + 0.
  const Bytes row = Row2D(kEOL + "0" + "001 1000 00011", 10, true);
  EXPECT_EQ(row, (Bytes{0xE0, 0x3F}));
}

TEST(DecodeFaxRow2D, Group3AcceptsAnyNumberOfFillBits) {
  for (int fill : {0, 1, 4, 11, 12, 20, 33, 64}) {
    const Bytes row = Row2D(std::string(size_t(fill), '0') + kEOL + "1" + "1000 00011", 10, true);
    EXPECT_EQ(row, (Bytes{0xE0, 0x3F})) << fill << " fill bits";
  }
}

TEST(DecodeFaxRow2D, EolInsideARowEndsItAndIsPutBack) {
  // Horizontal white 2 black 3, then an EOL while the colour is white: the
  // rest stays white and the next row starts at the EOL.
  int64_t end = 0;
  const Bytes row = Row2D("001 0111 10" + kEOL + "1", 16, true, &end);
  EXPECT_EQ(Picture(row, 16), "..###...........");
  EXPECT_EQ(end, 9);
}

TEST(DecodeFaxRow2D, EolWhileBlackBlackensTheRest) {
  // On an all-white reference VL3 gives a1 = width - 3 and the colour
  // becomes black; the EOL then blackens the rest.
  const Bytes row = Row2D("0000010" + kEOL, 16, false);
  EXPECT_EQ(Picture(row, 16), ".............###");
}

TEST(DecodeFaxRow2D, UncompressedMode) {
  // Extension code, then: 1 (black), 01 (white, black), 000001 (five
  // white), 00000001 + tag 0 (one white, exit, white next); then horizontal
  // white 7 (1111) black 0 (0000110111).
  const Bytes row = Row2D("0000001111 1 01 000001 00000001 0 001 1111 0000110111", 16, false);
  EXPECT_EQ(Picture(row, 16), "#.#.............");
}

TEST(DecodeFaxRow2D, EofbLeavesTheFollowingRowsWhite) {
  oxtest::FaxRows rows = oxtest::RandomFaxRows(40, 3, 0.2, 1);
  const Bytes data = oxtest::EncodeFax(rows, 40, {});
  ox::TFaxStripDecoder decoder(data.data(), int64_t(data.size()), 40, 4, 0, 1);
  Bytes row(5);
  for (int r = 0; r < 3; ++r) {
    ASSERT_TRUE(decoder.DecodeRow(row.data()));
    EXPECT_EQ(row, rows[size_t(r)]);
  }
  // The EOFB may take one more call to pass; after it rows are white or
  // the strip reports its end.
  for (int r = 0; r < 3; ++r) {
    row.assign(5, 0xFF);
    decoder.DecodeRow(row.data());
    EXPECT_EQ(row, Bytes(5, 0xFF));
  }
  EXPECT_TRUE(decoder.AtEnd());
}

TEST(FaxDecoder, OnlyBlackPixelsArePaintedAndPaddingIsWhite) {
  // Width 3, all black (white 0, black 3): the five padding bits stay set.
  const Bytes black = Row1D("00110101 10", 3);
  EXPECT_EQ(black, (Bytes{0x1F}));
}

// Damaged data must never read outside the data, hang or fail: every call
// returns a position inside the data and a row of defined pixels.
TEST(FaxDecoder, GarbageGivesDefinedRowsInsideTheData) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 400; ++trial) {
    Bytes data(size_t(rng() % 300));
    const int kind = trial % 4;
    for (auto& b : data) b = kind == 0 ? uint8_t(rng()) : kind == 1 ? uint8_t(rng() & rng()) : kind == 2 ? 0 : uint8_t(rng() | rng());
    const int width = 1 + int(rng() % 300);
    const int fillOrder = 1 + trial % 2;
    const size_t bytes = size_t((width + 7) / 8);
    Bytes row(bytes), ref(bytes, 0xFF);
    int64_t p1 = 0, p2 = 0;
    for (int r = 0; r < 30; ++r) {
      const int64_t n1 = ox::DecodeFaxRow1D(row.data(), data.data(), int64_t(data.size()), width, p1, fillOrder);
      ASSERT_GE(n1, p1);
      ASSERT_LE(n1, int64_t(data.size()) * 8);
      p1 = n1;
      const int64_t n2 = ox::DecodeFaxRow2D(row.data(), data.data(), int64_t(data.size()), width, ref.data(), p2,
                                            fillOrder, trial % 3 == 0);
      ASSERT_LE(n2, int64_t(data.size()) * 8);
      p2 = n2;
      const int64_t used = ox::DecodeFaxRowMH(row.data(), data.data(), int64_t(data.size()), width, fillOrder);
      ASSERT_LE(used, int64_t(data.size()));
    }
  }
}

// The changes-list entry points (used by the strip decoder) decode exactly
// what the row-of-bits ones do, damaged data included: same rows, same
// positions, and a changes list that matches the row. The one difference:
// a changes list keeps zero-length runs, which a row of bits cannot show,
// so the two are compared on rows whose reference has none.
std::vector<int32_t> ChangesOfPicture(const Bytes& row, int width) {
  std::vector<int32_t> changes;
  bool black = false;
  for (int x = 0; x < width; ++x) {
    const bool b = !((row[size_t(x / 8)] >> (7 - x % 8)) & 1);
    if (b != black) changes.push_back(x), black = b;
  }
  if (black) changes.push_back(width);
  return changes;
}

// The list up to its sentinels, checked for order, parity and sentinels.
std::vector<int32_t> ListOf(const std::vector<int32_t>& changes, int width) {
  size_t n = 0;
  while (n < changes.size() && changes[n] < width) ++n;
  if (n % 2 && n < changes.size() && changes[n] == width) ++n;  // a row ending black
  EXPECT_EQ(n % 2, 0u);
  for (size_t i = 1; i < n; ++i) EXPECT_LE(changes[i - 1], changes[i]);
  for (int i = 0; i < ox::kFaxChangeSentinels; ++i) EXPECT_EQ(changes[n + size_t(i)], width);
  return std::vector<int32_t>(changes.begin(), changes.begin() + int64_t(n));
}

// What a list shows as pixels: coincident entries cancel.
std::vector<int32_t> Visible(const std::vector<int32_t>& list) {
  std::vector<int32_t> out;
  for (int32_t v : list) {
    if (!out.empty() && out.back() == v)
      out.pop_back();
    else
      out.push_back(v);
  }
  return out;
}

bool HasZeroLengthRuns(const std::vector<int32_t>& list) { return Visible(list) != list; }

TEST(FaxDecoder, ChangesEntryPointsMatchTheRowEntryPoints) {
  std::mt19937 rng(777);
  int compared = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Bytes data(size_t(rng() % 400));
    const int kind = trial % 4;
    for (auto& b : data)
      b = kind == 0   ? uint8_t(rng())
          : kind == 1 ? uint8_t(rng() & rng())
          : kind == 2 ? uint8_t(rng() | rng())
                      : uint8_t(rng() & 0x8F);
    const int width = 1 + int(rng() % 200);
    const int fillOrder = 1 + trial % 2;
    const bool g3 = trial % 3 == 0;
    const size_t bytes = size_t((width + 7) / 8);
    Bytes row(bytes), ref(bytes, 0xFF), row2(bytes, 0x55), row1(bytes), row1c(bytes, 0x55);
    std::vector<int32_t> refChanges(size_t(ox::FaxChangesCapacity(width)), width);
    std::vector<int32_t> changes(refChanges.size(), -7);
    int64_t p = 0;
    for (int r = 0; r < 25; ++r) {
      const bool plainReference = !HasZeroLengthRuns(ListOf(refChanges, width));
      const int64_t n = ox::DecodeFaxRow2D(row.data(), data.data(), int64_t(data.size()), width, ref.data(), p,
                                           fillOrder, g3);
      const int64_t nc = ox::DecodeFaxRow2DChanges(row2.data(), data.data(), int64_t(data.size()), width,
                                                   refChanges.data(), changes.data(), p, fillOrder, g3);
      if (plainReference) {
        ++compared;
        ASSERT_EQ(nc, n) << "trial " << trial << " row " << r;
        ASSERT_EQ(row2, row) << "trial " << trial << " row " << r;
      }
      ASSERT_EQ(Visible(ListOf(changes, width)), ChangesOfPicture(row2, width)) << "trial " << trial << " row " << r;
      refChanges.swap(changes);
      ref = row2;  // both go on from the changes-list decode
      p = nc;

      const int64_t m = ox::DecodeFaxRow1D(row1.data(), data.data(), int64_t(data.size()), width, p, fillOrder);
      const int64_t mc = ox::DecodeFaxRow1DChanges(row1c.data(), data.data(), int64_t(data.size()), width,
                                                   changes.data(), p, fillOrder);
      ASSERT_EQ(mc, m);
      ASSERT_EQ(row1c, row1);
      ASSERT_EQ(Visible(ListOf(changes, width)), ChangesOfPicture(row1c, width));
    }
  }
  // Most rows have a plain reference; the comparison must not be vacuous.
  EXPECT_GT(compared, 300 * 25 / 2);
}

TEST(FaxDecoder, VerticalModeBackwardsOverlapsEarlierRunsInBothEntryPoints) {
  // Reference: pixels 8..11 black. Horizontal white 2 (0111) black 4 (011)
  // paints 2..5 and a0 = 6; VL3 (b1 = 8) moves a0 back to 5 and turns
  // black; V0 (b1 = 12) paints 5..11 over the earlier run; V0 to the end.
  const Bytes bits = FaxBits("001 0111 011 0000010 1 1");
  const Bytes refRow = {0xFF, 0x0F};
  const std::string expected = "..##########....";
  Bytes ref = refRow, row(2, 0x55);
  ox::DecodeFaxRow2D(row.data(), bits.data(), int64_t(bits.size()), 16, ref.data(), 0, 1, false);
  EXPECT_EQ(Picture(row, 16), expected);
  std::vector<int32_t> refChanges(size_t(ox::FaxChangesCapacity(16)), -1), changes(refChanges.size(), -1);
  EXPECT_EQ(ox::FaxChangesFromRow(refRow.data(), 16, refChanges.data()), 2);
  EXPECT_EQ(std::vector<int32_t>(refChanges.begin(), refChanges.begin() + 5),
            (std::vector<int32_t>{8, 12, 16, 16, 16}));
  Bytes row2(2, 0x55);
  ox::DecodeFaxRow2DChanges(row2.data(), bits.data(), int64_t(bits.size()), 16, refChanges.data(), changes.data(), 0,
                            1, false);
  EXPECT_EQ(Picture(row2, 16), expected);
  EXPECT_EQ(std::vector<int32_t>(changes.begin(), changes.begin() + 5), (std::vector<int32_t>{2, 12, 16, 16, 16}));
}

TEST(FaxStripDecoder, ReportsTheEndOfTheData) {
  const Bytes data = FaxBits("1000 00011");
  ox::TFaxStripDecoder decoder(data.data(), int64_t(data.size()), 10, 2, 0, 1);
  Bytes row(2, 0);
  EXPECT_TRUE(decoder.DecodeRow(row.data()));
  EXPECT_EQ(row, (Bytes{0xE0, 0x3F}));
  row = {1, 2};
  EXPECT_FALSE(decoder.DecodeRow(row.data()));
  EXPECT_EQ(row, (Bytes{1, 2}));
}

TEST(FaxStripDecoder, OtherCompressionsDecodeNothing) {
  const Bytes data = FaxBits("1000 00011");
  ox::TFaxStripDecoder decoder(data.data(), int64_t(data.size()), 10, 5, 0, 1);
  Bytes row(2, 0);
  EXPECT_FALSE(decoder.DecodeRow(row.data()));
}

}  // namespace
