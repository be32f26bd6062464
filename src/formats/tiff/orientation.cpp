/*
 * Turns a bitmap or mask upright by copying its scanlines into a contiguous TRaster, building a
 * second raster in which each pixel is fetched from the source position that SourceOf gives, and
 * writing that back into a newly allocated image. Orientations 5 to 8 swap width and height.
 * Before Allocate the bitmap path saves its palette and detaches its alpha channel, then restores
 * the palette and turns the alpha bitmap with a recursive call. The mask path writes pixels one at
 * a time with SetPixel.
 */
#include "formats/tiff/orientation.h"

#include <cstring>
#include <vector>

namespace ox {

namespace {

// A whole image in one contiguous buffer: every row has Stride bytes.
struct TRaster {
  int32_t Width = 0, Height = 0, Bits = 0;
  int64_t Stride = 0;
  std::vector<uint8_t> Data;

  void Resize(int32_t w, int32_t h, int32_t bits) {
    Width = w;
    Height = h;
    Bits = bits;
    // Bytes per row rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes, 10 pixels of 24
    // bits take 30.
    Stride = (int64_t(w) * bits + 7) / 8;
    // Zero-filled, because 1-bit pixels are later only ORed in.
    Data.assign(size_t(Stride * h), 0);
  }
  uint8_t* Row(int32_t y) { return Data.data() + Stride * y; }
  const uint8_t* Row(int32_t y) const { return Data.data() + Stride * y; }
};

// Where the pixel (x, y) of the turned image comes from, for a source of
// w x h pixels.
void SourceOf(int32_t orientation, int32_t x, int32_t y, int32_t w, int32_t h, int32_t& sx, int32_t& sy) {
  // For orientation 6 and a 4 x 3 source the result is 3 x 4, and its pixel (0, 0) comes from (0,
  // 2), the source's bottom-left corner, which makes it a quarter turn clockwise.
  switch (orientation) {
    case 2: sx = w - 1 - x; sy = y; break;
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;
    case 4: sx = x; sy = h - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = h - 1 - x; break;
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;
    case 8: sx = w - 1 - y; sy = x; break;
    default: sx = x; sy = y; break;
  }
}

bool Swaps(int32_t orientation) { return orientation >= 5 && orientation <= 8; }

TRaster Turn(const TRaster& src, int32_t orientation) {
  TRaster dst;
  const bool swap = Swaps(orientation);
  dst.Resize(swap ? src.Height : src.Width, swap ? src.Width : src.Height, src.Bits);
  // Bytes per pixel for formats of whole bytes; 1-bit rasters are handled bit by bit instead.
  const int32_t bytes = src.Bits / 8;
  for (int32_t y = 0; y < dst.Height; ++y) {
    uint8_t* out = dst.Row(y);
    for (int32_t x = 0; x < dst.Width; ++x) {
      int32_t sx, sy;
      SourceOf(orientation, x, y, src.Width, src.Height, sx, sy);
      const uint8_t* in = src.Row(sy);
      if (src.Bits == 1) {
        // Copies one bit from source column sx to destination column x, most significant bit
        // first.
        if (in[sx >> 3] & (0x80 >> (sx & 7))) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
      } else {
        std::memcpy(out + int64_t(x) * bytes, in + int64_t(sx) * bytes, size_t(bytes));
      }
    }
  }
  return dst;
}

bool Known(int32_t orientation) { return orientation >= 2 && orientation <= 8; }

}  // namespace

bool AdjustTIFFOrientation(TOXBitmap& Bitmap, int32_t Orientation) {
  if (!Known(Orientation) || Bitmap.IsEmpty()) return true;
  const TOXPixelFormat format = Bitmap.PixelFormat();
  TRaster src;
  src.Resize(Bitmap.Width(), Bitmap.Height(), Bitmap.BitCount());
  // Formats that are neither 1 bit nor whole bytes return false before the bitmap is changed.
  if (src.Bits != 1 && src.Bits % 8 != 0) return false;
  // Only Stride bytes of each scanline are copied, so any padding beyond them is not carried over.
  for (int32_t y = 0; y < src.Height; ++y) std::memcpy(src.Row(y), Bitmap.ScanLine(y), size_t(src.Stride));
  const TRaster dst = Turn(src, Orientation);

  // Allocation frees the palette and the alpha channel: keep both.
  std::vector<TRGB> palette;
  const int32_t used = Bitmap.PaletteUsed();
  if (Bitmap.PaletteBuffer()) palette.assign(Bitmap.PaletteBuffer(), Bitmap.PaletteBuffer() + Bitmap.PaletteLength());
  std::unique_ptr<TOXBitmap> alpha = Bitmap.HasAlphaChannel() ? Bitmap.DetachAlphaChannel(false) : nullptr;
  if (!Bitmap.Allocate(dst.Width, dst.Height, format)) return false;
  // The palette comes back with the used count it had before.
  if (!palette.empty()) Bitmap.ReplacePalette(palette.data(), int32_t(palette.size()), used);
  for (int32_t y = 0; y < dst.Height; ++y) std::memcpy(Bitmap.ScanLine(y), dst.Row(y), size_t(dst.Stride));
  if (alpha) {
    // The alpha channel gets the same turn, so its size matches the turned bitmap.
    AdjustTIFFOrientation(*alpha, Orientation);
    Bitmap.ReplaceAlphaChannel(std::move(alpha));
  }
  return true;
}

bool AdjustTIFFOrientation(TOXMask& Mask, int32_t Orientation) {
  if (!Known(Orientation) || Mask.Width() <= 0 || Mask.Height() <= 0) return true;
  TRaster src;
  src.Resize(Mask.Width(), Mask.Height(), Mask.BitsPerPixel());
  for (int32_t y = 0; y < src.Height; ++y) std::memcpy(src.Row(y), Mask.ScanLine(y), size_t(src.Stride));
  const TRaster dst = Turn(src, Orientation);
  if (!Mask.AllocateBits(dst.Width, dst.Height, dst.Bits)) return false;
  for (int32_t y = 0; y < dst.Height; ++y) {
    const uint8_t* row = dst.Row(y);
    for (int32_t x = 0; x < dst.Width; ++x) {
      // A 1-bit mask bit becomes 0 or 255. For x = 9 this reads byte 1 shifted right by 6. Only
      // non-zero values are passed to SetPixel.
      const int32_t v = dst.Bits == 1 ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      if (v) Mask.SetPixel(x, y, v);
    }
  }
  return true;
}

}  // namespace ox
