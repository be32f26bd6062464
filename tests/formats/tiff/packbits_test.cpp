/*
 * Drives the PackBits row decoder through hand-built blocks and encoder output. Each table case
 * runs in both fill orders, with order-2 input made by reversing the bits of every byte, so the
 * same row and consumed count are expected from both. The consumed offset passes from call to
 * call, so each call resumes where the previous row stopped. The tests check the rows written,
 * that offset, and that the offset never passes the block size, even for random bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/tiff/fill_order.h"
#include "formats/tiff/packbits.h"
#include "support/tiff_codec_encoders.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct PackBitsCase {
  const char* name;
  Bytes input;
  int64_t rowBytes;
  Bytes expectedRow;  // the row buffer starts as 0xEE bytes
  int64_t expectedConsumed;
};

class PackBitsRow : public ::testing::TestWithParam<PackBitsCase> {};

TEST_P(PackBitsRow, DecodesOneRow) {
  const PackBitsCase& c = GetParam();
  for (int fillOrder : {1, 2}) {
    Bytes input = c.input;
    if (fillOrder == 2)
      for (auto& b : input) b = ox::ReverseBits(b);
    Bytes row(size_t(c.rowBytes), 0xEE);
    int64_t consumed = 0;
    ox::PackBitsDecodeRow(row.data(), c.rowBytes, input.data(), consumed, int64_t(input.size()), fillOrder);
    EXPECT_EQ(row, c.expectedRow) << "fill order " << fillOrder;
    EXPECT_EQ(consumed, c.expectedConsumed) << "fill order " << fillOrder;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackBitsRow,
    ::testing::Values(
        PackBitsCase{"Repeat", {0xFE, 0xAA}, 3, {0xAA, 0xAA, 0xAA}, 2},
        PackBitsCase{"NoOperation", {0x80, 0x00, 0x05}, 1, {0x05}, 3},
        PackBitsCase{"Literal", {0x02, 1, 2, 3}, 3, {1, 2, 3}, 4},
        // A run of 10 starting 4 bytes before the end fills the row; the
        // other 6 bytes are dropped, not carried into the next row.
        PackBitsCase{"RunCrossingTheRowEnd", {0x03, 1, 2, 3, 4, 0xF7, 9, 0x00, 5}, 8, {1, 2, 3, 4, 9, 9, 9, 9}, 7},
        PackBitsCase{"LiteralCrossingTheRowEnd", {0x04, 1, 2, 3, 4, 5, 0x00, 6}, 3, {1, 2, 3}, 6},
        PackBitsCase{"LiteralCutByTheBlockEnd", {0x05, 1, 2}, 4, {1, 2, 0xEE, 0xEE}, 3},
        PackBitsCase{"RepeatWithoutItsByte", {0x01, 7, 8, 0xFD}, 4, {7, 8, 0xEE, 0xEE}, 4},
        PackBitsCase{"EmptyBlock", {}, 2, {0xEE, 0xEE}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The decoder undoes order 2 as it reads and leaves the caller's block unchanged: the reversed
// header gives 0x01, a literal of two, and the bytes 0x0F and 0xF0 come out reversed as 0xF0 and
// 0x0F.
TEST(PackBitsDecodeRow, FillOrder2DoesNotChangeTheBlock) {
  Bytes input = {ox::ReverseBits(0x01), 0x0F, 0xF0};
  const Bytes original = input;
  Bytes row(2);
  int64_t consumed = 0;
  ox::PackBitsDecodeRow(row.data(), 2, input.data(), consumed, 3, 2);
  EXPECT_EQ(row, (Bytes{0xF0, 0x0F}));
  EXPECT_EQ(input, original);
}

TEST(PackBitsDecodeRow, RoundTripsRowsThroughTheEncoder) {
  std::mt19937 rng(3);
  const int64_t rowBytes = 301;
  std::vector<Bytes> rows;
  Bytes block;
  for (int r = 0; r < 50; ++r) {
    Bytes row(static_cast<size_t>(rowBytes));
    uint8_t value = 0;
    for (auto& b : row) {
      // A new value on about one byte in four gives the encoder runs to code as repeats, mixed
      // with short literals.
      if (rng() % 4 == 0) value = uint8_t(rng());
      b = value;
    }
    oxtest::EncodePackBitsRow(row.data(), rowBytes, block);
    rows.push_back(row);
  }
  int64_t consumed = 0;
  for (const Bytes& expected : rows) {
    Bytes row(static_cast<size_t>(rowBytes));
    // The return value is checked against rowBytes, since every row here is filled completely.
    EXPECT_EQ(ox::PackBitsDecodeRow(row.data(), rowBytes, block.data(), consumed, int64_t(block.size()), 1), rowBytes);
    EXPECT_EQ(row, expected);
  }
  EXPECT_EQ(consumed, int64_t(block.size()));
}

TEST(PackBitsDecodeRow, GarbageStaysInsideTheBlock) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    Bytes block(size_t(rng() % 64));
    for (auto& b : block) b = uint8_t(rng());
    int64_t consumed = 0;
    Bytes row(17);
    for (int r = 0; r < 10; ++r) {
      ox::PackBitsDecodeRow(row.data(), 17, block.data(), consumed, int64_t(block.size()), 1 + trial % 2);
      // Random headers can claim runs and literals past the end of the block, yet consumed must
      // stop at the block size over all ten calls.
      ASSERT_LE(consumed, int64_t(block.size()));
    }
  }
}

}  // namespace
