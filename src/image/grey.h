// Grey-value formulas shared by the pixel-format converters. Every formula
// works on the 0 .. 255 (or 0 .. 65535) integer scales of the formats and
// clamps where a user-set weight or an out-of-range float could leave them:
// a grey byte that wrapped around would turn white into black.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/types.h"

namespace ox {

// Percent weights of red, green and blue in an 8-bit grey value.
struct TOXGreyCoefs {
  int32_t r = 21;
  int32_t g = 71;
  int32_t b = 8;
};

// The weights currently set in the library settings. Read once per image or
// row, never per pixel.
TOXGreyCoefs CurrentGreyCoefs();

// gray8: (r * R + g * G + b * B) div 100.
inline uint8_t Gray8(const TOXGreyCoefs& c, int32_t r, int32_t g, int32_t b) {
  const int64_t v = (int64_t(r) * c.r + int64_t(g) * c.g + int64_t(b) * c.b) / 100;
  return uint8_t(std::clamp<int64_t>(v, 0, 255));
}
inline uint8_t Gray8(const TOXGreyCoefs& c, TRGB p) { return Gray8(c, p.r, p.g, p.b); }

// 16-bit grey of an 8-bit colour (BT.709 weights scaled so that white gives
// exactly 65535).
inline uint16_t Gray16FromRGB(TRGB p) {
  return uint16_t((int32_t(p.r) * 54484 + int32_t(p.g) * 183241 + int32_t(p.b) * 19275) / 1000);
}

// Float grey of an 8-bit colour, 0 .. 1.
inline float Gray32fFromRGB(TRGB p) { return float((0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 255.0); }

// 16-bit grey of a 48-bit colour.
inline uint16_t Gray16FromRGB48(TRGB48 p) {
  return uint16_t((int64_t(p.r) * 212 + int64_t(p.g) * 713 + int64_t(p.b) * 75) / 1000);
}

// Float grey of a 48-bit colour. The divisor 256 * 255 is a little smaller
// than 65535, so white would land just above 1.0: the result is capped at 1
// so that the float image stays inside its 0 .. 1 range.
inline float Gray32fFromRGB48(TRGB48 p) {
  const double v = (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 256.0 / 255.0;
  return float(std::min(v, 1.0));
}

// A float grey limited to 0 .. 1; NaN counts as black. Float images come
// from outside (files, filters) and may hold anything.
inline double ClampUnit(float v) {
  if (!(v > 0.0f)) return 0.0;
  return v >= 1.0f ? 1.0 : double(v);
}

// Truncation of v * 255 and v * 65535 on the clamped value.
inline uint8_t FloatToByte(float v) { return uint8_t(ClampUnit(v) * 255.0); }
inline uint16_t FloatToWord(float v) { return uint16_t(ClampUnit(v) * 65535.0); }

}  // namespace ox
