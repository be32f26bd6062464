// Zero-length runs are changing elements too: a row that codes a run of
// length 0 (horizontal mode with white 0 and black 0, or a white run of 0
// between two black runs) leaves a coincident pair of changing elements in
// the reference line, and the next row's pass and vertical codes count on
// that pair being there. Dropping it shifts every following code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tiff/fax_decoder.h"
#include "formats/tiff/fax_strip_decoder.h"
#include "support/fax_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Picture(const Bytes& row, int width) {
  std::string s;
  for (int x = 0; x < width; ++x) s += ((row[size_t(x / 8)] >> (7 - x % 8)) & 1) ? '.' : '#';
  return s;
}

const std::string kEOL = "000000000001";

// Code words used below (ITU-T T.4 tables).
const std::string H = "001", Pass = "0001", V0 = "1";
const std::string W0 = "00110101", W3 = "1000", W4 = "1011", W8 = "10011";
const std::string B0 = "0000110111", B2 = "11", B4 = "011";

struct ZeroRunCase {
  const char* name;
  int32_t compression;
  uint32_t t4Options;
  std::vector<std::string> rows;  // the coded rows, in order
  std::vector<std::string> expected;
};

// Rows 2 and 3 repeat row 1 through codes that only make sense when the
// zero-length runs of row 1 are in the reference line.
const std::string kPairAtStart = "....####........";
const std::string kRunsTouching = "...######.......";

// H(white 0, black 0) at the row start, then H(white 4, black 4), V0: the
// row is ....####........ with the changing elements 0, 0, 4, 8.
const std::string kPairAtStart2D = H + W0 + B0 + H + W4 + B4 + V0;
// The same row coded one-dimensionally: white 0, black 0, white 4, black 4, white 8.
const std::string kPairAtStart1D = W0 + B0 + W4 + B4 + W8;
// Pass first needs b1 = b2 = 0 from the pair; then V0 V0 V0.
const std::string kPassFirst = Pass + V0 + V0 + V0;
const std::string kThreeV0 = V0 + V0 + V0;

// H(white 3, black 2), H(white 0, black 4), V0: ...######....... with the
// changing elements 3, 5, 5, 9.
const std::string kTouching2D = H + W3 + B2 + H + W0 + B4 + V0;
// One-dimensionally: white 3, black 2, white 0, black 4, white 7 (1111).
const std::string kTouching1D = W3 + B2 + W0 + B4 + "1111";
// V0 to 3 (black), pass from inside the black run: b1 = b2 = 5 from the
// pair, so the run goes on to the V0 at 9.
const std::string kPassInsideRun = V0 + Pass + V0 + V0;

std::string G3Row(bool oneD, const std::string& codes) { return kEOL + (oneD ? "1" : "0") + codes; }

const ZeroRunCase kCases[] = {
    {"G4_PairAtRowStart", 4, 0, {kPairAtStart2D, kPassFirst, kThreeV0}, {kPairAtStart, kPairAtStart, kPairAtStart}},
    {"G4_WhiteZeroBetweenBlackRuns", 4, 0, {kTouching2D, kPassInsideRun, kThreeV0},
     {kRunsTouching, kRunsTouching, kRunsTouching}},
    {"G3_2D_PairAtRowStart", 3, 1,
     {G3Row(false, kPairAtStart2D), G3Row(false, kPassFirst), G3Row(false, kThreeV0)},
     {kPairAtStart, kPairAtStart, kPairAtStart}},
    {"G3_2D_PairFromA1DRow", 3, 1,
     {G3Row(true, kPairAtStart1D), G3Row(false, kPassFirst), G3Row(false, kThreeV0)},
     {kPairAtStart, kPairAtStart, kPairAtStart}},
    {"G3_2D_TouchingRunsFromA1DRow", 3, 1,
     {G3Row(true, kTouching1D), G3Row(false, kPassInsideRun), G3Row(false, kThreeV0)},
     {kRunsTouching, kRunsTouching, kRunsTouching}},
    {"G3_2D_FillBits", 3, 5,
     {"0000" + G3Row(false, kPairAtStart2D), "0000000" + G3Row(false, kPassFirst), G3Row(false, kThreeV0)},
     {kPairAtStart, kPairAtStart, kPairAtStart}},
};

void PrintTo(const ZeroRunCase& c, std::ostream* os) { *os << c.name; }

class FaxZeroRuns : public ::testing::TestWithParam<ZeroRunCase> {};

TEST_P(FaxZeroRuns, StayInTheReferenceLine) {
  const ZeroRunCase& c = GetParam();
  std::string bits;
  for (const std::string& r : c.rows) bits += r;
  for (int fillOrder : {1, 2}) {
    Bytes data = oxtest::FaxBits(bits);
    if (fillOrder == 2) data = oxtest::ReverseEachByte(data);
    ox::TFaxStripDecoder decoder(data.data(), int64_t(data.size()), 16, c.compression, c.t4Options, fillOrder);
    for (size_t r = 0; r < c.expected.size(); ++r) {
      Bytes row(2, 0x55);
      ASSERT_TRUE(decoder.DecodeRow(row.data())) << "row " << r;
      EXPECT_EQ(Picture(row, 16), c.expected[r]) << "row " << r << ", fill order " << fillOrder;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Codings, FaxZeroRuns, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The changes list of a row keeps the coincident pair, and painting it
// leaves no trace of it.
TEST(FaxZeroRuns, ChangesListKeepsTheCoincidentPair) {
  const Bytes data = oxtest::FaxBits(kPairAtStart2D);
  std::vector<int32_t> ref(size_t(ox::FaxChangesCapacity(16)), 16), changes(ref.size(), -1);
  Bytes row(2, 0x55);
  ox::DecodeFaxRow2DChanges(row.data(), data.data(), int64_t(data.size()), 16, ref.data(), changes.data(), 0, 1,
                            false);
  EXPECT_EQ(Picture(row, 16), kPairAtStart);
  EXPECT_EQ(std::vector<int32_t>(changes.begin(), changes.begin() + 7), (std::vector<int32_t>{0, 0, 4, 8, 16, 16, 16}));

  const Bytes data1D = oxtest::FaxBits(kTouching1D);
  ox::DecodeFaxRow1DChanges(row.data(), data1D.data(), int64_t(data1D.size()), 16, changes.data(), 0, 1);
  EXPECT_EQ(Picture(row, 16), kRunsTouching);
  EXPECT_EQ(std::vector<int32_t>(changes.begin(), changes.begin() + 7), (std::vector<int32_t>{3, 5, 5, 9, 16, 16, 16}));
}

// A make-up code and its terminating code are one run, and so are the
// pieces of a black run that a pass code carries on: neither may leave a
// pair behind.
TEST(FaxZeroRuns, OneRunInPiecesGivesOnePair) {
  // White 64 (11011) + 2 (0111), black 64 (0000001111) + 6 (0010), white 8.
  const Bytes data = oxtest::FaxBits("11011 0111 0000001111 0010 10011");
  std::vector<int32_t> changes(size_t(ox::FaxChangesCapacity(144)), -1);
  Bytes row(18, 0x55);
  ox::DecodeFaxRow1DChanges(row.data(), data.data(), int64_t(data.size()), 144, changes.data(), 0, 1);
  EXPECT_EQ(std::vector<int32_t>(changes.begin(), changes.begin() + 3), (std::vector<int32_t>{66, 136, 144}));

  // Reference 2..3 and 6..9 black; V0 at 2 (black), pass to b2 = 6, V0 at 10.
  const Bytes refRow = {0xCC, 0x3F};
  std::vector<int32_t> ref(size_t(ox::FaxChangesCapacity(16)), 16);
  ASSERT_EQ(ox::FaxChangesFromRow(refRow.data(), 16, ref.data()), 4);
  const Bytes data2D = oxtest::FaxBits(V0 + Pass + V0 + V0);
  Bytes row2(2, 0x55);
  ox::DecodeFaxRow2DChanges(row2.data(), data2D.data(), int64_t(data2D.size()), 16, ref.data(), changes.data(), 0, 1,
                            false);
  EXPECT_EQ(Picture(row2, 16), "..########......");
  EXPECT_EQ(std::vector<int32_t>(changes.begin(), changes.begin() + 3), (std::vector<int32_t>{2, 10, 16}));
}

// Damaged data can code any number of zero-length pairs in one row; the
// list never grows past its capacity and the row stays right.
TEST(FaxZeroRuns, EndlessZeroPairsStayInsideTheList) {
  std::string bits;
  for (int i = 0; i < 200; ++i) bits += H + W0 + B0;
  bits += H + W4 + B4 + V0;
  const Bytes data = oxtest::FaxBits(bits);
  const int32_t width = 16;
  std::vector<int32_t> ref(size_t(ox::FaxChangesCapacity(width)), width);
  // Guard entries after the list catch a write past its capacity.
  std::vector<int32_t> changes(size_t(ox::FaxChangesCapacity(width)) + 16, -7);
  Bytes row(2, 0x55);
  ox::DecodeFaxRow2DChanges(row.data(), data.data(), int64_t(data.size()), width, ref.data(), changes.data(), 0, 1,
                            false);
  EXPECT_EQ(Picture(row, width), kPairAtStart);
  for (size_t i = size_t(ox::FaxChangesCapacity(width)); i < changes.size(); ++i) EXPECT_EQ(changes[i], -7) << i;
  // Whatever the list kept, it is sorted, even in count, and ends in the sentinels.
  size_t n = 0;
  while (n < size_t(ox::FaxChangesCapacity(width)) && changes[n] < width) ++n;
  EXPECT_EQ(n % 2, 0u);
  for (size_t i = 1; i < n; ++i) EXPECT_LE(changes[i - 1], changes[i]);
  for (int i = 0; i < ox::kFaxChangeSentinels; ++i) EXPECT_EQ(changes[n + size_t(i)], width);
}

}  // namespace
