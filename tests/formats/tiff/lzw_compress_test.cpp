// Our LZW encoder against our LZW decoder: small hand-checked streams and
// data that fills the table many times over.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/tiff/lzw_compress.h"
#include "formats/tiff/lzw_decompress.h"
#include "support/tiff_codec_encoders.h"

namespace {

using namespace ox;
using Bytes = std::vector<uint8_t>;

// Decodes a whole stream as one row of Size bytes.
Bytes Decode(const Bytes& stream, size_t size) {
  void* id = nullptr;
  Bytes out(size);
  if (size == 0) return out;
  uint8_t* row = TIFFLZWDecompress(stream.data(), int64_t(stream.size()), int64_t(size), id, 1);
  if (row) std::copy(row, row + size, out.begin());
  TIFFLZWDecompress(nullptr, 0, 0, id, 1);
  if (!row) return Bytes{0xDE, 0xAD};
  return out;
}

TEST(LZWCompress, HandCheckedStream) {
  // A B A B A: Clear, 65, 66, 258 (AB), 65, End; widths all 9 bits.
  oxtest::TiffLZWCodeWriter expected;
  for (int code : {256, 65, 66, 258, 65, 257}) expected.Put(code, 9);
  EXPECT_EQ(LZWCompress(Bytes{65, 66, 65, 66, 65}.data(), 5), expected.Bytes());
}

TEST(LZWCompress, EmptyInputIsClearAndEnd) {
  oxtest::TiffLZWCodeWriter expected;
  expected.Put(256, 9);
  expected.Put(257, 9);
  EXPECT_EQ(LZWCompress(nullptr, 0), expected.Bytes());
}

TEST(LZWCompress, RoundTripsAcrossWidthChangesAndTableResets) {
  std::mt19937 rng(42);
  for (size_t size : {1u, 2u, 3u, 300u, 510u, 511u, 512u, 513u, 1500u, 5000u, 100000u, 1000000u}) {
    for (int alphabet : {256, 4, 1}) {
      Bytes data(size);
      for (auto& b : data) b = uint8_t(rng() % alphabet);
      const Bytes stream = LZWCompress(data.data(), int64_t(data.size()));
      ASSERT_EQ(Decode(stream, size), data) << "size " << size << " alphabet " << alphabet;
    }
  }
}

TEST(LZWCompress, CodeWidthGrowsOneCodeEarly) {
  // Distinct pairs of bytes make one new entry per code: the codes written
  // while the writer's next entry is 512 or more must be 10 bits wide. The
  // test encoder of the fixtures follows the same rule code by code.
  Bytes data;
  for (int i = 0; i < 300; ++i) {
    data.push_back(uint8_t(i));
    data.push_back(uint8_t(i * 7 + 1));
  }
  const Bytes ours = LZWCompress(data.data(), int64_t(data.size()));
  EXPECT_EQ(ours, oxtest::EncodeTiffLZW(data));
  EXPECT_EQ(Decode(ours, data.size()), data);
}

}  // namespace
