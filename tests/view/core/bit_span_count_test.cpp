// The span counter of the box-average reduction, with and without the
// POPCNT instruction, against counting bit by bit; and the reduction read
// straight from a bitmap rectangle against the one over a copy of it.
#include "view/core/bit_span_count.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/bitmap.h"
#include "view/core/resample_1bit.h"
#include "view/core/resample_source.h"

namespace {

using namespace ox;
using namespace ox::render_detail;

TEST(BitSpanCounter, CountsEverySpanLikeABitByBitCount) {
  // Fixed seeds make each failing case repeatable.
  std::mt19937 rng(5);
  // The widths straddle the 64-bit word boundaries: just under, at and just over one and two
  // words.
  for (int32_t width : {1, 7, 63, 64, 65, 130, 1000}) {
    SCOPED_TRACE(width);
    std::vector<uint8_t> row(size_t((width + 7) / 8));
    for (uint8_t& b : row) b = uint8_t(rng());
    // Bits are read most significant first within each byte.
    auto bit = [&](int32_t x) { return (row[size_t(x >> 3)] >> (7 - (x & 7))) & 1; };
    std::vector<uint64_t> words;
    // PackRowWords packs width bits starting at bit 0 into 64-bit words.
    PackRowWords(row.data(), int64_t(row.size()), 0, width, words);
    std::vector<int32_t> c0, c1;
    std::vector<int64_t> expected;
    for (int k = 0; k < 300; ++k) {
      // Each span is inclusive at both ends, [a, b], and can be a single bit when a equals b.
      int32_t a = int32_t(rng() % uint32_t(width)), b = int32_t(rng() % uint32_t(width));
      if (a > b) std::swap(a, b);
      c0.push_back(a);
      c1.push_back(b);
      int64_t n = 0;
      for (int32_t x = a; x <= b; ++x) n += bit(x);
      expected.push_back(n + 3);  // counts are added to what is there
    }
    // The portable path and the dispatched path (possibly POPCNT) must both match the bit-by-bit
    // count.
    for (bool portable : {false, true}) {
      TBitSpanCounter counter(portable);
      std::vector<int64_t> counts(c0.size(), 3);
      counter.AddSpans(words.data(), int64_t(words.size()), c0.data(), c1.data(), int32_t(c0.size()), counts.data());
      EXPECT_EQ(counts, expected) << (portable ? "portable" : "dispatched");
    }
  }
}

TEST(BitSpanCounter, PacksRowsAtAnyBitOffset) {
  std::mt19937 rng(9);
  std::vector<uint8_t> row(40);
  for (uint8_t& b : row) b = uint8_t(rng());
  auto bit = [&](int32_t x) { return (row[size_t(x >> 3)] >> (7 - (x & 7))) & 1; };
  // Offsets that are not multiples of 8, and widths that are not multiples of 64, exercise the
  // shifting across byte and word edges.
  for (int32_t x : {0, 1, 7, 8, 13, 64}) {
    for (int32_t width : {1, 9, 64, 100, 320 - x}) {
      // The row holds 40 bytes = 320 bits, so offset plus width must stay within it.
      if (x + width > 320) continue;
      std::vector<uint64_t> words;
      PackRowWords(row.data(), int64_t(row.size()), x, width, words);
      // ceil(width / 64) words, with every bit past width in the last word zero.
      ASSERT_EQ(words.size(), size_t((width + 63) / 64));
      for (int32_t i = 0; i < int32_t(words.size()) * 64; ++i) {
        const int got = int((words[size_t(i >> 6)] >> (63 - (i & 63))) & 1);
        EXPECT_EQ(got, i < width ? bit(x + i) : 0) << "x " << x << " width " << width << " bit " << i;
      }
    }
  }
}

TEST(BoxAverage1BitRect, SameAsTheReductionOfACopy) {
  std::mt19937 rng(3);
  TOXBitmap page;
  ASSERT_TRUE(page.Allocate(517, 389, ox1g));
  for (int32_t y = 0; y < page.Height(); ++y) {
    uint8_t* r = page.ScanLine(y);
    // Random bytes, with 0x11 ORed in except on every seventh row, mix dense rows with sparser
    // ones.
    for (int64_t i = 0; i < page.RowLen(); ++i) r[i] = uint8_t(rng() | (y % 7 == 0 ? 0 : 0x11));
  }
  struct Case {
    int32_t x, y, w, h, W, H;
  };
  // The cases cover a whole-page reduction, an offset region, a 1:1 copy, a tiny 9 x 9 source and
  // a collapse to one row.
  for (const Case& c : {Case{0, 0, 517, 389, 60, 45}, Case{3, 5, 400, 300, 133, 100}, Case{77, 0, 440, 389, 440, 389},
                        Case{1, 1, 9, 9, 2, 3}, Case{0, 0, 517, 389, 517, 1}}) {
    const TSourceRect rect{&page, c.x, c.y, c.w, c.h};
    const TImage8 direct = BoxAverage1BitRect(rect, c.W, c.H);
    // The same rectangle copied out with LoadBits must reduce to identical bytes.
    const TImage8 copied = BoxAverage1Bit(LoadBits(rect), c.W, c.H);
    ASSERT_EQ(direct.width, c.W);
    ASSERT_EQ(direct.height, c.H);
    EXPECT_EQ(direct.data, copied.data) << c.x << "," << c.y << " " << c.W << "x" << c.H;
  }
  // Other formats and rectangles outside the bitmap give nothing.
  EXPECT_TRUE(BoxAverage1BitRect(TSourceRect{&page, 500, 0, 40, 10}, 4, 4).data.empty());
}

}  // namespace
