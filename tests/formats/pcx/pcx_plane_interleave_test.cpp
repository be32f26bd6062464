// Each plane interleave this processor runs against the plain meaning of
// it (pixel x is blue x, green x, red x), for widths around every vector
// size, rows at every position within a cache line, written plainly and
// streamed. Bytes around the row must stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/pcx/pcx_plane_interleave.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PcxPlaneInterleave : public ::testing::TestWithParam<int> {};

TEST_P(PcxPlaneInterleave, GivesBlueGreenRedPixelsAndTouchesNothingElse) {
  const ox::TPCXInterleave interleave = ox::PCXInterleaveAt(GetParam());
  ASSERT_NE(interleave, nullptr);
  std::mt19937 rng(7);
  for (int64_t w : {1, 2, 15, 16, 17, 21, 63, 64, 65, 127, 128, 129, 191, 250, 1000}) {
    // Plane lines of exactly the width, so the sanitizers see a read past them.
    Bytes r(static_cast<size_t>(w)), g(static_cast<size_t>(w)), b(static_cast<size_t>(w));
    for (Bytes* p : {&r, &g, &b})
      for (auto& v : *p) v = uint8_t(rng());
    Bytes expected;
    for (int64_t x = 0; x < w; ++x) expected.insert(expected.end(), {b[size_t(x)], g[size_t(x)], r[size_t(x)]});
    for (bool stream : {false, true})
      for (int offset = 0; offset < 64; ++offset) {
        // A 64-byte aligned buffer with guard bytes before and after the row.
        constexpr int kGuard = 128;
        std::vector<uint64_t> words(size_t((kGuard + offset + 3 * w + kGuard + 7) / 8 + 8));
        uint8_t* base = reinterpret_cast<uint8_t*>(words.data());
        base += (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64;
        const size_t total = size_t(kGuard + offset + 3 * w + kGuard);
        std::fill(base, base + total, uint8_t(0xA5));
        uint8_t* row = base + kGuard + offset;
        interleave(r.data(), g.data(), b.data(), row, w, stream);
        const std::string where = "width " + std::to_string(w) + ", offset " + std::to_string(offset) +
                                  (stream ? ", streamed" : ", plain");
        ASSERT_EQ(Bytes(row, row + 3 * w), expected) << where;
        for (size_t i = 0; i < total; ++i) {
          if (base + i == row) i += size_t(3 * w);
          if (i < total) {
            ASSERT_EQ(base[i], 0xA5) << where << ": byte " << i << " around the row was written";
          }
        }
      }
  }
}

std::string InterleaveName(const ::testing::TestParamInfo<int>& info) {
  return info.param + 1 == ox::PCXInterleaveCount() ? "Plain" : "Vector" + std::to_string(info.param + 1);
}

INSTANTIATE_TEST_SUITE_P(Interleaves, PcxPlaneInterleave, ::testing::Range(0, ox::PCXInterleaveCount()),
                         InterleaveName);

TEST(PcxPlaneInterleaveList, OffersTheFastestFirstAndEachOnce) {
  const int n = ox::PCXInterleaveCount();
  ASSERT_GE(n, 1);
  EXPECT_EQ(ox::PCXInterleave(), ox::PCXInterleaveAt(0));
  EXPECT_EQ(ox::PCXInterleaveAt(n), nullptr);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) EXPECT_NE(ox::PCXInterleaveAt(i), ox::PCXInterleaveAt(j));
  if (n == 1) GTEST_SKIP() << "no vector interleave runs here: only the plain one is tested";
}

}  // namespace
