// The pages the despeck benchmark works on, in the ox1g row layout (set bit =
// white, leftmost pixel in the most significant bit, rows padded to 4 bytes):
// scanned pages read from binary PBM files, and synthetic text pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxbench {

struct Page {
  std::string name;
  int32_t width = 0;
  int32_t height = 0;
  int64_t stride = 0;
  std::vector<uint8_t> bits;

  int64_t Pixels() const { return int64_t(width) * height; }
  uint8_t* Row(int32_t y) { return bits.data() + y * stride; }
  const uint8_t* Row(int32_t y) const { return bits.data() + y * stride; }
  bool Get(int32_t x, int32_t y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
  void Set(int32_t x, int32_t y, bool white) {
    uint8_t& b = Row(y)[x >> 3];
    const uint8_t m = uint8_t(0x80 >> (x & 7));
    b = white ? uint8_t(b | m) : uint8_t(b & ~m);
  }
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
};

// Reads a binary (P4) PBM file (1 = black). False, with a reason, when the
// file is missing or malformed; never reads past the data.
bool ReadPbm(const std::string& path, Page& page, std::string& error);

// A white page of text-like black glyphs (thick strokes in lines of words)
// with scanner salt: black clusters of 1 to 40 pixels, and white holes in
// the glyphs. The same seed gives the same page.
Page SyntheticTextPage(const std::string& name, int32_t width, int32_t height, uint32_t seed);

}  // namespace oxbench
