// Working images of the resamplers: interleaved samples (8 or 16 bits, one
// or three channels) and packed bit images, in one contiguous block each.
// The resamplers work on these rather than on TOXBitmap rows so that they
// never depend on how a bitmap is stored and can be split across threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ox::render_detail {

template <typename T>
struct TSampleImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 1;
  std::vector<T> data;

  TSampleImage() = default;
  TSampleImage(int32_t w, int32_t h, int32_t ch) : width(w), height(h), channels(ch) {
    data.assign(size_t(int64_t(w) * h * ch), T(0));
  }
  int64_t Stride() const { return int64_t(width) * channels; }
  T* Row(int32_t y) { return data.data() + int64_t(y) * Stride(); }
  const T* Row(int32_t y) const { return data.data() + int64_t(y) * Stride(); }
  bool Empty() const { return width <= 0 || height <= 0; }
};

using TImage8 = TSampleImage<uint8_t>;
using TImage16 = TSampleImage<uint16_t>;

// Largest value of a sample type: 255 or 65535.
template <typename T>
constexpr int32_t SampleMax() {
  return sizeof(T) == 1 ? 255 : 65535;
}

// 1 bit per pixel, most significant bit first, set = white; rows padded to
// whole bytes.
struct TBitImage {
  int32_t width = 0;
  int32_t height = 0;
  int64_t rowBytes = 0;
  std::vector<uint8_t> data;

  TBitImage() = default;
  TBitImage(int32_t w, int32_t h, bool white) : width(w), height(h), rowBytes((int64_t(w) + 7) / 8) {
    data.assign(size_t(rowBytes * h), white ? 0xFF : 0x00);
  }
  uint8_t* Row(int32_t y) { return data.data() + int64_t(y) * rowBytes; }
  const uint8_t* Row(int32_t y) const { return data.data() + int64_t(y) * rowBytes; }
  bool Get(int32_t x, int32_t y) const { return (Row(y)[x >> 3] & (0x80 >> (x & 7))) != 0; }
  void Set(int32_t x, int32_t y, bool white) {
    uint8_t& b = Row(y)[x >> 3];
    if (white)
      b |= uint8_t(0x80 >> (x & 7));
    else
      b &= uint8_t(~(0x80 >> (x & 7)));
  }
  bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace ox::render_detail
