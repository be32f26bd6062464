/*
 * Carries out kernel resampling in two separable passes using integer weights. ComputeContributors
 * turns the kernel of a filter into per-index lists of mirrored source pixels with weights in
 * 256ths. Resample runs the horizontal pass over row bands, optionally on worker threads, into a
 * destination-wide intermediate stored in the sample type. It then runs the vertical pass on a
 * single thread. Normalise divides each weighted sum by its list's weight sum.
 */
#include "view/core/resample_kernel.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "image/settings.h"
#include "view/core/filters.h"
#include "view/core/render_math.h"

namespace ox::render_detail {

namespace {

// Reflects an index that falls outside the source back into it. For size 5 the mapping is -1 to 1,
// -2 to 2, 5 to 4 and 6 to 3. Anything still outside after one reflection is clamped to 0 or size
// - 1.
int32_t Mirror(int64_t j, int32_t size) {
  if (j < 0) j = -j;
  if (j >= size) j = 2 * int64_t(size) - 1 - j;
  return int32_t(std::clamp<int64_t>(j, 0, size - 1));
}

// Weighted sum over the weight sum, rounded to nearest, clamped.
inline int32_t Normalise(int64_t sum, int64_t weightSum, int32_t maxValue) {
  // A zero sum of mixed-sign weights is treated as 256, the weight of 1.0; a negative sum flips
  // both signs so the division below sees a positive divisor.
  if (weightSum == 0) weightSum = 256;
  if (weightSum < 0) {
    weightSum = -weightSum;
    sum = -sum;
  }
  // floor((2 sum + w) / (2 w)): halves go up.
  const int64_t num = 2 * sum + weightSum;
  const int64_t den = 2 * weightSum;
  int64_t q = num / den;
  // Division truncates toward zero, so a negative non-exact quotient is lowered by one to get the
  // floor. With sum 384 and weight 256 the result is 1024 / 512 = 2, so 1.5 rounds up. With sum
  // -300 it is -344 / 512, which gives -1 and is then clamped to 0.
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return int32_t(std::clamp<int64_t>(q, 0, maxValue));
}

template <typename T>
void HorizontalRows(const TSampleImage<T>& src, TSampleImage<T>& mid, const std::vector<TContributorList>& cx,
                    int32_t rowFirst, int32_t rowEnd) {
  const int32_t ch = src.channels;
  const int32_t maxValue = SampleMax<T>();
  for (int32_t y = rowFirst; y < rowEnd; ++y) {
    const T* s = src.Row(y);
    T* d = mid.Row(y);
    for (int32_t i = 0; i < mid.width; ++i) {
      const TContributorList& list = cx[size_t(i)];
      for (int32_t c = 0; c < ch; ++c) {
        int64_t sum = 0;
        for (const TContributor& k : list.items) sum += int64_t(k.weight) * s[int64_t(k.pixel) * ch + c];
        d[int64_t(i) * ch + c] = T(Normalise(sum, list.weightSum, maxValue));
      }
    }
  }
}

template <typename T>
TSampleImage<T> Resample(const TSampleImage<T>& src, int32_t W, int32_t H, TResampleFilter f, int32_t threads) {
  if (src.Empty() || W <= 0 || H <= 0) return {};
  const int32_t ch = src.channels;
  const std::vector<TContributorList> cx = ComputeContributors(src.width, W, f);
  const std::vector<TContributorList> cy = ComputeContributors(src.height, H, f);

  // Horizontal pass: destination width by source height.
  TSampleImage<T> mid(W, src.height, ch);
  // Never more threads than source rows, and never fewer than one.
  const int32_t n = std::clamp(threads, 1, std::max(1, src.height));
  if (n == 1) {
    HorizontalRows(src, mid, cx, 0, src.height);
  } else {
    std::vector<std::thread> workers;
    workers.reserve(size_t(n));
    for (int32_t t = 0; t < n; ++t) {
      // Bands split the rows as evenly as integers allow. Height 10 over 3 threads gives [0,3),
      // [3,6) and [6,10).
      const int32_t first = int32_t(int64_t(src.height) * t / n);
      const int32_t end = int32_t(int64_t(src.height) * (t + 1) / n);
      // Each worker reads the shared src and cx and writes only its own rows of mid. Every thread
      // is joined before the vertical pass reads mid.
      workers.emplace_back([&, first, end] { HorizontalRows(src, mid, cx, first, end); });
    }
    for (std::thread& w : workers) w.join();
  }

  // Vertical pass into the destination.
  TSampleImage<T> out(W, H, ch);
  const int32_t maxValue = SampleMax<T>();
  const int64_t stride = mid.Stride();
  // Holds one intermediate row of weighted sums and is reset for every destination row.
  std::vector<int64_t> acc(static_cast<size_t>(stride));
  for (int32_t j = 0; j < H; ++j) {
    const TContributorList& list = cy[size_t(j)];
    std::fill(acc.begin(), acc.end(), 0);
    for (const TContributor& k : list.items) {
      const T* s = mid.Row(k.pixel);
      for (int64_t x = 0; x < stride; ++x) acc[size_t(x)] += int64_t(k.weight) * s[x];
    }
    T* d = out.Row(j);
    for (int64_t x = 0; x < stride; ++x) d[x] = T(Normalise(acc[size_t(x)], list.weightSum, maxValue));
  }
  return out;
}

}  // namespace

std::vector<TContributorList> ComputeContributors(int32_t srcSize, int32_t dstSize, TResampleFilter f) {
  std::vector<TContributorList> lists;
  if (srcSize <= 0 || dstSize <= 0) return lists;
  lists.resize(size_t(dstSize));
  const TResampleKernel kernel = KernelOf(f);
  // End pixels are aligned onto end pixels. For 5 to 9 the scale is 8 / 4 = 2, so i = 8 maps to c
  // = 4, the last source pixel. A size of 1 on either side uses the plain ratio instead, which
  // avoids dividing by zero.
  const double scale = (srcSize == 1 || dstSize == 1) ? double(dstSize) / double(srcSize)
                                                      : double(dstSize - 1) / double(srcSize - 1);
  const bool reducing = scale < 1.0;
  // When reducing, the kernel is stretched by 1 / scale. Its argument and its weight are both
  // scaled by scale below, so the weights still add up to about 256.
  const double width = reducing ? kernel.support / scale : kernel.support;
  for (int32_t i = 0; i < dstSize; ++i) {
    TContributorList& list = lists[size_t(i)];
    const double c = double(i) / scale;
    const int64_t left = int64_t(std::floor(c - width));
    const int64_t right = int64_t(std::ceil(c + width));
    for (int64_t j = left; j <= right; ++j) {
      const double t = c - double(j);
      const int64_t w = reducing ? RoundHalfEven(kernel.fn(t * scale) * 256.0 * scale)
                                 : RoundHalfEven(kernel.fn(t) * 256.0);
      // Zero weights are dropped, which keeps the rule in TContributor that no stored weight is 0.
      if (w == 0) continue;
      list.items.push_back(TContributor{Mirror(j, srcSize), int32_t(w)});
      list.weightSum += w;
    }
    if (list.items.empty()) {
      list.items.push_back(TContributor{ClampI32(RoundHalfEven(c), 0, srcSize - 1), 256});
      list.weightSum = 256;
    }
  }
  return lists;
}

int32_t KernelThreadCount(int64_t pixels, bool fileBacked) {
  const TOXOrvexGlobalSettings& s = OXGlobalSettings();
  // File-backed images and images smaller than the settings' threshold always run on a single
  // thread.
  if (fileBacked || pixels < s.ImageProcThreadsMinSize()) return 1;
  const int32_t cpus = int32_t(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(s.ImageProcMaxThreads(), cpus));
}

TImage8 KernelResample(const TImage8& src, int32_t W, int32_t H, TResampleFilter f, int32_t threads) {
  return Resample(src, W, H, f, threads);
}

TImage16 KernelResample(const TImage16& src, int32_t W, int32_t H, TResampleFilter f, int32_t threads) {
  return Resample(src, W, H, f, threads);
}

}  // namespace ox::render_detail
