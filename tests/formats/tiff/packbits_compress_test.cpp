// Our PackBits encoder: exact codes for small rows, and round trips through
// our row decoder.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/tiff/packbits.h"
#include "formats/tiff/packbits_compress.h"

namespace {

using namespace ox;
using Bytes = std::vector<uint8_t>;

Bytes Pack(const Bytes& row) {
  Bytes out;
  PackBitsCompressRow(row.data(), int64_t(row.size()), out);
  return out;
}

TEST(PackBitsCompress, ExactCodes) {
  // 0xFD is -3 as a signed byte, which means the next byte repeated 1 - (-3) = 4 times.
  EXPECT_EQ(Pack({7, 7, 7, 7}), (Bytes{0xFD, 7}));
  EXPECT_EQ(Pack({1, 2, 3}), (Bytes{2, 1, 2, 3}));
  EXPECT_EQ(Pack({1, 1, 2}), (Bytes{2, 1, 1, 2}));  // a pair stays literal
  // The lone 5 becomes a one-byte literal with header 0, then the three 9s become the run code
  // 0xFE (-2, so 3 copies).
  EXPECT_EQ(Pack({5, 9, 9, 9}), (Bytes{0, 5, 0xFE, 9}));
  EXPECT_EQ(Pack({}), Bytes{});
  // 300 equal bytes: runs of 128, 128 and 44.
  EXPECT_EQ(Pack(Bytes(300, 4)), (Bytes{0x81, 4, 0x81, 4, 0xD5, 4}));
  // 200 distinct bytes: literals of 128 and 72.
  Bytes distinct(200);
  for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = uint8_t(i);
  const Bytes packed = Pack(distinct);
  ASSERT_EQ(packed.size(), 202u);
  // A literal header holds its count minus one: 127 for the first 128 bytes, and the second header
  // sits at 1 + 128 = 129 with 71 for 72 bytes.
  EXPECT_EQ(packed[0], 127);
  EXPECT_EQ(packed[129], 71);
}

TEST(PackBitsCompress, RowsRoundTripAndStayInTheirRow) {
  std::mt19937 rng(7);
  for (int rowBytes : {1, 2, 3, 127, 128, 129, 1000}) {
    for (int alphabet : {256, 3, 1}) {
      Bytes block;
      std::vector<Bytes> rows;
      for (int r = 0; r < 5; ++r) {
        Bytes row(static_cast<size_t>(rowBytes));
        for (auto& b : row) b = uint8_t(rng() % alphabet);
        PackBitsCompressRow(row.data(), rowBytes, block);
        rows.push_back(row);
      }
      // consumed carries the read position from call to call, so each row starts where the last
      // one stopped and all five rows must end exactly at the block end.
      int64_t consumed = 0;
      for (const Bytes& expected : rows) {
        // The 0xAA fill makes any byte the decoder leaves unwritten show up as a mismatch.
        Bytes got(size_t(rowBytes), 0xAA);
        PackBitsDecodeRow(got.data(), rowBytes, block.data(), consumed, int64_t(block.size()), 1);
        ASSERT_EQ(got, expected) << "row bytes " << rowBytes << " alphabet " << alphabet;
      }
      EXPECT_EQ(consumed, int64_t(block.size()));
    }
  }
}

}  // namespace
