#include "view/core/resample_fast_linear.h"

#include <algorithm>
#include <vector>

#include "view/core/render_math.h"

namespace ox::render_detail {

namespace {

// Source span [a, b] (reducing) or base index and fraction (enlarging) of
// each destination index along one axis.
struct TSpan {
  int32_t a = 0, b = 0;
  double f = 0;
};

// Horizontal rule: a = round(i / s), b = round(min(i + 1, n - 1) / s + 1e-10)
// (the tiny term tips exact halves up); enlarging uses f = i / s - a.
std::vector<TSpan> HorizontalSpans(int32_t srcSize, int32_t dstSize, double s) {
  std::vector<TSpan> spans(static_cast<size_t>(dstSize));
  const int32_t hi = srcSize - 1;
  for (int32_t i = 0; i < dstSize; ++i) {
    TSpan& p = spans[size_t(i)];
    const double pos = double(i) / s;
    const int64_t a = RoundHalfEven(pos);
    const int64_t b = RoundHalfEven(double(std::min(i + 1, dstSize - 1)) / s + 0.0000000001);
    p.a = ClampI32(a, 0, hi);
    p.b = ClampI32(std::max(a, b), 0, hi);
    p.f = pos - double(p.a);  // from the clamped base, so the far edge holds
  }
  return spans;
}

// Vertical rule: reducing averages rows round(j / s) .. round(min(j + 1,
// n - 1) / s); enlarging interpolates from r = trunc(j / s).
std::vector<TSpan> VerticalSpans(int32_t srcSize, int32_t dstSize, double s) {
  std::vector<TSpan> spans(static_cast<size_t>(dstSize));
  const int32_t hi = srcSize - 1;
  for (int32_t j = 0; j < dstSize; ++j) {
    TSpan& p = spans[size_t(j)];
    const double pos = double(j) / s;
    if (s <= 1.0) {
      const int64_t a = RoundHalfEven(pos);
      const int64_t b = RoundHalfEven(double(std::min(j + 1, dstSize - 1)) / s);
      p.a = ClampI32(a, 0, hi);
      p.b = ClampI32(std::max(a, b), 0, hi);
    } else {
      const int64_t r = Trunc(pos);
      p.a = ClampI32(r, 0, hi);
      p.b = std::min(p.a + 1, hi);  // the last row interpolates with itself
      p.f = pos - double(r);
    }
  }
  return spans;
}

template <typename T>
TSampleImage<T> Resample(const TSampleImage<T>& src, int32_t W, int32_t H) {
  if (src.Empty() || W <= 0 || H <= 0) return {};
  if (W == src.width && H == src.height) return src;
  const int32_t ch = src.channels;
  const int32_t maxValue = SampleMax<T>();
  const double sx = double(W) / double(src.width);
  const double sy = double(H) / double(src.height);

  // Horizontal pass into an integer intermediate (destination width by
  // source height); enlarging may overshoot the range, clamped at the end.
  const std::vector<TSpan> hs = HorizontalSpans(src.width, W, sx);
  const int64_t midStride = int64_t(W) * ch;
  std::vector<int32_t> mid(static_cast<size_t>(midStride * src.height));
  for (int32_t y = 0; y < src.height; ++y) {
    const T* s = src.Row(y);
    int32_t* m = mid.data() + int64_t(y) * midStride;
    for (int32_t i = 0; i < W; ++i) {
      const TSpan& p = hs[size_t(i)];
      for (int32_t c = 0; c < ch; ++c) {
        int32_t v;
        if (sx <= 1.0) {
          int64_t sum = 0;
          for (int32_t k = p.a; k <= p.b; ++k) sum += s[int64_t(k) * ch + c];
          v = int32_t(sum / (p.b - p.a + 1));
        } else if (p.f >= 0) {
          const int32_t a0 = s[int64_t(p.a) * ch + c];
          const int32_t a1 = s[int64_t(std::min(p.a + 1, src.width - 1)) * ch + c];
          v = int32_t(RoundHalfEven(a0 + p.f * (a1 - a0)));
        } else {
          // A position before its rounded base lies between the previous
          // pixel and the base: interpolating there, rather than
          // extrapolating the next pixel's difference backwards, keeps the
          // result between its neighbours (no dark or light fringe at edges).
          const int32_t a0 = s[int64_t(p.a) * ch + c];
          const int32_t am = s[int64_t(std::max(p.a - 1, 0)) * ch + c];
          v = int32_t(RoundHalfEven(a0 + p.f * (a0 - am)));
        }
        m[int64_t(i) * ch + c] = v;
      }
    }
  }

  // Vertical pass into the destination.
  const std::vector<TSpan> vs = VerticalSpans(src.height, H, sy);
  TSampleImage<T> out(W, H, ch);
  std::vector<int64_t> acc(static_cast<size_t>(midStride));
  for (int32_t j = 0; j < H; ++j) {
    const TSpan& p = vs[size_t(j)];
    T* d = out.Row(j);
    if (sy <= 1.0) {
      std::fill(acc.begin(), acc.end(), 0);
      for (int32_t r = p.a; r <= p.b; ++r) {
        const int32_t* m = mid.data() + int64_t(r) * midStride;
        for (int64_t x = 0; x < midStride; ++x) acc[size_t(x)] += m[x];
      }
      const int64_t count = p.b - p.a + 1;
      for (int64_t x = 0; x < midStride; ++x)
        d[x] = T(std::clamp<int64_t>(acc[size_t(x)] / count, 0, maxValue));
    } else {
      const int32_t* q0 = mid.data() + int64_t(p.a) * midStride;
      const int32_t* q1 = mid.data() + int64_t(p.b) * midStride;
      for (int64_t x = 0; x < midStride; ++x) {
        const int64_t v = RoundHalfEven(q0[x] + p.f * (q1[x] - q0[x]));
        d[x] = T(std::clamp<int64_t>(v, 0, maxValue));
      }
    }
  }
  return out;
}

}  // namespace

TImage8 FastLinearResample(const TImage8& src, int32_t W, int32_t H) { return Resample(src, W, H); }
TImage16 FastLinearResample(const TImage16& src, int32_t W, int32_t H) { return Resample(src, W, H); }

}  // namespace ox::render_detail
