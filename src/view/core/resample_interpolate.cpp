/*
 * Resamples 8-bit or 16-bit images by separable bilinear or Catmull-Rom bicubic interpolation.
 * AxisTaps precomputes, for each destination index of one axis, two or four clamped source indices
 * and their weights. Resample applies the column taps to every source row, writing into an
 * intermediate of doubles that is destination wide and source high. It then applies the row taps
 * to that intermediate, rounding and clamping only at the very end.
 */
#include "view/core/resample_interpolate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "view/core/render_math.h"

namespace ox::render_detail {

namespace {

// count is 2 for bilinear and 4 for bicubic; entries past count are left unused.
struct TTaps {
  std::array<int32_t, 4> pixel{};
  std::array<double, 4> weight{};
  int count = 0;
};

double CatmullRom(double t) {
  t = std::fabs(t);
  if (t < 1.0) return 1.5 * t * t * t - 2.5 * t * t + 1.0;
  if (t < 2.0) return -0.5 * t * t * t + 2.5 * t * t - 4.0 * t + 2.0;
  return 0.0;
}

std::vector<TTaps> AxisTaps(int32_t srcSize, int32_t dstSize, bool bicubic) {
  std::vector<TTaps> taps(static_cast<size_t>(dstSize));
  const double ratio = double(srcSize) / double(dstSize);
  for (int32_t i = 0; i < dstSize; ++i) {
    TTaps& t = taps[size_t(i)];
    // Pixel centres are aligned. Enlarging 4 to 8 gives ratio 0.5, so i = 0 maps to -0.25, giving
    // base -1 and f 0.75. Clamping then makes both bilinear taps pixel 0, which repeats the edge
    // pixel.
    const double pos = (double(i) + 0.5) * ratio - 0.5;
    const int64_t base = int64_t(std::floor(pos));
    const double f = pos - double(base);
    if (bicubic) {
      t.count = 4;
      for (int k = 0; k < 4; ++k) {
        t.pixel[size_t(k)] = ClampI32(base - 1 + k, 0, srcSize - 1);
        // These are taps at offsets -1 to 2 around base. The Catmull-Rom weights for one fraction
        // sum to 1, but the outer two are negative between pixels, so a result can overshoot its
        // neighbours.
        t.weight[size_t(k)] = CatmullRom(f - double(k - 1));
      }
    } else {
      t.count = 2;
      t.pixel[0] = ClampI32(base, 0, srcSize - 1);
      t.pixel[1] = ClampI32(base + 1, 0, srcSize - 1);
      t.weight[0] = 1.0 - f;
      t.weight[1] = f;
    }
  }
  return taps;
}

template <typename T>
TSampleImage<T> Resample(const TSampleImage<T>& src, int32_t W, int32_t H, bool bicubic) {
  if (src.Empty() || W <= 0 || H <= 0) return {};
  // Equal sizes return a copy of src without computing any taps.
  if (W == src.width && H == src.height) return src;
  const int32_t ch = src.channels;
  const double maxValue = SampleMax<T>();
  const std::vector<TTaps> tx = AxisTaps(src.width, W, bicubic);
  const std::vector<TTaps> ty = AxisTaps(src.height, H, bicubic);

  const int64_t midStride = int64_t(W) * ch;
  // The intermediate stays unrounded, so the vertical pass weighs exact horizontal sums rather
  // than values already rounded to the sample type.
  std::vector<double> mid(static_cast<size_t>(midStride * src.height));
  for (int32_t y = 0; y < src.height; ++y) {
    const T* s = src.Row(y);
    double* m = mid.data() + int64_t(y) * midStride;
    for (int32_t i = 0; i < W; ++i) {
      const TTaps& t = tx[size_t(i)];
      for (int32_t c = 0; c < ch; ++c) {
        double v = 0;
        for (int k = 0; k < t.count; ++k) v += t.weight[size_t(k)] * s[int64_t(t.pixel[size_t(k)]) * ch + c];
        m[int64_t(i) * ch + c] = v;
      }
    }
  }
  TSampleImage<T> out(W, H, ch);
  for (int32_t j = 0; j < H; ++j) {
    const TTaps& t = ty[size_t(j)];
    T* d = out.Row(j);
    for (int64_t x = 0; x < midStride; ++x) {
      double v = 0;
      for (int k = 0; k < t.count; ++k) v += t.weight[size_t(k)] * mid[size_t(int64_t(t.pixel[size_t(k)]) * midStride + x)];
      // This is the only rounding and clamping step, and it catches the bicubic overshoot at both
      // ends of the sample range.
      d[x] = T(std::clamp(std::nearbyint(v), 0.0, maxValue));
    }
  }
  return out;
}

}  // namespace

TImage8 InterpolateResample(const TImage8& src, int32_t W, int32_t H, bool bicubic) {
  return Resample(src, W, H, bicubic);
}
TImage16 InterpolateResample(const TImage16& src, int32_t W, int32_t H, bool bicubic) {
  return Resample(src, W, H, bicubic);
}

}  // namespace ox::render_detail
