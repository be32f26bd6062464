#include "ui/open_dialog/bitmap_image.h"

#include <algorithm>
#include <cstring>

#include "image/bitmap.h"
#include "image/resample.h"

namespace ox {

QImage FittedImage(TOXBitmap& Source, int MaxWidth, int MaxHeight) {
  const int32_t w = Source.Width(), h = Source.Height();
  if (Source.IsEmpty() || w <= 0 || h <= 0 || MaxWidth <= 0 || MaxHeight <= 0) return {};
  const double scale = std::min({1.0, double(MaxWidth) / w, double(MaxHeight) / h});
  const int32_t tw = std::max(1, int32_t(w * scale + 0.5));
  const int32_t th = std::max(1, int32_t(h * scale + 0.5));

  TOXBitmap work(Source);
  // Shrink in the source format first so that the colour conversion and
  // the filter run on few pixels; twice the final size keeps the filter's
  // smoothing.
  if (work.Width() > 2 * tw && work.Height() > 2 * th) StretchNearest(work, 2 * tw, 2 * th);
  if (work.PixelFormat() != ox24RGB) work.SetPixelFormat(ox24RGB);
  if (work.PixelFormat() != ox24RGB || work.IsEmpty()) return {};
  if (work.Width() != tw || work.Height() != th) ResampleBilinear(work, tw, th);

  QImage image(work.Width(), work.Height(), QImage::Format_BGR888);
  const size_t rowBytes = size_t(work.Width()) * 3;
  for (int32_t y = 0; y < work.Height(); ++y) std::memcpy(image.scanLine(y), work.ScanLine(y), rowBytes);
  return image;
}

}  // namespace ox
