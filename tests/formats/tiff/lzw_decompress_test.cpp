#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "formats/tiff/lzw_decompress.h"
#include "support/tiff_codec_encoders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns a decoder state for one block and frees it like the block decoder.
class LzwBlock {
 public:
  LzwBlock(const Bytes& data, int64_t lineSize, int fillOrder = 1)
      : fData(data), fLineSize(lineSize), fFillOrder(fillOrder) {}
  ~LzwBlock() { ox::TIFFLZWDecompress(nullptr, 0, 0, fId, 1); }
  // The next row, or nothing when the decoder failed.
  std::optional<Bytes> Row() {
    const uint8_t* p = ox::TIFFLZWDecompress(fData.data(), int64_t(fData.size()), fLineSize, fId, fFillOrder);
    if (!p) return std::nullopt;
    return Bytes(p, p + fLineSize);
  }

 private:
  Bytes fData;  // a copy of exactly the block's size, so over-reads are caught
  int64_t fLineSize;
  int fFillOrder;
  void* fId = nullptr;
};

Bytes Codes(std::initializer_list<std::pair<int, int>> codes) {
  oxtest::TiffLZWCodeWriter w;
  for (auto [code, width] : codes) w.Put(code, width);
  return w.Bytes();
}

TEST(TIFFLZWDecompress, DecodesARepeatedPair) {
  LzwBlock block(Codes({{256, 9}, {65, 9}, {66, 9}, {258, 9}, {257, 9}}), 4);
  EXPECT_EQ(block.Row(), (Bytes{65, 66, 65, 66}));
}

TEST(TIFFLZWDecompress, KwKwKCodeIsPreviousStringPlusItsFirstByte) {
  // 258 is the next free code when it arrives: it stands for 65 65.
  LzwBlock block(Codes({{256, 9}, {65, 9}, {258, 9}, {257, 9}}), 3);
  EXPECT_EQ(block.Row(), (Bytes{65, 65, 65}));
}

TEST(TIFFLZWDecompress, CodesWidenOneCodeEarly) {
  // 254 literal codes after Clear add 253 entries: the next free code is 511,
  // so the following codes are 10 bits wide.
  oxtest::TiffLZWCodeWriter w;
  Bytes expected;
  w.Put(256, 9);
  for (int i = 0; i < 254; ++i) {
    w.Put(i, 9);
    expected.push_back(uint8_t(i));
  }
  w.Put(65, 10);
  w.Put(257, 10);
  expected.push_back(65);
  LzwBlock block(w.Bytes(), int64_t(expected.size()));
  EXPECT_EQ(block.Row(), expected);
}

TEST(TIFFLZWDecompress, CodeAtOrAbove258RightAfterClearFails) {
  LzwBlock block(Codes({{256, 9}, {300, 9}, {257, 9}}), 4);
  EXPECT_FALSE(block.Row().has_value());
  EXPECT_FALSE(block.Row().has_value());  // and stays failed
}

TEST(TIFFLZWDecompress, TableOverflowFails) {
  // Literal codes without Clear fill the table: once it would pass 4096
  // entries the decoder gives up.
  oxtest::TiffLZWCodeWriter w;
  w.Put(256, 9);
  int next = 258;
  for (int i = 0; i < 4000; ++i) {
    w.Put(i % 256, oxtest::TiffLZWWidth(i == 0 ? 258 : next));
    if (i > 0) ++next;
  }
  LzwBlock block(w.Bytes(), 4000);
  EXPECT_FALSE(block.Row().has_value());
}

TEST(TIFFLZWDecompress, EndOfInformationEndsTheRowEarly) {
  LzwBlock block(Codes({{256, 9}, {1, 9}, {2, 9}, {257, 9}}), 4);
  // The first row's buffer starts zeroed; the rest of the row keeps that.
  EXPECT_EQ(block.Row(), (Bytes{1, 2, 0, 0}));
  // Rows after the end are produced, not failures.
  EXPECT_TRUE(block.Row().has_value());
}

TEST(TIFFLZWDecompress, CodeAboveNextFreeCodeEndsTheRowQuietly) {
  LzwBlock block(Codes({{256, 9}, {7, 9}, {400, 9}, {8, 9}, {257, 9}}), 2);
  EXPECT_EQ(block.Row(), (Bytes{7, 0}));
}

TEST(TIFFLZWDecompress, FreeingClearsTheState) {
  Bytes data = Codes({{256, 9}, {1, 9}, {257, 9}});
  void* id = nullptr;
  ASSERT_NE(ox::TIFFLZWDecompress(data.data(), int64_t(data.size()), 1, id, 1), nullptr);
  EXPECT_NE(id, nullptr);
  EXPECT_EQ(ox::TIFFLZWDecompress(nullptr, 0, 1, id, 1), nullptr);
  EXPECT_EQ(id, nullptr);
}

struct RoundTripCase {
  const char* name;
  int64_t lineSize;
  int rows;
  int alphabet;  // distinct byte values: small values give long strings
  bool clearAtStart;
  int fillOrder;
};

class LzwRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LzwRoundTrip, RowsComeBackAsEncoded) {
  const RoundTripCase& c = GetParam();
  std::mt19937 rng(uint32_t(c.lineSize * 31 + c.rows));
  Bytes data(size_t(c.lineSize * c.rows));
  for (auto& b : data) b = uint8_t(rng() % unsigned(c.alphabet));
  oxtest::TiffLZWOptions options;
  options.ClearAtStart = c.clearAtStart;
  options.FillOrder = c.fillOrder;
  LzwBlock block(oxtest::EncodeTiffLZW(data, options), c.lineSize, c.fillOrder);
  for (int r = 0; r < c.rows; ++r) {
    auto row = block.Row();
    ASSERT_TRUE(row.has_value()) << "row " << r;
    ASSERT_EQ(*row, Bytes(data.begin() + r * c.lineSize, data.begin() + (r + 1) * c.lineSize)) << "row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LzwRoundTrip,
    ::testing::Values(RoundTripCase{"OneByteRows", 1, 300, 256, true, 1},
                      RoundTripCase{"RandomBytesManyClears", 1000, 200, 256, true, 1},
                      RoundTripCase{"LongStringsCrossRows", 37, 2000, 2, true, 1},
                      RoundTripCase{"ConstantData", 500, 100, 1, true, 1},
                      RoundTripCase{"NoOpeningClear", 64, 50, 16, false, 1},
                      RoundTripCase{"FillOrder2", 300, 100, 8, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TIFFLZWDecompress, TruncatedStreamGivesRowsWithoutReadingPastTheData) {
  Bytes data(5000);
  std::mt19937 rng(7);
  for (auto& b : data) b = uint8_t(rng() % 4);
  Bytes coded = oxtest::EncodeTiffLZW(data);
  for (size_t cut : {size_t(1), size_t(2), coded.size() / 3, coded.size() - 1}) {
    LzwBlock block(Bytes(coded.begin(), coded.begin() + int64_t(cut)), 100);
    for (int r = 0; r < 60; ++r) ASSERT_TRUE(block.Row().has_value()) << "cut " << cut << " row " << r;
  }
}

TEST(TIFFLZWDecompress, GarbageNeverReadsPastTheData) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes data(size_t(rng() % 200));
    for (auto& b : data) b = uint8_t(rng());
    const int64_t lineSize = 1 + rng() % 50;
    LzwBlock block(data, lineSize);
    // Whatever the data, a row has the asked size, and a failed block stays
    // failed instead of going on from a damaged state.
    bool failed = false;
    for (int r = 0; r < 20; ++r) {
      const std::optional<Bytes> row = block.Row();
      if (failed) ASSERT_FALSE(row.has_value()) << "trial " << trial << " row " << r;
      if (!row) failed = true;
      else ASSERT_EQ(int64_t(row->size()), lineSize);
    }
  }
}

}  // namespace
