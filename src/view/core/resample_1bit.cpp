#include "view/core/resample_1bit.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "image/bitmap.h"
#include "view/core/bit_span_count.h"
#include "view/core/render_math.h"
#include "view/core/resample_kernel.h"
#include "view/core/resample_source.h"

namespace ox::render_detail {

namespace {

// Set bits before column x of a row: whole bytes from a per-byte prefix,
// then the leading bits of the byte that holds x.
class TBitPrefix {
 public:
  void Build(const uint8_t* row, int64_t rowBytes) {
    fRow = row;
    fPrefix.resize(size_t(rowBytes + 1));
    fPrefix[0] = 0;
    for (int64_t i = 0; i < rowBytes; ++i) fPrefix[size_t(i + 1)] = fPrefix[size_t(i)] + std::popcount(row[i]);
  }
  int32_t Before(int32_t x) const {
    int32_t n = fPrefix[size_t(x >> 3)];
    if (x & 7) n += std::popcount(uint8_t(fRow[x >> 3] & uint8_t(0xFF << (8 - (x & 7)))));
    return n;
  }
  // Set bits in [a, b], inclusive.
  int32_t Count(int32_t a, int32_t b) const { return Before(b + 1) - Before(a); }

 private:
  const uint8_t* fRow = nullptr;
  std::vector<int32_t> fPrefix;
};

// Windows of the projections: index 0 uses source index 0 alone, index k
// the source indexes from trunc(f (k - 1)) to trunc(f k).
void ProjectionWindow(int32_t srcSize, int32_t dstSize, int32_t k, int32_t& first, int32_t& last) {
  const double f = double(srcSize) / double(dstSize);
  if (k == 0) {
    first = last = 0;
    return;
  }
  first = ClampI32(Trunc(f * (k - 1)), 0, srcSize - 1);
  last = ClampI32(Trunc(f * k), 0, srcSize - 1);
  if (last < first) last = first;
  // The last window reaches the end of the source: trunc(f * (n - 1)) stops
  // f - 1 pixels short of it, and a line there would vanish.
  if (k == dstSize - 1) last = srcSize - 1;
}

}  // namespace

void BoxWindow(int32_t srcSize, int32_t dstSize, int32_t i, bool rows, int32_t& first, int32_t& last) {
  const double f = double(srcSize) / double(dstSize);
  const int64_t a = Trunc(f * i - f / 2.0);
  const int64_t b = rows ? Trunc(double(Trunc(f)) / 2.0 + f * i) : Trunc(f / 2.0 + f * i);
  first = ClampI32(a, 0, srcSize - 1);
  last = ClampI32(b, 0, srcSize - 1);
  if (last < first) last = first;
}

namespace {

// The reduction over any source of rows: Row(y) gives the row's words.
template <typename RowWords>
TImage8 BoxAverageRows(int32_t srcW, int32_t srcH, int32_t W, int32_t H, RowWords rowWords) {
  TImage8 out(W, H, 1);
  std::vector<int32_t> c0(static_cast<size_t>(W)), c1(static_cast<size_t>(W));
  for (int32_t i = 0; i < W; ++i) BoxWindow(srcW, W, i, false, c0[size_t(i)], c1[size_t(i)]);
  std::vector<int64_t> counts(static_cast<size_t>(W));
  TBitSpanCounter counter;
  const int64_t nWords = (int64_t(srcW) + 63) / 64;
  for (int32_t j = 0; j < H; ++j) {
    int32_t r0, r1;
    BoxWindow(srcH, H, j, true, r0, r1);
    std::fill(counts.begin(), counts.end(), 0);
    for (int32_t r = r0; r <= r1; ++r) counter.AddSpans(rowWords(r), nWords, c0.data(), c1.data(), W, counts.data());
    uint8_t* d = out.Row(j);
    const int64_t rowsIn = r1 - r0 + 1;
    for (int32_t i = 0; i < W; ++i) {
      const int64_t area = rowsIn * (c1[size_t(i)] - c0[size_t(i)] + 1);
      d[i] = uint8_t(255 * counts[size_t(i)] / area);
    }
  }
  return out;
}

}  // namespace

TImage8 BoxAverage1Bit(const TBitImage& src, int32_t W, int32_t H) {
  if (src.Empty() || W <= 0 || H <= 0) return {};
  std::vector<uint64_t> words;
  return BoxAverageRows(src.width, src.height, W, H, [&](int32_t r) {
    PackRowWords(src.Row(r), src.rowBytes, 0, src.width, words);
    return words.data();
  });
}

TImage8 BoxAverage1BitRect(const TSourceRect& rect, int32_t W, int32_t H) {
  TOXBitmap* S = rect.bitmap;
  if (!S || S->PixelFormat() != ox1g || rect.width <= 0 || rect.height <= 0 || W <= 0 || H <= 0) return {};
  if (rect.x < 0 || rect.y < 0 || int64_t(rect.x) + rect.width > S->Width() ||
      int64_t(rect.y) + rect.height > S->Height())
    return {};
  const int64_t rowBytes = (int64_t(S->Width()) + 7) / 8;
  std::vector<uint64_t> words;
  // Rows are read one at a time, so file-stored images work too; the row
  // shared by two neighbouring windows is packed once.
  int32_t packed = -1;
  return BoxAverageRows(rect.width, rect.height, W, H, [&](int32_t r) {
    if (r != packed) {
      const uint8_t* row = S->ScanLine(rect.y + r);
      if (row) {
        PackRowWords(row, rowBytes, rect.x, rect.width, words);
      } else {
        words.assign(size_t((int64_t(rect.width) + 63) / 64), 0);
      }
      packed = r;
    }
    return words.data();
  });
}

TImage8 Bilinear1Bit(const TBitImage& src, int32_t W, int32_t H) {
  if (src.Empty() || W <= 0 || H <= 0) return {};
  constexpr int64_t kOne = 131072;  // 1.0 in 17 fractional bits
  struct Tap {
    int32_t a, b;
    int64_t f;
  };
  auto taps = [&](int32_t srcSize, int32_t dstSize) {
    std::vector<Tap> t(static_cast<size_t>(dstSize));
    const double ratio = double(srcSize) / double(dstSize);
    for (int32_t i = 0; i < dstSize; ++i) {
      const double pos = double(i) * ratio;
      const int64_t a = Trunc(pos);
      Tap& p = t[size_t(i)];
      p.a = ClampI32(a, 0, srcSize - 1);
      p.b = std::min(p.a + 1, srcSize - 1);
      p.f = std::clamp<int64_t>(Trunc((pos - double(a)) * double(kOne)), 0, kOne);
    }
    return t;
  };
  const std::vector<Tap> tx = taps(src.width, W);
  const std::vector<Tap> ty = taps(src.height, H);

  std::vector<int32_t> mid(size_t(int64_t(W) * src.height));
  for (int32_t y = 0; y < src.height; ++y) {
    int32_t* m = mid.data() + int64_t(y) * W;
    for (int32_t i = 0; i < W; ++i) {
      const Tap& p = tx[size_t(i)];
      const int64_t v0 = src.Get(p.a, y) ? 255 : 0;
      const int64_t v1 = src.Get(p.b, y) ? 255 : 0;
      m[i] = int32_t((v0 * (kOne - p.f) + v1 * p.f) >> 17);
    }
  }
  TImage8 out(W, H, 1);
  for (int32_t j = 0; j < H; ++j) {
    const Tap& p = ty[size_t(j)];
    const int32_t* q0 = mid.data() + int64_t(p.a) * W;
    const int32_t* q1 = mid.data() + int64_t(p.b) * W;
    uint8_t* d = out.Row(j);
    for (int32_t i = 0; i < W; ++i)
      d[i] = uint8_t(std::clamp<int64_t>((int64_t(q0[i]) * (kOne - p.f) + int64_t(q1[i]) * p.f) >> 17, 0, 255));
  }
  return out;
}

TBitImage Project1Bit(const TBitImage& src, int32_t W, int32_t H, bool blackOnWhite) {
  if (src.Empty() || W <= 0 || H <= 0) return {};
  TBitImage out(W, H, blackOnWhite);
  std::vector<int32_t> c0(static_cast<size_t>(W)), c1(static_cast<size_t>(W));
  for (int32_t k = 0; k < W; ++k) ProjectionWindow(src.width, W, k, c0[size_t(k)], c1[size_t(k)]);
  std::vector<uint8_t> combined(static_cast<size_t>(src.rowBytes));
  TBitPrefix prefix;
  for (int32_t j = 0; j < H; ++j) {
    int32_t r0, r1;
    ProjectionWindow(src.height, H, j, r0, r1);
    // One row that holds, per column, whether the window's rows have any
    // black (AND of the rows: a 0 survives) or any white (OR).
    std::copy(src.Row(r0), src.Row(r0) + src.rowBytes, combined.begin());
    for (int32_t r = r0 + 1; r <= r1; ++r) {
      const uint8_t* s = src.Row(r);
      for (int64_t b = 0; b < src.rowBytes; ++b)
        combined[size_t(b)] = blackOnWhite ? uint8_t(combined[size_t(b)] & s[b]) : uint8_t(combined[size_t(b)] | s[b]);
    }
    prefix.Build(combined.data(), src.rowBytes);
    for (int32_t k = 0; k < W; ++k) {
      const int32_t a = c0[size_t(k)], b = c1[size_t(k)];
      const int32_t white = prefix.Count(a, b);
      if (blackOnWhite) {
        if (white < b - a + 1) out.Set(k, j, false);
      } else if (white > 0) {
        out.Set(k, j, true);
      }
    }
  }
  return out;
}

TBitImage ProjectColor(const TImage8& rgb, int32_t W, int32_t H, bool blackOnWhite) {
  if (rgb.Empty() || rgb.channels != 3 || W <= 0 || H <= 0) return {};
  // BW looks for black pixels: bits set where a pixel is NOT black. WB
  // looks for white pixels: bits set where a pixel IS white.
  TBitImage bits(rgb.width, rgb.height, false);
  for (int32_t y = 0; y < rgb.height; ++y) {
    const uint8_t* s = rgb.Row(y);
    for (int32_t x = 0; x < rgb.width; ++x, s += 3) {
      const bool black = s[0] < 128 && s[1] < 128 && s[2] < 128;
      const bool white = s[0] > 128 && s[1] > 128 && s[2] > 128;
      bits.Set(x, y, blackOnWhite ? !black : white);
    }
  }
  return Project1Bit(bits, W, H, blackOnWhite);
}

bool Resample1Bit(const TBitImage& src, int32_t W, int32_t H, TResampleFilter f, TOXBitmap& D, int32_t threads) {
  if (src.Empty() || W <= 0 || H <= 0) return false;
  if (IsProjectionFilter(f)) return StoreImage(Project1Bit(src, W, H, f == rfProjectBW), D);
  if (IsKernelFilter(f)) return StoreImage(KernelResample(BitsToGrey(src), W, H, f, threads), D, true);
  // rfFastLinear, rfBilinear, rfBicubic (and the filters without a rule of
  // their own, which fall back to the default filter).
  const bool sameSize = W == src.width && H == src.height;
  const bool reducing = W < src.width && H < src.height;
  if (sameSize) return StoreImage(BitsToGrey(src), D, true);
  if (reducing) return StoreImage(BoxAverage1Bit(src, W, H), D, true);
  return StoreImage(Bilinear1Bit(src, W, H), D, true);
}

}  // namespace ox::render_detail
