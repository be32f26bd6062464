/*
 * Converts between a bitmap's stored pixel and an 8-bit TRGB in both directions by dispatching on
 * the pixel format: Pixels reads and SetPixels writes through that format's typed accessor. Grey
 * formats are written through Gray8 with the current grey weights, and palette writes search the
 * palette for the nearest colour. An unrecognised format reads as black and ignores writes.
 */
#include "image/pixel_access.h"

#include <algorithm>

#include "image/bitmap.h"
#include "image/cmyk_profile.h"
#include "image/color_formulas.h"
#include "image/grey.h"

namespace ox {

TRGB Pixels(TOXBitmap& Bitmap, int32_t x, int32_t y) {
  auto grey = [](uint8_t v) { return TRGB{v, v, v}; };
  switch (Bitmap.PixelFormat()) {
    case ox1g:
      return grey(Bitmap.Pixels_ox1g(x, y) ? 255 : 0);
    case ox8p:
      return Bitmap.GetPalette(Bitmap.Pixels_ox8(x, y));
    case ox8g:
      return grey(Bitmap.Pixels_ox8(x, y));
    case ox16g:
      // Keeping the high byte takes the top 8 of 16 bits, so 65535 reads as 255 and 255 reads as
      // 0.
      return grey(uint8_t(Bitmap.Pixels_ox16g(x, y) >> 8));
    case ox24RGB:
      return Bitmap.Pixels_ox24RGB(x, y);
    case ox32f:
      return grey(FloatToByte(Bitmap.Pixels_ox32f(x, y)));
    case oxCMYK:
      return CMYKToRGB(Bitmap.Pixels_oxCMYK(x, y));
    case ox48RGB: {
      const TRGB48 p = Bitmap.Pixels_ox48RGB(x, y);
      return TRGB{uint8_t(p.b >> 8), uint8_t(p.g >> 8), uint8_t(p.r >> 8)};
    }
    case oxCIELab:
      return LabToRGB(Bitmap.Pixels_oxCIELab(x, y));
    case ox32RGB: {
      const TRGBA p = Bitmap.Pixels_ox32RGB(x, y);
      return TRGB{p.b, p.g, p.r};
    }
    default:
      return TRGB{0, 0, 0};
  }
}

namespace {

// Returns the palette index with the least squared RGB distance to c, searching only entries that
// are both in use and allocated. Ties keep the lower index, and -1 means there is no palette to
// search.
int32_t NearestPaletteIndex(TOXBitmap& Bitmap, TRGB c) {
  const TRGB* pal = Bitmap.PaletteBuffer();
  const int32_t n = std::min(Bitmap.PaletteUsed(), Bitmap.PaletteLength());
  if (!pal || n <= 0) return -1;
  int32_t best = 0;
  int64_t bestDist = INT64_MAX;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t dr = int64_t(pal[i].r) - c.r, dg = int64_t(pal[i].g) - c.g, db = int64_t(pal[i].b) - c.b;
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

void SetPixels(TOXBitmap& Bitmap, int32_t x, int32_t y, TRGB Value) {
  switch (Bitmap.PixelFormat()) {
    case ox1g:
      Bitmap.SetPixels_ox1g(x, y, Value.r != 0 || Value.g != 0 || Value.b != 0);
      break;
    case ox8p: {
      const int32_t i = NearestPaletteIndex(Bitmap, Value);
      // With no palette to search the pixel is left unchanged.
      if (i >= 0) Bitmap.SetPixels_ox8(x, y, uint8_t(i));
      break;
    }
    case ox8g:
      Bitmap.SetPixels_ox8(x, y, Gray8(CurrentGreyCoefs(), Value));
      break;
    case ox16g:
      // Multiplying by 257 spreads 0..255 over the full 16-bit range, so 255 becomes 65535, the
      // inverse of reading the high byte.
      Bitmap.SetPixels_ox16g(x, y, uint16_t(Gray8(CurrentGreyCoefs(), Value) * 257));
      break;
    case ox24RGB:
      Bitmap.SetPixels_ox24RGB(x, y, Value);
      break;
    case ox32f:
      Bitmap.SetPixels_ox32f(x, y, float(Gray8(CurrentGreyCoefs(), Value) / 255.0));
      break;
    case oxCMYK:
      Bitmap.SetPixels_oxCMYK(x, y, RGBToCMYK(Value));
      break;
    case ox48RGB:
      Bitmap.SetPixels_ox48RGB(
          x, y, TRGB48{uint16_t(Value.r * 257), uint16_t(Value.g * 257), uint16_t(Value.b * 257)});
      break;
    case oxCIELab:
      Bitmap.SetPixels_oxCIELab(x, y, RGBToLab(Value));
      break;
    case ox32RGB:
      Bitmap.SetPixels_ox32RGB(x, y, TRGBA{Value.b, Value.g, Value.r, 255});
      break;
    default:
      break;
  }
}

}  // namespace ox
