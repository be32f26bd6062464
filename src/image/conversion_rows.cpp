/*
 * Converts one row of pixels from one format to another without looking at any other row.
 * ConvertRow first asks HasDirectRowRule whether the pair is allowed. Dispatch then picks a From*
 * function by source format, and that function switches on the destination and runs a per-pixel
 * lambda through Each. Sources that give an 8-bit colour per pixel share FromColor. Pixels are
 * read and written at the destination format's size, so dst must already hold the target row.
 * RowToRGB and TOXRGBRowReader use the same path to give the reductions rows as 8-bit colour, with
 * a context that MakeRowContext builds from the bitmap's palette and the current grey weights.
 */
#include "image/conversion_rows.h"

#include <algorithm>
#include <cmath>

#include "image/bitmap.h"
#include "image/cmyk_profile.h"
#include "image/color_formulas.h"

namespace ox {

namespace {

// Calls f for each x from 0 to width - 1; a width of 0 or less runs nothing, so every rule below
// writes nothing for an empty row.
template <typename F>
inline void Each(int32_t width, F f) {
  for (int32_t x = 0; x < width; ++x) f(x);
}

inline TRGB Grey(uint8_t v) { return TRGB{v, v, v}; }
inline TRGB48 Grey48(uint16_t v) { return TRGB48{v, v, v}; }
inline TRGBA Opaque(TRGB c) { return TRGBA{c.b, c.g, c.r, 255}; }
// Multiplying by 257 maps both ends exactly: 255 * 257 = 65535, 0 stays 0 and 128 becomes 32896.
inline TRGB48 Widen(TRGB c) { return TRGB48{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)}; }
// Keeps only the high byte of each 16-bit channel, truncating, so 0x80FF becomes 0x80 and is not
// rounded up.
inline TRGB HighBytes(TRGB48 c) { return TRGB{uint8_t(c.b >> 8), uint8_t(c.g >> 8), uint8_t(c.r >> 8)}; }

// An index at or past paletteLen, or any index when there is no palette, reads as black instead of
// reading outside the buffer.
inline TRGB PaletteColor(const TOXRowContext& ctx, uint8_t index) {
  return index < ctx.paletteLen && ctx.palette ? ctx.palette[index] : TRGB{0, 0, 0};
}

// The display-range stretch of grey sources going to 24 bits.
inline uint8_t Stretch(const TOXRowContext& ctx, int32_t v) {
  // lo and hi let the clamp work when black is above white, which inverts the ramp: black 200,
  // white 50 and v 50 give (50 - 200) / (50 - 200) * 255 = 255.
  const int32_t lo = std::min(ctx.black, ctx.white);
  const int32_t hi = std::max(ctx.black, ctx.white);
  v = std::clamp(v, lo, hi);
  // Example with black 16, white 235 and v 125: 109 / 219 * 255 = 126.9, truncated to 126; a v
  // below 16 is clamped to 16 and gives 0.
  const double t = double(v - ctx.black) / double(ctx.white - ctx.black) * 255.0;
  return uint8_t(std::clamp(std::trunc(t), 0.0, 255.0));
}

// Colour destinations shared by every source that yields an 8-bit colour
// per pixel (ox8p through its palette, ox24RGB, ox32RGB).
template <typename ColorAt>
bool FromColor(TOXPixelFormat to, uint8_t* dst, int32_t width, const TOXRowContext& ctx, ColorAt colorAt) {
  // ox8p is not a case here, so colour sources going to a palette fall to default and return
  // false; that reduction needs the whole image.
  switch (to) {
    case ox8g:
      // The grey comes from the context's coefficients, so it follows the grey weights that were
      // current when the context was made.
      Each(width, [&](int32_t x) { dst[x] = Gray8(ctx.coefs, colorAt(x)); });
      return true;
    case ox16g:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Gray16FromRGB(colorAt(x))); });
      return true;
    case ox24RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, colorAt(x)); });
      return true;
    case ox32f:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Gray32fFromRGB(colorAt(x))); });
      return true;
    case ox48RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Widen(colorAt(x))); });
      return true;
    case ox32RGB:
      // Four-byte pixels always get alpha 255.
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(colorAt(x))); });
      return true;
    default:
      return false;
  }
}

bool From1g(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width) {
  switch (to) {
    case ox8p:
      // A set bit gives index 1 and a clear bit gives index 0; only the index bytes are written
      // and the palette is left to the caller.
      Each(width, [&](int32_t x) { dst[x] = LoadBit(src, x) ? 1 : 0; });
      return true;
    case ox8g:
      Each(width, [&](int32_t x) { dst[x] = LoadBit(src, x) ? 255 : 0; });
      return true;
    case ox16g:
      Each(width, [&](int32_t x) { StorePixel<uint16_t>(dst, x, LoadBit(src, x) ? 65535 : 0); });
      return true;
    case ox24RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Grey(LoadBit(src, x) ? 255 : 0)); });
      return true;
    case ox32f:
      Each(width, [&](int32_t x) { StorePixel(dst, x, LoadBit(src, x) ? 1.0f : 0.0f); });
      return true;
    case ox48RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Grey48(LoadBit(src, x) ? 65535 : 0)); });
      return true;
    case ox32RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(Grey(LoadBit(src, x) ? 255 : 0))); });
      return true;
    default:
      return false;
  }
}

bool From8g(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width, const TOXRowContext& ctx) {
  // ox8g has no case because equal formats are copied byte for byte in Dispatch before this is
  // reached.
  switch (to) {
    case ox8p:  // identity grey ramp: the indexes are the grey values
      std::memcpy(dst, src, size_t(width));
      return true;
    case ox16g:
      // Multiplying by 257 widens exactly, so 255 becomes 65535.
      Each(width, [&](int32_t x) { StorePixel<uint16_t>(dst, x, uint16_t(src[x] * 257)); });
      return true;
    case ox24RGB:
      // The stretch applies only to this target, and only when the context asks for it; RowToRGB
      // always turns it off.
      if (ctx.stretch)
        Each(width, [&](int32_t x) { StorePixel(dst, x, Grey(Stretch(ctx, src[x]))); });
      else
        Each(width, [&](int32_t x) { StorePixel(dst, x, Grey(src[x])); });
      return true;
    case ox32f:
      // Dividing by 255.0 maps 0 to 0.0 and 255 to 1.0.
      Each(width, [&](int32_t x) { StorePixel(dst, x, float(src[x] / 255.0)); });
      return true;
    case ox48RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Grey48(uint16_t(src[x] * 257))); });
      return true;
    case ox32RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(Grey(src[x]))); });
      return true;
    default:
      return false;
  }
}

bool From16g(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width, const TOXRowContext& ctx) {
  auto v = [&](int32_t x) { return LoadPixel<uint16_t>(src, x); };
  switch (to) {
    case ox8p:
    case ox8g:
      // Both 8-bit targets take the high byte, so 0x1234 becomes 0x12, truncated and not rounded.
      Each(width, [&](int32_t x) { dst[x] = uint8_t(v(x) >> 8); });
      return true;
    case ox24RGB:
      if (ctx.stretch)
        Each(width, [&](int32_t x) { StorePixel(dst, x, Grey(Stretch(ctx, v(x)))); });
      else
        Each(width, [&](int32_t x) { StorePixel(dst, x, Grey(uint8_t(v(x) >> 8))); });
      return true;
    case ox32f:
      // Dividing by 65535.0 maps the full 16-bit range onto 0.0 to 1.0.
      Each(width, [&](int32_t x) { StorePixel(dst, x, float(v(x) / 65535.0)); });
      return true;
    case ox48RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Grey48(v(x))); });
      return true;
    case ox32RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(Grey(uint8_t(v(x) >> 8)))); });
      return true;
    default:
      return false;
  }
}

bool From24(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width, const TOXRowContext& ctx) {
  switch (to) {
    case oxCMYK:
      // CMYK is produced by one call for the whole row rather than one pixel at a time.
      RGBToCMYKRow(reinterpret_cast<const TRGB*>(src), reinterpret_cast<TCMYK*>(dst), width);
      return true;
    case oxCIELab:
      Each(width, [&](int32_t x) { StorePixel(dst, x, RGBToLab(LoadPixel<TRGB>(src, x))); });
      return true;
    default:
      // Every other target reads each pixel as TRGB and shares FromColor's cases, so ox1g and ox8p
      // are refused.
      return FromColor(to, dst, width, ctx, [&](int32_t x) { return LoadPixel<TRGB>(src, x); });
  }
}

bool From32f(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width) {
  auto v = [&](int32_t x) { return LoadPixel<float>(src, x); };
  switch (to) {
    case ox8p:
    case ox8g:
      Each(width, [&](int32_t x) { dst[x] = FloatToByte(v(x)); });
      return true;
    case ox16g:
      Each(width, [&](int32_t x) { StorePixel(dst, x, FloatToWord(v(x))); });
      return true;
    case ox24RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Grey(FloatToByte(v(x)))); });
      return true;
    case ox48RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Grey48(FloatToWord(v(x)))); });
      return true;
    case ox32RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(Grey(FloatToByte(v(x))))); });
      return true;
    default:
      return false;
  }
}

bool FromCMYK(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width) {
  const TCMYK* in = reinterpret_cast<const TCMYK*>(src);
  switch (to) {
    case ox24RGB:
      CMYKToRGBRow(in, reinterpret_cast<TRGB*>(dst), width);
      return true;
    case ox32RGB: {
      // Converted a row at a time (the profile transform works on rows),
      // then spread to four bytes from the right so that no pixel is
      // overwritten before it is read.
      CMYKToRGBRow(in, reinterpret_cast<TRGB*>(dst), width);
      for (int32_t x = width - 1; x >= 0; --x) StorePixel(dst, x, Opaque(LoadPixel<TRGB>(dst, x)));
      return true;
    }
    default:
      return false;
  }
}

bool From48(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width, const TOXRowContext& ctx) {
  auto v = [&](int32_t x) { return LoadPixel<TRGB48>(src, x); };
  switch (to) {
    case ox8g:
      // 8-bit grey first drops each channel to its high byte and then weights it; ox16g and ox32f
      // use their own formulas on the 48-bit value.
      Each(width, [&](int32_t x) { dst[x] = Gray8(ctx.coefs, HighBytes(v(x))); });
      return true;
    case ox16g:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Gray16FromRGB48(v(x))); });
      return true;
    case ox24RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, HighBytes(v(x))); });
      return true;
    case ox32f:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Gray32fFromRGB48(v(x))); });
      return true;
    case ox32RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(HighBytes(v(x)))); });
      return true;
    default:
      return false;
  }
}

bool FromLab(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width) {
  auto c = [&](int32_t x) { return LabToRGB(LoadPixel<TCIELab>(src, x)); };
  switch (to) {
    case ox24RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, c(x)); });
      return true;
    case ox32RGB:
      Each(width, [&](int32_t x) { StorePixel(dst, x, Opaque(c(x))); });
      return true;
    default:
      return false;
  }
}

bool From32RGB(const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width) {
  // Only ox24RGB is reachable: the fourth (alpha) byte is dropped and the other three bytes are
  // kept.
  if (to != ox24RGB) return false;
  Each(width, [&](int32_t x) {
    const TRGBA p = LoadPixel<TRGBA>(src, x);
    StorePixel(dst, x, TRGB{p.b, p.g, p.r});
  });
  return true;
}

// Bytes that hold `width` pixels of a format (whole bytes for ox1g).
int64_t PixelBytes(TOXPixelFormat f, int32_t width) { return (int64_t(width) * kPixelFormatBits[f] + 7) / 8; }

bool Dispatch(TOXPixelFormat from, const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width,
              const TOXRowContext& ctx) {
  // oxnull on either side converts nothing.
  if (from == oxnull || to == oxnull) return false;
  if (from == to) {
    // Equal formats are a byte copy of PixelBytes; at one bit per pixel, 10 pixels copy (10 + 7) /
    // 8 = 2 bytes, the last byte whole.
    std::memcpy(dst, src, size_t(PixelBytes(from, width)));
    return true;
  }
  switch (from) {
    case ox1g:
      return From1g(src, to, dst, width);
    case ox8p:
      // Palette to one bit needs the whole-image reduction, so it is refused here as well as in
      // HasDirectRowRule.
      if (to == ox1g) return false;
      return FromColor(to, dst, width, ctx, [&](int32_t x) { return PaletteColor(ctx, src[x]); });
    case ox8g:
      return From8g(src, to, dst, width, ctx);
    case ox16g:
      return From16g(src, to, dst, width, ctx);
    case ox24RGB:
      return From24(src, to, dst, width, ctx);
    case ox32f:
      return From32f(src, to, dst, width);
    case oxCMYK:
      return FromCMYK(src, to, dst, width);
    case ox48RGB:
      return From48(src, to, dst, width, ctx);
    case oxCIELab:
      return FromLab(src, to, dst, width);
    case ox32RGB:
      return From32RGB(src, to, dst, width);
    default:
      return false;
  }
}

}  // namespace

bool HasDirectRowRule(TOXPixelFormat from, TOXPixelFormat to) {
  // Values outside the format range are refused before the switch, so they never reach a case.
  if (from == oxnull || to == oxnull || from >= kPixelFormatCount || to >= kPixelFormatCount) return false;
  // Equal formats are always allowed; Dispatch copies them byte for byte.
  if (from == to) return true;
  switch (from) {
    case ox1g:
      return to != oxCMYK && to != oxCIELab;
    case ox8p:
      return to != ox1g && to != oxCMYK && to != oxCIELab;
    case ox8g:
    case ox16g:
    case ox32f:
      return to != ox1g && to != oxCMYK && to != oxCIELab;
    case ox24RGB:
      // ox24RGB reaches every format except ox1g and ox8p, the two targets that need whole-image
      // reductions.
      return to != ox1g && to != ox8p;
    case oxCMYK:
    case oxCIELab:
      // CMYK and Lab convert only back to 24- or 32-bit colour.
      return to == ox24RGB || to == ox32RGB;
    case ox48RGB:
      return to == ox8g || to == ox16g || to == ox24RGB || to == ox32f || to == ox32RGB;
    case ox32RGB:
      return to == ox24RGB;
    default:
      return false;
  }
}

bool ConvertRow(TOXPixelFormat from, const uint8_t* src, TOXPixelFormat to, uint8_t* dst, int32_t width,
                const TOXRowContext& ctx) {
  // A width of 0 or less is refused before any pixel is touched, and the rule check runs first, so
  // Dispatch only sees pairs that are allowed.
  if (width <= 0 || !HasDirectRowRule(from, to)) return false;
  return Dispatch(from, src, to, dst, width, ctx);
}

void RowToRGB(TOXPixelFormat from, const uint8_t* src, TRGB* dst, int32_t width, const TOXRowContext& ctx) {
  // The stretch is cleared on a copy, so the caller's context keeps its setting while the
  // reductions see unstretched grey values.
  TOXRowContext plain = ctx;
  plain.stretch = false;
  // When no row can be made the buffer is filled with black; max with 0 keeps a negative width
  // from giving a reversed range.
  if (!ConvertRow(from, src, ox24RGB, reinterpret_cast<uint8_t*>(dst), width, plain))
    std::fill(dst, dst + std::max(width, 0), TRGB{0, 0, 0});
}

TOXRowContext MakeRowContext(TOXBitmap& bitmap) {
  TOXRowContext ctx;
  // The coefficients are read once here, so a reader keeps the grey weights that were current when
  // it was made.
  ctx.coefs = CurrentGreyCoefs();
  // Only ox8p sources get a palette; a null palette buffer also sets the length to 0, so
  // PaletteColor reads black.
  if (bitmap.PixelFormat() == ox8p) {
    ctx.palette = bitmap.PaletteBuffer();
    ctx.paletteLen = ctx.palette ? bitmap.PaletteLength() : 0;
  }
  return ctx;
}

// Format, size and context are taken at construction, so later changes to the bitmap are not seen
// by fFormat, fWidth or fContext.
TOXRGBRowReader::TOXRGBRowReader(TOXBitmap& source)
    : fSource(source),
      fContext(MakeRowContext(source)),
      fFormat(source.PixelFormat()),
      fWidth(source.Width()),
      fHeight(source.Height()),
      fRow(size_t(std::max(fWidth, 0))) {}

const TRGB* TOXRGBRowReader::Row(int32_t y) {
  // When ScanLine gives null, Row gives null too rather than a black row.
  const uint8_t* src = fSource.ScanLine(y);
  if (!src) return nullptr;
  // Every call overwrites fRow, so a pointer from an earlier call now shows the new row.
  RowToRGB(fFormat, src, fRow.data(), fWidth, fContext);
  return fRow.data();
}

}  // namespace ox
