/*
 * Copies rectangles of a TOXBitmap into packed bit images or interleaved 8-bit or 16-bit working
 * images, and copies results back into freshly allocated bitmaps. Every loader first checks that
 * the rectangle lies wholly inside the bitmap and returns an empty image if it does not. Rows
 * whose ScanLine is null are left at zero in the working image and skipped when storing.
 */
#include "view/core/resample_source.h"

#include <algorithm>
#include <cstring>

#include "image/bitmap.h"
#include "image/conversion_rows.h"

namespace ox::render_detail {

namespace {

// Requires a bitmap, a positive size, a non-negative origin, and right and bottom edges no further
// out than the bitmap's own.
bool Valid(const TSourceRect& r) {
  if (!r.bitmap || r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0) return false;
  return int64_t(r.x) + r.width <= r.bitmap->Width() && int64_t(r.y) + r.height <= r.bitmap->Height();
}

}  // namespace

TBitImage LoadBits(const TSourceRect& r) {
  if (!Valid(r) || r.bitmap->PixelFormat() != ox1g) return {};
  TBitImage out(r.width, r.height, false);
  // The rectangle's first bit is moved to bit 7 of each output byte. For x = 11, first is 1 and
  // shift is 3, so output byte i is (s[1+i] << 3) | (s[2+i] >> 5).
  const int64_t first = r.x >> 3;
  const int shift = r.x & 7;
  // Bytes of the source row from `first` on that belong to the image.
  const int64_t avail = (int64_t(r.bitmap->Width()) + 7) / 8 - first;
  const int tail = r.width & 7;
  // For width 10, tail is 2 and the mask is 0xC0, which keeps the last byte's two real bits.
  const uint8_t tailMask = tail ? uint8_t(0xFF << (8 - tail)) : uint8_t(0xFF);
  for (int32_t y = 0; y < r.height; ++y) {
    const uint8_t* s = r.bitmap->ScanLine(r.y + y);
    uint8_t* d = out.Row(y);
    // A missing row stays black, because out was created with all bits clear.
    if (!s) continue;
    s += first;
    for (int64_t i = 0; i < out.rowBytes; ++i) {
      const uint8_t hi = i < avail ? s[i] : 0;
      const uint8_t lo = i + 1 < avail ? s[i + 1] : 0;
      d[i] = shift ? uint8_t((hi << shift) | (lo >> (8 - shift))) : hi;
    }
    // Bits past the width are kept clear so that whole-byte work sees none.
    d[out.rowBytes - 1] &= tailMask;
  }
  return out;
}

TImage8 LoadGrey8(const TSourceRect& r) {
  if (!Valid(r) || r.bitmap->PixelFormat() != ox8g) return {};
  TImage8 out(r.width, r.height, 1);
  for (int32_t y = 0; y < r.height; ++y) {
    const uint8_t* s = r.bitmap->ScanLine(r.y + y);
    if (s) std::memcpy(out.Row(y), s + r.x, size_t(r.width));
  }
  return out;
}

TImage8 LoadRGB(const TSourceRect& r) {
  if (!Valid(r)) return {};
  TImage8 out(r.width, r.height, 3);
  TOXBitmap& S = *r.bitmap;
  const TOXPixelFormat f = S.PixelFormat();
  if (f == ox1g) {
    const TBitImage bits = LoadBits(r);
    for (int32_t y = 0; y < r.height; ++y) {
      uint8_t* d = out.Row(y);
      // Set bits (white) become 255 in all three channels, and clear bits become 0.
      for (int32_t x = 0; x < r.width; ++x, d += 3) d[0] = d[1] = d[2] = bits.Get(x, y) ? 255 : 0;
    }
    return out;
  }
  // The byte offset of column x is x times the bytes per pixel; ox1g never reaches this line
  // because it was handled above.
  const int64_t bpp = kPixelFormatBits[f] / 8;
  const TOXRowContext ctx = MakeRowContext(S);
  for (int32_t y = 0; y < r.height; ++y) {
    const uint8_t* s = S.ScanLine(r.y + y);
    if (!s) continue;
    RowToRGB(f, s + int64_t(r.x) * bpp, reinterpret_cast<TRGB*>(out.Row(y)), r.width, ctx);
  }
  return out;
}

TImage16 LoadSamples16(const TSourceRect& r) {
  if (!Valid(r)) return {};
  const TOXPixelFormat f = r.bitmap->PixelFormat();
  if (f != ox16g && f != ox48RGB) return {};
  const int32_t ch = f == ox16g ? 1 : 3;
  TImage16 out(r.width, r.height, ch);
  for (int32_t y = 0; y < r.height; ++y) {
    const uint8_t* s = r.bitmap->ScanLine(r.y + y);
    // Each 16-bit sample takes two bytes, so column x starts at byte x * ch * 2.
    if (s) std::memcpy(out.Row(y), s + int64_t(r.x) * ch * 2, size_t(r.width) * ch * 2);
  }
  return out;
}

bool StoreImage(const TImage8& img, TOXBitmap& D, bool greyAsRGB) {
  if (img.Empty()) return false;
  const bool grey = img.channels == 1;
  // Only one channel without greyAsRGB gives ox8g; three channels, or grey with greyAsRGB, give
  // ox24RGB.
  const TOXPixelFormat f = (grey && !greyAsRGB) ? ox8g : ox24RGB;
  if (!D.Allocate(img.width, img.height, f)) return false;
  for (int32_t y = 0; y < img.height; ++y) {
    uint8_t* d = D.ScanLine(y);
    if (!d) continue;
    const uint8_t* s = img.Row(y);
    // Grey stored as ox24RGB repeats each sample into all three bytes of its pixel.
    if (grey && greyAsRGB) {
      for (int32_t x = 0; x < img.width; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
    } else {
      std::memcpy(d, s, size_t(img.Stride()));
    }
  }
  return true;
}

bool StoreImage(const TImage16& img, TOXBitmap& D) {
  if (img.Empty()) return false;
  const TOXPixelFormat f = img.channels == 1 ? ox16g : ox48RGB;
  if (!D.Allocate(img.width, img.height, f)) return false;
  for (int32_t y = 0; y < img.height; ++y) {
    uint8_t* d = D.ScanLine(y);
    if (d) std::memcpy(d, img.Row(y), size_t(img.Stride()) * 2);
  }
  return true;
}

bool StoreImage(const TBitImage& img, TOXBitmap& D) {
  if (img.Empty()) return false;
  if (!D.Allocate(img.width, img.height, ox1g)) return false;
  for (int32_t y = 0; y < img.height; ++y) {
    uint8_t* d = D.ScanLine(y);
    // Both sides use rowBytes, rounded up to whole bytes, so the padding bits are copied along
    // with the pixel bits.
    if (d) std::memcpy(d, img.Row(y), size_t(img.rowBytes));
  }
  return true;
}

TImage8 BitsToGrey(const TBitImage& bits) {
  TImage8 out(bits.width, bits.height, 1);
  for (int32_t y = 0; y < bits.height; ++y) {
    uint8_t* d = out.Row(y);
    // An empty bit image yields an empty grey image, because both loops run zero times.
    for (int32_t x = 0; x < bits.width; ++x) d[x] = bits.Get(x, y) ? 255 : 0;
  }
  return out;
}

}  // namespace ox::render_detail
