// Row converters between the pixel formats: one row of `width` pixels from
// one format to another, for every pair that has a per-pixel rule. Pairs
// that need the whole image (reduction to one bit, colour reduction to a
// palette) or that go through ox24RGB are handled by the image-level code in
// conversion.cpp.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/grey.h"
#include "image/types.h"

namespace ox {

class TOXBitmap;

// What a row conversion needs besides the two rows.
struct TOXRowContext {
  // The source palette, for ox8p sources. Indexes past its end read black.
  const TRGB* palette = nullptr;
  int32_t paletteLen = 0;
  TOXGreyCoefs coefs;
  // Display-range stretch of ox8g/ox16g sources going to ox24RGB: grey
  // values are clamped to [black, white] and spread over 0 .. 255.
  bool stretch = false;
  int32_t black = 0;
  int32_t white = 0;
};

// True when ConvertRow has a rule for the pair (equal formats included).
bool HasDirectRowRule(TOXPixelFormat from, TOXPixelFormat to);

// Converts one row; false (and nothing written) when the pair has no direct
// rule. `dst` must hold the destination row; for ox1g and ox8p destinations
// only the pixel bits/bytes are written.
bool ConvertRow(TOXPixelFormat from, const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width,
                const TOXRowContext& ctx);

// A source row as 8-bit colour (what the reductions to one bit and to a
// palette work on). Every format has a rule to ox24RGB; the stretch is
// never applied here.
void RowToRGB(TOXPixelFormat from, const uint8_t* src, TRGB* dst, int32_t width, const TOXRowContext& ctx);

// Context for reading `bitmap`: its palette and the current grey weights.
TOXRowContext MakeRowContext(TOXBitmap& bitmap);

// Reads the rows of a bitmap as 8-bit colour, one at a time.
class TOXRGBRowReader {
 public:
  explicit TOXRGBRowReader(TOXBitmap& source);
  // Row y as colour; null when the row cannot be read. Valid until the next
  // call.
  const TRGB* Row(int32_t y);
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  TOXPixelFormat Format() const { return fFormat; }

 private:
  TOXBitmap& fSource;
  TOXRowContext fContext;
  TOXPixelFormat fFormat;
  int32_t fWidth;
  int32_t fHeight;
  std::vector<TRGB> fRow;
};

template <typename T>
inline T LoadPixel(const uint8_t* row, int32_t x) {
  T v;
  std::memcpy(&v, row + int64_t(x) * int64_t(sizeof(T)), sizeof(T));
  return v;
}
template <typename T>
inline void StorePixel(uint8_t* row, int32_t x, const T& v) {
  std::memcpy(row + int64_t(x) * int64_t(sizeof(T)), &v, sizeof(T));
}
inline bool LoadBit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }
inline void StoreBit(uint8_t* row, int32_t x, bool white) {
  if (white)
    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
  else
    row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
}

}  // namespace ox
