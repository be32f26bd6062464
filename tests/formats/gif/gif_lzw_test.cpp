// The GIF LZW decoder on data encoded in code: round trips at every code
// size, interlaced row order, the table limit, and damaged data.
#include "formats/gif/gif_lzw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "formats/gif/gif_builder.h"
#include "formats/gif/gif_row_order.h"

namespace ox {
namespace {

using oxtest::gif::Bytes;

// Image data as the decoder meets it: code size byte, sub-blocks.
Bytes ImageData(const std::vector<uint8_t>& indices, int m, bool clearWhenFull = true) {
  Bytes b = {uint8_t(m)};
  const Bytes blocks = oxtest::gif::SubBlocks(oxtest::gif::LzwEncode(indices, m, clearWhenFull));
  b.insert(b.end(), blocks.begin(), blocks.end());
  return b;
}

struct Decoded {
  std::vector<uint8_t> pixels;
  int64_t endPosition = 0;
};

Decoded Decode(const Bytes& data, int32_t w, int32_t h, bool interlaced = false, uint8_t fill = 0xEE) {
  TOXMemoryStream s(data);
  Decoded d;
  d.pixels.assign(size_t(w) * size_t(h), fill);
  GIFLZWDecompress(s, h, w, interlaced, d.pixels.data());
  d.endPosition = s.Position();
  return d;
}

std::vector<uint8_t> RandomIndices(size_t n, int colors, unsigned seed, int runLength = 1) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = (i % size_t(runLength) == 0 || i == 0) ? uint8_t(rng() % unsigned(colors)) : v[i - 1];
  return v;
}

struct RoundTripCase {
  const char* name;
  int codeSize;
  int32_t width, height;
  int runLength;
  bool clearWhenFull;
};

class GifLzwRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(GifLzwRoundTrip, DecodesWhatWasEncoded) {
  const RoundTripCase& c = GetParam();
  const auto indices = RandomIndices(size_t(c.width) * size_t(c.height), 1 << c.codeSize, 7, c.runLength);
  const Bytes data = ImageData(indices, c.codeSize, c.clearWhenFull);
  const Decoded d = Decode(data, c.width, c.height);
  EXPECT_EQ(d.pixels, indices);
  EXPECT_EQ(d.endPosition, int64_t(data.size()));  // the stream is left after the data
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifLzwRoundTrip,
    ::testing::Values(RoundTripCase{"TwoColours", 2, 37, 11, 1, true},
                      RoundTripCase{"SixteenColours", 4, 64, 64, 3, true},
                      RoundTripCase{"FullPalette", 8, 300, 200, 1, true},
                      RoundTripCase{"NineBitCodes", 9, 50, 50, 1, true},
                      // Long runs make long strings and fill the table.
                      RoundTripCase{"LongRunsWithClears", 8, 640, 480, 40, true},
                      // Without clear codes the table stays at 4096 entries.
                      RoundTripCase{"FullTableWithoutClear", 8, 512, 512, 5, false},
                      RoundTripCase{"FullTableTwoColours", 2, 1000, 100, 7, false},
                      RoundTripCase{"SinglePixel", 2, 1, 1, 1, true},
                      // One colour throughout: strings of thousands of
                      // indices, most of them defined by the code itself.
                      RoundTripCase{"OneColourLongStrings", 2, 400, 300, 400 * 300, false},
                      // More data than the decoder's read window holds.
                      RoundTripCase{"DataBeyondTheReadWindow", 8, 1000, 400, 9, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifLzw, InterlacedRowsArriveInPassOrder) {
  // Row r of the data stream carries the value r everywhere.
  const int32_t w = 3, h = 10;
  std::vector<uint8_t> stream;
  for (int r = 0; r < h; ++r) stream.insert(stream.end(), size_t(w), uint8_t(r));
  const Decoded d = Decode(ImageData(stream, 4), w, h, true);
  const int expectedOrder[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};  // image row of each stream row
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) EXPECT_EQ(d.pixels[size_t(expectedOrder[r] * w + x)], r) << "stream row " << r;
}

TEST(GifLzw, InterlacedAndTopDownFramesHoldTheSameIndices) {
  // The same data decoded both ways: row r of the top-down result is the
  // r-th row the interlaced decoding placed.
  const int32_t w = 97, h = 61;
  for (int run : {1, 6, 50}) {
    const auto indices = RandomIndices(size_t(w) * h, 256, 11, run);
    const Bytes data = ImageData(indices, 8, run != 6);
    const Decoded topDown = Decode(data, w, h, false);
    const Decoded interlaced = Decode(data, w, h, true);
    ASSERT_EQ(topDown.pixels, indices) << "run " << run;
    int32_t r = 0;
    for (TGIFRowOrder o(h, true); !o.Done(); o.Next(), ++r)
      ASSERT_TRUE(std::equal(interlaced.pixels.begin() + int64_t(o.Row()) * w,
                             interlaced.pixels.begin() + int64_t(o.Row() + 1) * w, indices.begin() + int64_t(r) * w))
          << "run " << run << " stream row " << r;
    EXPECT_EQ(interlaced.endPosition, topDown.endPosition);
  }
}

TEST(GifLzw, RowOrderCoversEveryRowOnceForAnyHeight) {
  for (int32_t h = 0; h <= 40; ++h) {
    std::vector<int> seen(size_t(h), 0);
    for (TGIFRowOrder o(h, true); !o.Done(); o.Next()) ++seen[size_t(o.Row())];
    for (int32_t y = 0; y < h; ++y) EXPECT_EQ(seen[size_t(y)], 1) << "height " << h << " row " << y;
  }
}

TEST(GifLzw, IndicesPastTheLastRowAreDropped) {
  const auto indices = RandomIndices(100, 4, 3);
  for (bool interlaced : {false, true}) {
    // A 5 x 4 buffer receives the first 20 indices; guard bytes stay.
    std::vector<uint8_t> buffer(20 + 16, 0xAB);
    TOXMemoryStream s(ImageData(indices, 2));
    GIFLZWDecompress(s, 4, 5, interlaced, buffer.data());
    for (size_t i = 20; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB);
    if (!interlaced) {
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 20, indices.begin()));
    }
  }
}

TEST(GifLzw, CodeSizesOutsideTwoToNineLeaveTheStreamWhereItWas) {
  for (int m : {0, 1, 10, 12, 255}) {
    Bytes data = ImageData(RandomIndices(16, 2, 1), 2);
    data[0] = uint8_t(m);
    const Decoded d = Decode(data, 4, 4);
    EXPECT_EQ(d.endPosition, 0) << m;
    EXPECT_EQ(d.pixels, std::vector<uint8_t>(16, 0xEE)) << m;
  }
}

TEST(GifLzw, ACodeBeyondTheTableStopsAndRewinds) {
  // Clear, literal 1, then code 7 while the next free code is 6.
  oxtest::gif::BitWriter w;
  w.Put(4, 3);
  w.Put(1, 3);
  w.Put(7, 3);
  w.Put(5, 3);
  Bytes data = {2};
  const Bytes blocks = oxtest::gif::SubBlocks(w.Finish());
  data.insert(data.end(), blocks.begin(), blocks.end());
  const Decoded d = Decode(data, 4, 1);
  EXPECT_EQ(d.endPosition, 0);
  EXPECT_EQ(d.pixels[0], 1);  // what came before the bad code is kept
}

TEST(GifLzw, CutDataDecodesAsFarAsItGoes) {
  const auto indices = RandomIndices(64 * 64, 16, 5, 2);
  Bytes data = ImageData(indices, 4);
  data.resize(data.size() / 2);  // cut inside the sub-blocks: no terminator
  const Decoded d = Decode(data, 64, 64);
  EXPECT_EQ(d.endPosition, int64_t(data.size()));
  size_t same = 0;
  while (same < indices.size() && d.pixels[same] == indices[same]) ++same;
  EXPECT_GT(same, 64u * 10);
  EXPECT_LT(same, indices.size());
  // What the data does not reach keeps its content.
  EXPECT_EQ(d.pixels.back(), 0xEE);
}

TEST(GifLzw, EndCodeRightAfterClearWithDataFollowingIsRefused) {
  oxtest::gif::BitWriter w;
  w.Put(4, 3);
  w.Put(5, 3);
  Bytes payload = w.Finish();
  payload.insert(payload.end(), {0x55, 0x55});
  Bytes data = {2};
  const Bytes blocks = oxtest::gif::SubBlocks(payload);
  data.insert(data.end(), blocks.begin(), blocks.end());
  EXPECT_EQ(Decode(data, 2, 2).endPosition, 0);
  // Without data after it the frame is merely empty.
  oxtest::gif::BitWriter w2;
  w2.Put(4, 3);
  w2.Put(5, 3);
  const Bytes justCodes = w2.Finish();
  Bytes alone = {2, uint8_t(justCodes.size())};
  alone.insert(alone.end(), justCodes.begin(), justCodes.end());
  alone.push_back(0);
  EXPECT_EQ(Decode(alone, 2, 2).endPosition, int64_t(alone.size()));
}

TEST(GifLzw, FirstCodeAfterClearBeyondTheTableCountsAsZero) {
  oxtest::gif::BitWriter w;
  w.Put(4, 3);  // clear
  w.Put(6, 3);  // not defined yet: taken as index 0
  w.Put(3, 3);
  w.Put(5, 3);
  Bytes data = {2};
  const Bytes blocks = oxtest::gif::SubBlocks(w.Finish());
  data.insert(data.end(), blocks.begin(), blocks.end());
  const Decoded d = Decode(data, 2, 1);
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 3}));
}

TEST(GifLzw, ZeroWidthOrHeightWritesNothing) {
  const Bytes data = ImageData(RandomIndices(10, 4, 2), 2);
  uint8_t guard = 0x77;
  TOXMemoryStream s(data);
  GIFLZWDecompress(s, 5, 0, false, &guard);
  EXPECT_EQ(guard, 0x77);
  TOXMemoryStream s2(data);
  GIFLZWDecompress(s2, 0, 5, true, &guard);
  EXPECT_EQ(guard, 0x77);
}

}  // namespace
}  // namespace ox
