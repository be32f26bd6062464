// The word-level row helpers of the despeck engine against pixel-by-pixel
// answers, on random rows of every width around the word boundaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "proc/bit_image.h"
#include "proc/despeck_bits.h"

namespace oxtest {
namespace {

using ox::despeck_detail::NoiseRow;
using ox::despeck_detail::PaintSpan;

// Pixel-by-pixel answers for row 0 that the word-level NoiseRow must match exactly.
struct NaiveRow {
  const BitImage& image;
  bool noiseWhite;
  bool IsNoise(int64_t x) const { return image.Get(int32_t(x), 0) == noiseWhite; }
  // Scans a to b inclusive and returns -1 when no noise pixel lies there.
  int64_t FindNoise(int64_t a, int64_t b) const {
    for (int64_t x = a; x <= b; ++x) {
      if (IsNoise(x)) return x;
    }
    return -1;
  }
  // Grows right from a noise pixel while the next one is noise, never past hi.
  int64_t RunEnd(int64_t x, int64_t hi) const {
    while (x < hi && IsNoise(x + 1)) ++x;
    return x;
  }
  // Grows left in the same way, never past lo.
  int64_t RunStart(int64_t x, int64_t lo) const {
    while (x > lo && IsNoise(x - 1)) --x;
    return x;
  }
};

TEST(DespeckBits, SearchesAgreeWithPixelByPixel) {
  TestRng rng(5);
  for (int32_t width = 1; width <= 140; ++width) {
    for (int density : {10, 50, 90}) {
      const BitImage image = RandomImage(width, 1, density, uint32_t(width * 3 + density));
      for (bool noiseWhite : {false, true}) {
        const NoiseRow row(image.Row(0), (width + 7) / 8, noiseWhite ? 0 : ~0ULL);
        const NaiveRow naive{image, noiseWhite};
        for (int trial = 0; trial < 40; ++trial) {
          int64_t a = rng.Below(width), b = rng.Below(width);
          if (a > b) std::swap(a, b);
          ASSERT_EQ(row.FindNoise(a, b), naive.FindNoise(a, b)) << width << " " << a << " " << b;
          const int64_t x = rng.Below(width);
          ASSERT_EQ(row.IsNoise(x), naive.IsNoise(x));
          // The run searches start only from a noise pixel, so other pixels stop the trial here.
          if (!naive.IsNoise(x)) continue;
          // lo falls in 0..x and hi in x..width-1, so each limit can cut the run short or lie past
          // its end.
          const int64_t lo = rng.Below(int32_t(x) + 1);
          const int64_t hi = x + rng.Below(int32_t(width - x));
          ASSERT_EQ(row.RunEnd(x, hi), naive.RunEnd(x, hi)) << width << " x " << x << " hi " << hi;
          ASSERT_EQ(row.RunStart(x, lo), naive.RunStart(x, lo)) << width << " x " << x << " lo " << lo;
        }
      }
    }
  }
}

TEST(DespeckBits, PaintSpanChangesExactlyTheSpan) {
  for (int32_t width : {1, 8, 9, 17, 64, 70, 129}) {
    for (int32_t s = 0; s < width; ++s) {
      // The step grows with e to keep the loop short: steps of 1 up to 6, then 2 from 7.
      for (int32_t e = s; e < width; e += 1 + e / 7) {
        for (bool white : {false, true}) {
          const BitImage before = RandomImage(width, 1, 50, uint32_t(s * 131 + e));
          BitImage after = before;
          PaintSpan(after.Row(0), s, e, white);
          BitImage expected = before;
          for (int32_t x = s; x <= e; ++x) expected.Set(x, 0, white);
          // Whole-image equality also compares the padding bits, so a write outside s..e fails
          // here.
          ASSERT_EQ(after, expected) << "width " << width << " span " << s << ".." << e;
        }
      }
    }
  }
}

}  // namespace
}  // namespace oxtest
