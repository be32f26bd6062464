// Threshold reduction to one bit: a fixed threshold, the grey of the mean
// colour (-1) or the maximum-entropy threshold (-2).
#include <array>
#include <cmath>

#include "image/bilevel.h"
#include "image/bilevel_common.h"
#include "image/bitmap.h"
#include "image/conversion_rows.h"
#include "image/grey.h"

namespace ox {

using namespace bilevel_detail;

namespace {

// Mean colour as the average of the row means (each an integer division),
// so that the sums stay small even for very large images.
int32_t MeanGrey(TOXBitmap& Source, const TOXGreyCoefs& coefs) {
  TOXRGBRowReader reader(Source);
  const int32_t w = reader.Width(), h = reader.Height();
  int64_t sum[3] = {0, 0, 0};
  for (int32_t y = 0; y < h; ++y) {
    const TRGB* row = reader.Row(y);
    if (!row) return Gray8(coefs, 128, 128, 128);
    int64_t r = 0, g = 0, b = 0;
    for (int32_t x = 0; x < w; ++x) {
      r += row[x].r;
      g += row[x].g;
      b += row[x].b;
    }
    sum[0] += r / w;
    sum[1] += g / w;
    sum[2] += b / w;
  }
  return Gray8(coefs, int32_t(sum[0] / h), int32_t(sum[1] / h), int32_t(sum[2] / h));
}

int32_t EntropyGrey(TOXBitmap& Source, const TOXGreyCoefs& coefs) {
  std::array<int64_t, 256> hist{};
  TOXRGBRowReader reader(Source);
  for (int32_t y = 0; y < reader.Height(); ++y) {
    const TRGB* row = reader.Row(y);
    if (!row) continue;
    for (int32_t x = 0; x < reader.Width(); ++x) ++hist[Gray8(coefs, row[x])];
  }
  return MaxEntropyThreshold(hist);
}

// Entropy of the normalised class holding bins [from, to).
double ClassEntropy(const std::array<double, 256>& p, int from, int to, double mass) {
  double e = 0;
  for (int i = from; i < to; ++i)
    if (p[i] > 0) {
      const double q = p[i] / mass;
      e -= q * std::log(q);
    }
  return e;
}

}  // namespace

int32_t MaxEntropyThreshold(const std::array<int64_t, 256>& histogram) {
  int64_t total = 0;
  for (int64_t v : histogram) total += v;
  if (total <= 0) return 128;
  std::array<double, 256> p{};
  for (int i = 0; i < 256; ++i) p[i] = double(histogram[i]) / double(total);
  int32_t best = -1;
  double bestEntropy = 0;
  int64_t countBelow = 0;  // pixels with grey < t
  for (int t = 1; t < 256; ++t) {
    countBelow += histogram[t - 1];
    const double below = double(countBelow) / double(total);
    // Both classes must hold pixels for their entropies to mean anything.
    if (countBelow == 0 || countBelow == total) continue;
    const double above = double(total - countBelow) / double(total);
    const double e = ClassEntropy(p, 0, t, below) + ClassEntropy(p, t, 256, above);
    if (best < 0 || e > bestEntropy) {
      best = t;
      bestEntropy = e;
    }
  }
  if (best >= 0) return best;
  // Only one grey occurs: it is the threshold, so the image stays uniform
  // (white), as with the mean threshold.
  for (int i = 0; i < 256; ++i)
    if (histogram[i] > 0) return i;
  return 128;
}

void ThresholdToBilevel(TOXBitmap& Source, TOXBitmap& Dest, int32_t Threshold) {
  if (!PrepareBilevel(Source, Dest)) return;
  const TOXGreyCoefs coefs = CurrentGreyCoefs();
  int32_t t = Threshold;
  if (t == kThresholdMean)
    t = MeanGrey(Source, coefs);
  else if (t == kThresholdMaxEntropy)
    t = EntropyGrey(Source, coefs);
  TOXRGBRowReader reader(Source);
  for (int32_t y = 0; y < reader.Height(); ++y) {
    const TRGB* row = reader.Row(y);
    uint8_t* d = ClearedRow(Dest, y);
    if (!row || !d) continue;
    for (int32_t x = 0; x < reader.Width(); ++x)
      if (Gray8(coefs, row[x]) >= t) StoreBit(d, x, true);
  }
  Dest.SetFull(false);
}

}  // namespace ox
