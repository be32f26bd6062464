/*
 * Checks InflateBlock against zlib streams made by compress2: whole blocks, output stopped at a
 * requested size, truncated, random and empty input. Output must match the source or a prefix of
 * it, and damaged input must not throw.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "formats/tiff/deflate_decompress.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the buffer with compressBound, the worst case for this input, then shrinks it to the
// length compress2 reports at level 9.
Bytes Compress(const Bytes& data) {
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

Bytes Sample(size_t n) {
  Bytes data(n);
  std::mt19937 rng(1);
  // Seed 1 keeps the data fixed: every seventh byte is random and the rest are i/100, so long
  // repeats make it compress well.
  for (size_t i = 0; i < n; ++i) data[i] = uint8_t(i % 7 == 0 ? rng() : i / 100);
  return data;
}

TEST(InflateBlock, InflatesAWholeBlockGrowingTheBuffer) {
  // Highly compressible: the output is many times the first estimate.
  const Bytes data = Sample(300000);
  const Bytes coded = Compress(data);
  Bytes out;
  EXPECT_EQ(ox::InflateBlock(coded.data(), int64_t(coded.size()), out, -1), int64_t(data.size()));
  EXPECT_EQ(out, data);
}

TEST(InflateBlock, StopsAtTheSizeTheBlockNeeds) {
  const Bytes data = Sample(100000);
  const Bytes coded = Compress(data);
  Bytes out;
  // The test asks for 4096 bytes and accepts more, but output must stop before the full 100000 and
  // still match the source.
  const int64_t produced = ox::InflateBlock(coded.data(), int64_t(coded.size()), out, 4096);
  EXPECT_GE(produced, 4096);
  EXPECT_LT(produced, 100000);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
}

TEST(InflateBlock, TruncatedDataKeepsWhatWasInflatedWithoutRaising) {
  const Bytes data = Sample(50000);
  const Bytes coded = Compress(data);
  for (size_t cut : {size_t(1), size_t(2), coded.size() / 2, coded.size() - 5}) {
    Bytes out;
    EXPECT_NO_THROW(ox::InflateBlock(coded.data(), int64_t(cut), out, -1)) << cut;
    EXPECT_LE(out.size(), data.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin())) << cut;
  }
}

TEST(InflateBlock, GarbageEndsQuietly) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes data(1 + rng() % 300);
    for (auto& b : data) b = uint8_t(rng());
    if (trial % 2) {
      // Odd trials begin with a valid zlib header, so inflation reaches the random body; a
      // one-byte input holds just 0x9C.
      data[0] = 0x78;
      data[1 % data.size()] = 0x9C;
    }
    Bytes out;
    int64_t produced = -1;
    EXPECT_NO_THROW(produced = ox::InflateBlock(data.data(), int64_t(data.size()), out, 1 << 20));
    EXPECT_EQ(produced, int64_t(out.size())) << "trial " << trial;
    EXPECT_LE(produced, 1 << 20);
  }
}

TEST(InflateBlock, EmptyInputGivesNothing) {
  Bytes out{1, 2, 3};
  EXPECT_EQ(ox::InflateBlock(nullptr, 0, out, -1), 0);
  EXPECT_TRUE(out.empty());
}

}  // namespace
