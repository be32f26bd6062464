/*
 * Resizes a bitmap in place: its current pixels are switched into a local source bitmap, the
 * bitmap is reallocated at the new size, and target rows are filled from the source.
 * StretchNearest copies whole pixels by index for any bit depth. ResampleBilinear blends the four
 * nearest ox24RGB samples and hands other formats to StretchNearest. In both functions a detached
 * alpha channel is resized by nearest neighbour and reattached, and Changed is called after the
 * pixels are written.
 */
#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/bitmap.h"

namespace ox {

namespace {

// Source coordinate of target index i when n source samples map onto m.
inline int32_t NearestIndex(int64_t i, int32_t n, int32_t m) { return int32_t(std::min<int64_t>(i * n / m, n - 1)); }

}  // namespace

void StretchNearest(TOXBitmap& Bitmap, int32_t NewWidth, int32_t NewHeight) {
  if (Bitmap.IsEmpty() || NewWidth <= 0 || NewHeight <= 0) return;
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  if (w == NewWidth && h == NewHeight) return;
  TOXBitmap source;
  source.SetOrigin(Bitmap.Origin());
  // After the switch, source holds the old pixels and Bitmap is refilled; if allocation fails,
  // switching back restores the original image.
  Bitmap.SwitchTo(source);
  Bitmap.SetLocation(source.Location());
  if (!Bitmap.Allocate(NewWidth, NewHeight, source.PixelFormat())) {
    source.SwitchTo(Bitmap);
    return;
  }
  // Indexed formats need the palette because their indices are copied unchanged.
  source.CopyPaletteTo(Bitmap);
  const int32_t bits = source.BitCount();
  std::vector<int32_t> xmap(static_cast<size_t>(NewWidth));
  // Each target column maps to source column x * w / NewWidth, capped at w - 1; for w = 3 and
  // NewWidth = 6, column 5 takes source column 15 / 6 = 2.
  for (int32_t x = 0; x < NewWidth; ++x) xmap[size_t(x)] = NearestIndex(x, w, NewWidth);
  std::vector<uint8_t> row(size_t(source.RowLen()));
  for (int32_t y = 0; y < NewHeight; ++y) {
    std::memcpy(row.data(), source.ScanLine(NearestIndex(y, h, NewHeight)), row.size());
    uint8_t* dst = Bitmap.ScanLine(y);
    if (bits == 1) {
      // 1-bit rows are packed most significant bit first, so the row is cleared and only the set
      // bits are ORed in.
      std::memset(dst, 0, size_t(Bitmap.RowLen()));
      for (int32_t x = 0; x < NewWidth; ++x) {
        const int32_t sx = xmap[size_t(x)];
        if (row[size_t(sx >> 3)] & (0x80 >> (sx & 7))) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
      }
    } else {
      // Other depths are copied as bits / 8 whole bytes per pixel.
      const int32_t bpp = bits / 8;
      for (int32_t x = 0; x < NewWidth; ++x)
        std::memcpy(dst + int64_t(x) * bpp, row.data() + int64_t(xmap[size_t(x)]) * bpp, size_t(bpp));
    }
  }
  if (std::unique_ptr<TOXBitmap> alpha = source.DetachAlphaChannel(false)) {
    StretchNearest(*alpha, NewWidth, NewHeight);
    Bitmap.ReplaceAlphaChannel(std::move(alpha));
  }
  Bitmap.Changed();
}

void ResampleBilinear(TOXBitmap& Bitmap, int32_t NewWidth, int32_t NewHeight) {
  if (Bitmap.PixelFormat() != ox24RGB) {
    StretchNearest(Bitmap, NewWidth, NewHeight);
    return;
  }
  if (Bitmap.IsEmpty() || NewWidth <= 0 || NewHeight <= 0) return;
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  if (w == NewWidth && h == NewHeight) return;
  TOXBitmap source;
  Bitmap.SwitchTo(source);
  Bitmap.SetLocation(source.Location());
  if (!Bitmap.Allocate(NewWidth, NewHeight, ox24RGB)) {
    source.SwitchTo(Bitmap);
    return;
  }
  // Sample centres aligned: target pixel i covers source (i + 0.5) * w / W - 0.5.
  std::vector<int32_t> x0(static_cast<size_t>(NewWidth)), x1(static_cast<size_t>(NewWidth));
  std::vector<double> fx(static_cast<size_t>(NewWidth));
  for (int32_t x = 0; x < NewWidth; ++x) {
    // For w = 2 and NewWidth = 4, target x = 1 maps to 1.5 * 2 / 4 - 0.5 = 0.25, giving x0 = 0, x1
    // = 1 and weight fx = 0.25; x = 0 maps to -0.25 and is clamped to 0.
    const double sx = std::clamp((x + 0.5) * w / NewWidth - 0.5, 0.0, double(w - 1));
    x0[size_t(x)] = int32_t(sx);
    // At the right edge x1 repeats x0, so the second sample stays inside the row.
    x1[size_t(x)] = std::min(x0[size_t(x)] + 1, w - 1);
    fx[size_t(x)] = sx - x0[size_t(x)];
  }
  std::vector<uint8_t> r0(size_t(source.RowLen())), r1(size_t(source.RowLen()));
  for (int32_t y = 0; y < NewHeight; ++y) {
    const double sy = std::clamp((y + 0.5) * h / NewHeight - 0.5, 0.0, double(h - 1));
    const int32_t y0 = int32_t(sy), y1 = std::min(y0 + 1, h - 1);
    const double fy = sy - y0;
    std::memcpy(r0.data(), source.ScanLine(y0), r0.size());
    std::memcpy(r1.data(), source.ScanLine(y1), r1.size());
    uint8_t* dst = Bitmap.ScanLine(y);
    for (int32_t x = 0; x < NewWidth; ++x) {
      for (int c = 0; c < 3; ++c) {
        const double a = r0[size_t(x0[size_t(x)]) * 3 + c] * (1 - fx[size_t(x)]) + r0[size_t(x1[size_t(x)]) * 3 + c] * fx[size_t(x)];
        const double b = r1[size_t(x0[size_t(x)]) * 3 + c] * (1 - fx[size_t(x)]) + r1[size_t(x1[size_t(x)]) * 3 + c] * fx[size_t(x)];
        // Each of the three bytes is blended horizontally in both source rows, then vertically by
        // fy, and rounded to the nearest integer.
        dst[x * 3 + c] = uint8_t(std::lround(a * (1 - fy) + b * fy));
      }
    }
  }
  if (std::unique_ptr<TOXBitmap> alpha = source.DetachAlphaChannel(false)) {
    StretchNearest(*alpha, NewWidth, NewHeight);
    Bitmap.ReplaceAlphaChannel(std::move(alpha));
  }
  Bitmap.Changed();
}

}  // namespace ox
