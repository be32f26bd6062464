// A chunk whose length claims far more than the file holds: libpng
// allocates some chunks whole before reading them, so the reader must skip
// or refuse them without that allocation. Found by fuzzing (an sCAL chunk
// claiming 1.9 GB in a file of 730 bytes).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png/png_test_harness.h"
#include "support/allocation_counter.h"

namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

void Chunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data,
           uint32_t claimed) {
  PutBe32(out, claimed);
  std::vector<uint8_t> body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A 1 x 1 RGB PNG header followed by one chunk of Type claiming Claimed
// bytes, then a little padding.
std::vector<uint8_t> OverrunningChunk(const std::string& type, uint32_t claimed) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Chunk(out, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, 13);
  Chunk(out, type, {}, claimed);
  out.resize(out.size() + 100, 0);
  return out;
}

class PngChunkBomb : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(ChunkTypes, PngChunkBomb,
                         testing::Values("sCAL", "pCAL", "sPLT", "eXIf", "iCCP", "hIST", "tIME", "cHRM", "gAMA",
                                         "tEXt", "zTXt", "iTXt", "juNk", "PLTE", "IDAT"));

TEST_P(PngChunkBomb, AllocatesNothingNearTheClaim) {
  const std::vector<uint8_t> file = OverrunningChunk(GetParam(), 0x74000000);
  int64_t largest = 0;
  std::unique_ptr<oxtest::PngRun> run;
  {
    oxtest::LargestAllocation watch;
    run = oxtest::RunPng(file);
    largest = watch.Bytes();
  }
  EXPECT_TRUE(run->Aborting);
  EXPECT_LT(largest, int64_t(1) << 20);
  // The header-only read stops at the same chunk.
  oxtest::LargestAllocation watch;
  auto header = oxtest::RunPng(file, oxtest::PngRunOptions().SetHeaderOnly());
  EXPECT_LT(watch.Bytes(), int64_t(1) << 20);
}

}  // namespace
