/*
 * Chooses the filter that can actually run on the source format, loads the rectangle into the
 * matching working image and passes it to the right resampler. The 16-bit, 8-bit grey and
 * three-channel 8-bit paths use the resample_source loaders. The resampler is the interpolating,
 * kernel or fast linear one, or the colour projection. EffectiveFilter has to run before the
 * format choice, because whether an ox48RGB source keeps 16 bits depends on the filter it returns.
 */
#include "view/core/resample_general.h"

#include "image/bitmap.h"
#include "view/core/resample_1bit.h"
#include "view/core/resample_fast_linear.h"
#include "view/core/resample_interpolate.h"
#include "view/core/resample_kernel.h"

namespace ox::render_detail {

namespace {

// A 1 x 1 source: every destination pixel copies the channel values of the only source pixel, so
// no filter is run at all.
template <typename T>
TSampleImage<T> Replicate(const TSampleImage<T>& one, int32_t W, int32_t H) {
  TSampleImage<T> out(W, H, one.channels);
  const int32_t ch = one.channels;
  for (int32_t y = 0; y < H; ++y) {
    T* d = out.Row(y);
    for (int32_t x = 0; x < W; ++x)
      for (int32_t c = 0; c < ch; ++c) d[int64_t(x) * ch + c] = one.data[size_t(c)];
  }
  return out;
}

template <typename T>
TSampleImage<T> Run(const TSampleImage<T>& img, int32_t W, int32_t H, TResampleFilter f, int32_t threads) {
  if (img.width == 1 && img.height == 1) return Replicate(img, W, H);
  if (f == rfBilinear || f == rfBicubic) return InterpolateResample(img, W, H, f == rfBicubic);
  // Anything left over after the kernel filters, rfFastLinear included, goes to the fast linear
  // resampler.
  if (IsKernelFilter(f)) return KernelResample(img, W, H, f, threads);
  return FastLinearResample(img, W, H);
}

}  // namespace

TResampleFilter EffectiveFilter(TOXPixelFormat format, TResampleFilter f) {
  if (f == rfBilinear || f == rfBicubic) {
    const bool supported = format == ox24RGB || format == ox8g || format == ox48RGB || format == ox16g;
    return supported ? f : kDefaultResampleFilter;
  }
  if (IsKernelFilter(f) || IsProjectionFilter(f) || f == rfFastLinear) return f;
  return kDefaultResampleFilter;
}

bool ResampleGeneral(const TSourceRect& src, int32_t W, int32_t H, TResampleFilter f, TOXBitmap& D,
                     int32_t threads) {
  if (!src.bitmap || src.width <= 0 || src.height <= 0 || W <= 0 || H <= 0) return false;
  const TOXPixelFormat format = src.bitmap->PixelFormat();
  f = EffectiveFilter(format, f);
  const bool single = src.width == 1 && src.height == 1;

  // A single-pixel source under a projection filter skips this line and is replicated below as
  // grey or colour, not stored as ox1g.
  if (IsProjectionFilter(f) && !single) return StoreImage(ProjectColor(LoadRGB(src), W, H, f == rfProjectBW), D);

  // 16 bits are kept for the grey pair under every filter, and for 48-bit
  // colour under the interpolating filters.
  const bool interp = f == rfBilinear || f == rfBicubic;
  if (format == ox16g || (format == ox48RGB && (interp || single)))
    return StoreImage(Run(LoadSamples16(src), W, H, f, threads), D);
  if (format == ox8g) return StoreImage(Run(LoadGrey8(src), W, H, f, threads), D);
  // ox24RGB, ox1g and every other format end here as three 8-bit channels; an ox48RGB source under
  // a non-interpolating filter also ends here and loses its 16 bits.
  return StoreImage(Run(LoadRGB(src), W, H, f, threads), D);
}

}  // namespace ox::render_detail
