// A 1-bit image on plain rows for the despeck tests: rows padded to 4 bytes,
// set bit = white, leftmost pixel in the most significant bit (the ox1g
// layout), plus builders for the test pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

class BitImage {
 public:
  BitImage() = default;
  // All white; the padding bits past the width get a fixed pattern so that
  // tests notice when they change.
  BitImage(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int64_t Stride() const { return stride_; }
  bool Get(int32_t x, int32_t y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
  void Set(int32_t x, int32_t y, bool white);
  const uint8_t* Row(int32_t y) const { return bytes_.data() + y * stride_; }
  uint8_t* Row(int32_t y) { return bytes_.data() + y * stride_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Row pointers for the row-pointer entry of the engine.
  std::vector<uint8_t*> RowPointers();
  int64_t CountColour(bool white) const;

  bool operator==(const BitImage& other) const = default;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t stride_ = 0;
  std::vector<uint8_t> bytes_;
};

// Builds an image from text rows: '#' black, '.' white.
BitImage FromText(const std::vector<std::string>& rows);
// Text rows of an image ('#' black, '.' white), for readable failures.
std::string ToText(const BitImage& image);

// Each pixel black with probability blackPercent / 100.
BitImage RandomImage(int32_t width, int32_t height, int blackPercent, uint32_t seed);
// White page with big black discs, long thin black snakes (random walks,
// 4- or 8-stepping), white holes and salt (small black clusters).
BitImage BlobsAndSnakes(int32_t width, int32_t height, uint32_t seed);
// Swaps black and white (the padding stays).
BitImage Inverted(const BitImage& image);

// Small deterministic generator (the same pictures on every platform).
class TestRng {
 public:
  explicit TestRng(uint32_t seed) : state_(uint64_t(seed) * 0x9E3779B97F4A7C15ULL + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return uint32_t(state_ >> 16);
  }
  // 0 .. n - 1
  int32_t Below(int32_t n) { return int32_t(Next() % uint32_t(n)); }

 private:
  uint64_t state_;
};

}  // namespace oxtest
