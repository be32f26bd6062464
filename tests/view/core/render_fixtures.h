// Small fixture builders of the render tests: bitmaps in every format with
// deterministic contents, the back buffer, and a straightforward per-pixel
// reference of the colour a source pixel shows.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "image/bitmap.h"
#include "image/cmyk_profile.h"
#include "image/color_formulas.h"
#include "image/grey.h"

namespace ox::test {

// A deterministic byte for pixel (x, y), channel c.
inline uint8_t Pattern(int32_t x, int32_t y, int32_t c) { return uint8_t((x * 37 + y * 91 + c * 53 + x * y) & 0xFF); }

// A bitmap in memory of the given format whose pixels follow Pattern.
inline std::unique_ptr<TOXBitmap> MakePatterned(int32_t w, int32_t h, TOXPixelFormat f) {
  auto b = std::make_unique<TOXBitmap>(w, h, f);
  if (f == ox8p)
    for (int i = 0; i < 256; ++i) b->SetPalette(i, TRGB{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t p0 = Pattern(x, y, 0), p1 = Pattern(x, y, 1), p2 = Pattern(x, y, 2), p3 = Pattern(x, y, 3);
      switch (f) {
        case ox1g: b->SetPixels_ox1g(x, y, (p0 & 1) != 0); break;
        case ox8p:
        case ox8g: b->SetPixels_ox8(x, y, p0); break;
        case ox16g: b->SetPixels_ox16g(x, y, uint16_t(p0 << 8 | p1)); break;
        case ox24RGB: b->SetPixels_ox24RGB(x, y, TRGB{p0, p1, p2}); break;
        case ox32f: b->SetPixels_ox32f(x, y, float(p0) / 255.0f); break;
        case oxCMYK: b->SetPixels_oxCMYK(x, y, TCMYK{p0, p1, p2, p3}); break;
        case ox48RGB: b->SetPixels_ox48RGB(x, y, TRGB48{uint16_t(p0 << 8 | p3), uint16_t(p1 << 8 | p2), uint16_t(p2 << 8 | p0)}); break;
        case oxCIELab: b->SetPixels_oxCIELab(x, y, TCIELab{p0, int8_t(p1 - 128), int8_t(p2 - 128)}); break;
        case ox32RGB: b->SetPixels_ox32RGB(x, y, TRGBA{p0, p1, p2, p3}); break;
        default: break;
      }
    }
  return b;
}

// The colour a source pixel is drawn with, written out per format.
inline TRGB ReferenceColour(TOXBitmap& b, int32_t x, int32_t y) {
  auto grey = [](uint8_t v) { return TRGB{v, v, v}; };
  switch (b.PixelFormat()) {
    case ox1g: return grey(b.Pixels_ox1g(x, y) ? 255 : 0);
    case ox8p: return b.GetPalette(b.Pixels_ox8(x, y));
    case ox8g: return grey(b.Pixels_ox8(x, y));
    case ox16g: return grey(uint8_t(b.Pixels_ox16g(x, y) / 256));
    case ox24RGB: return b.Pixels_ox24RGB(x, y);
    case ox32f: return grey(uint8_t(std::clamp(b.Pixels_ox32f(x, y), 0.0f, 1.0f) * 255.0));
    case oxCMYK: return CMYKToRGB(b.Pixels_oxCMYK(x, y));
    case ox48RGB: {
      const TRGB48 p = b.Pixels_ox48RGB(x, y);
      return TRGB{uint8_t(p.b / 256), uint8_t(p.g / 256), uint8_t(p.r / 256)};
    }
    case oxCIELab: return LabToRGB(b.Pixels_oxCIELab(x, y));
    case ox32RGB: {
      const TRGBA p = b.Pixels_ox32RGB(x, y);
      return TRGB{p.b, p.g, p.r};
    }
    default: return TRGB{0, 0, 0};
  }
}

// An ox24RGB back buffer filled with one colour.
inline std::unique_ptr<TOXBitmap> MakeBuffer(int32_t w, int32_t h, TRGB fill = TRGB{1, 2, 3}) {
  auto b = std::make_unique<TOXBitmap>(w, h, ox24RGB);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b->SetPixels_ox24RGB(x, y, fill);
  return b;
}

inline TRGB Grey(uint8_t v) { return TRGB{v, v, v}; }

}  // namespace ox::test
