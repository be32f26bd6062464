/*
 * Colour quantizer over a chain of 2 .. 256 neurons, each holding b, g, r scaled by 16 and an
 * index. Learn visits every pixel once in a scrambled order; Contest picks a winner, and the
 * winner and its chain neighbours are pulled toward the pixel, with strength and radius shrinking
 * about 100 times. UnbiasNet then rounds the neurons to 0 .. 255 and records the palette, and
 * BuildIndex sorts by green and fills a table that lets Index start its search near the answer.
 * Index relies on that table, which only Learn fills.
 */
#include "image/neuquant.h"

#include <algorithm>
#include <cstdlib>

namespace ox {

namespace {

// Candidate steps for the visiting order in Learn.
constexpr int32_t kPrime1 = 499, kPrime2 = 491, kPrime3 = 487, kPrime4 = 503;
constexpr int32_t kCycles = 100;  // learning-rate and radius decrease this many times
// Channels are held times 16, so 0 .. 4080.
constexpr int32_t kNetBiasShift = 4;
constexpr int32_t kIntBiasShift = 16;
constexpr int32_t kIntBias = 1 << kIntBiasShift;
constexpr int32_t kGammaShift = 10;
constexpr int32_t kBetaShift = 10;
// kBeta = 65536 >> 10 = 64 and kBetaGamma = 65536 << 0 = 65536.
constexpr int32_t kBeta = kIntBias >> kBetaShift;
constexpr int32_t kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int32_t kRadiusBiasShift = 6;
// The radius is held in 1/64 units.
constexpr int32_t kRadiusBias = 1 << kRadiusBiasShift;
constexpr int32_t kRadiusDec = 30;
constexpr int32_t kAlphaBiasShift = 10;
constexpr int32_t kInitAlpha = 1 << kAlphaBiasShift;
constexpr int32_t kRadBiasShift = 8;
constexpr int32_t kRadBias = 1 << kRadBiasShift;
constexpr int32_t kAlphaRadBShift = kAlphaBiasShift + kRadBiasShift;
// 1 << 18 = 262144, removing the 1024 alpha scale and the 256 falloff scale from the neighbour
// strengths.
constexpr int32_t kAlphaRadBias = 1 << kAlphaRadBShift;

}  // namespace

TOXNeuQuant::TOXNeuQuant(int32_t colors) : fNetSize(std::clamp(colors, 2, 256)) { InitNet(); }

void TOXNeuQuant::InitNet() {
  fNetwork.assign(size_t(fNetSize), {0, 0, 0, 0});
  fBias.assign(size_t(fNetSize), 0);
  // Every neuron starts with the same frequency, 65536 / n, for example 256 at n = 256.
  fFreq.assign(size_t(fNetSize), kIntBias / fNetSize);
  // Sized to the largest radius Learn uses, n / 8 (at least 1): 32 for 256 colours.
  fRadPower.assign(size_t(std::max(fNetSize >> 3, 1)), 0);
  for (int32_t i = 0; i < fNetSize; ++i) {
    // Neurons start evenly along the grey line: v = i * 4096 / n, so n = 256, i = 128 gives 2048,
    // mid grey at scale 16.
    const int32_t v = (i << (kNetBiasShift + 8)) / fNetSize;
    fNetwork[size_t(i)] = {v, v, v, i};
  }
}

int32_t TOXNeuQuant::Contest(int32_t b, int32_t g, int32_t r) {
  int32_t bestd = INT32_MAX, bestbiasd = INT32_MAX, bestpos = 0, bestbiaspos = 0;
  for (int32_t i = 0; i < fNetSize; ++i) {
    const auto& n = fNetwork[size_t(i)];
    const int32_t dist = std::abs(n[0] - b) + std::abs(n[1] - g) + std::abs(n[2] - r);
    if (dist < bestd) {
      bestd = dist;
      bestpos = i;
    }
    // The winner is chosen by biased distance; bias >> 12 brings the 65536-scaled bias to the
    // 16-scaled colour units.
    const int32_t biasdist = dist - (fBias[size_t(i)] >> (kIntBiasShift - kNetBiasShift));
    if (biasdist < bestbiasd) {
      bestbiasd = biasdist;
      bestbiaspos = i;
    }
    // Every neuron's frequency decays by 1/1024 and its bias grows by that amount times 1024; the
    // nearest neuron then gains 64 frequency and loses 65536 bias, so neurons that rarely come
    // nearest are favoured in later contests.
    const int32_t betafreq = fFreq[size_t(i)] >> kBetaShift;
    fFreq[size_t(i)] -= betafreq;
    fBias[size_t(i)] += betafreq << kGammaShift;
  }
  fFreq[size_t(bestpos)] += kBeta;
  fBias[size_t(bestpos)] -= kBetaGamma;
  return bestbiaspos;
}

void TOXNeuQuant::AlterSingle(int32_t alpha, int32_t i, int32_t b, int32_t g, int32_t r) {
  auto& n = fNetwork[size_t(i)];
  // alpha / 1024 is the fraction moved: at the starting 1024 the neuron lands exactly on the
  // pixel.
  n[0] -= (alpha * (n[0] - b)) / kInitAlpha;
  n[1] -= (alpha * (n[1] - g)) / kInitAlpha;
  n[2] -= (alpha * (n[2] - r)) / kInitAlpha;
}

void TOXNeuQuant::AlterNeighbours(int32_t rad, int32_t i, int32_t b, int32_t g, int32_t r) {
  // lo and hi are exclusive and clamped to the chain ends, so neighbours at distances 1 .. rad - 1
  // on each side are moved, and m never reaches rad.
  const int32_t lo = std::max(i - rad, -1);
  const int32_t hi = std::min(i + rad, fNetSize);
  int32_t j = i + 1, k = i - 1, m = 1;
  while (j < hi || k > lo) {
    const int64_t a = fRadPower[size_t(m++)];
    if (j < hi) {
      auto& p = fNetwork[size_t(j++)];
      // a / 262144 is (alpha / 1024) times (rad² - d²) / rad², so the pull fades from near alpha
      // at distance 1 toward 0 at rad.
      p[0] -= int32_t(a * (p[0] - b) / kAlphaRadBias);
      p[1] -= int32_t(a * (p[1] - g) / kAlphaRadBias);
      p[2] -= int32_t(a * (p[2] - r) / kAlphaRadBias);
    }
    if (k > lo) {
      auto& p = fNetwork[size_t(k--)];
      p[0] -= int32_t(a * (p[0] - b) / kAlphaRadBias);
      p[1] -= int32_t(a * (p[1] - g) / kAlphaRadBias);
      p[2] -= int32_t(a * (p[2] - r) / kAlphaRadBias);
    }
  }
}

void TOXNeuQuant::Learn(const std::vector<TRGB>& pixels, int32_t sampleFactor) {
  const int64_t count = int64_t(pixels.size());
  if (count > 0) {
    // Decay divisor: 30 for a factor of 1, 33 for 10, so larger factors shrink alpha more slowly.
    const int32_t alphadec = 30 + (std::max(sampleFactor, 1) - 1) / 3;
    // Pixels between decay steps, about count / 100 and at least 1.
    const int64_t delta = std::max<int64_t>(count / kCycles, 1);
    int32_t alpha = kInitAlpha;
    // Starts at n / 8 cells in 1/64 units: 32 * 64 = 2048 for 256 colours.
    int32_t radius = (fNetSize >> 3) * kRadiusBias;
    const int32_t maxRad = int32_t(fRadPower.size());
    auto setRadPower = [&](int32_t rad) {
      for (int32_t j = 0; j < rad; ++j)
        fRadPower[size_t(j)] = alpha * (((rad * rad - j * j) * kRadBias) / (rad * rad));
    };
    auto radiusOf = [&](int32_t rr) {
      const int32_t rad = std::min(rr >> kRadiusBiasShift, maxRad);
      // A radius of 0 or 1 moves no neighbours; the cap keeps indices inside fRadPower.
      return rad <= 1 ? 0 : rad;
    };
    int32_t rad = radiusOf(radius);
    setRadPower(rad);
    // A step that is prime to the pixel count visits every pixel once.
    int64_t step = kPrime4;
    // The first prime not dividing count is prime to it; 503 is used when all three others divide
    // count.
    if (count % kPrime1 != 0)
      step = kPrime1;
    else if (count % kPrime2 != 0)
      step = kPrime2;
    else if (count % kPrime3 != 0)
      step = kPrime3;
    // Reducing keeps step below count, so one subtraction wraps pos. Example: count 10 gives step
    // 9 and visits 0, 9, 8, ... 1; count 1 gives 0, hence step 1.
    step %= count;
    if (step == 0) step = 1;
    int64_t pos = 0;
    for (int64_t i = 1; i <= count; ++i) {
      const TRGB& px = pixels[size_t(pos)];
      const int32_t b = px.b << kNetBiasShift, g = px.g << kNetBiasShift, r = px.r << kNetBiasShift;
      const int32_t j = Contest(b, g, r);
      AlterSingle(alpha, j, b, g, r);
      if (rad) AlterNeighbours(rad, j, b, g, r);
      pos += step;
      if (pos >= count) pos -= count;
      if (i % delta == 0) {
        // Each round alpha loses 1/alphadec: 1024 becomes 990 with divisor 30.
        alpha -= alpha / alphadec;
        radius -= radius / kRadiusDec;
        rad = radiusOf(radius);
        setRadPower(rad);
      }
    }
  }
  // With no pixels the palette is the initial grey ramp.
  UnbiasNet();
  BuildIndex();
}

void TOXNeuQuant::UnbiasNet() {
  fColors.assign(size_t(fNetSize), TRGB{0, 0, 0});
  for (int32_t i = 0; i < fNetSize; ++i) {
    auto& n = fNetwork[size_t(i)];
    for (int c = 0; c < 3; ++c)
      n[size_t(c)] = std::clamp((n[size_t(c)] + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255);
    // Restoring the index lets entries keep naming their fColors slot after BuildIndex reorders
    // them.
    n[3] = i;
    fColors[size_t(i)] = TRGB{uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2])};
  }
}

// Sorts the network by green and indexes the first entry of each green
// value, so that the search can start near the answer.
void TOXNeuQuant::BuildIndex() {
  int32_t previouscol = 0, startpos = 0;
  const int32_t maxnetpos = fNetSize - 1;
  for (int32_t i = 0; i < fNetSize; ++i) {
    int32_t smallpos = i, smallval = fNetwork[size_t(i)][1];
    for (int32_t j = i + 1; j < fNetSize; ++j)
      if (fNetwork[size_t(j)][1] < smallval) {
        smallpos = j;
        smallval = fNetwork[size_t(j)][1];
      }
    // Selection sort by green, at most 256 entries.
    if (i != smallpos) std::swap(fNetwork[size_t(i)], fNetwork[size_t(smallpos)]);
    if (smallval != previouscol) {
      // Green value previouscol maps to the midpoint of its run; greens absent from the network
      // map to the first neuron with a larger green, and greens above the last one to the last
      // position.
      fNetIndex[previouscol] = (startpos + i) >> 1;
      for (int32_t j = previouscol + 1; j < smallval; ++j) fNetIndex[j] = i;
      previouscol = smallval;
      startpos = i;
    }
  }
  fNetIndex[previouscol] = (startpos + maxnetpos) >> 1;
  for (int32_t j = previouscol + 1; j < 256; ++j) fNetIndex[j] = maxnetpos;
}

TRGB TOXNeuQuant::Color(int32_t i) const {
  // Out-of-range indices give black.
  return i >= 0 && i < int32_t(fColors.size()) ? fColors[size_t(i)] : TRGB{0, 0, 0};
}

int32_t TOXNeuQuant::Index(TRGB c) const {
  const int32_t b = c.b, g = c.g, r = c.r;
  // 1000 exceeds the largest possible distance, 3 * 255 = 765, so the first neuron examined always
  // sets best.
  int32_t bestd = 1000, best = 0;
  int32_t i = fNetIndex[g], j = i - 1;
  while (i < fNetSize || j >= 0) {
    if (i < fNetSize) {
      const auto& p = fNetwork[size_t(i)];
      int32_t dist = p[1] - g;
      // Entries are sorted by green, so once the green difference alone reaches bestd no further
      // entry in this direction can be closer.
      if (dist >= bestd) {
        i = fNetSize;
      } else {
        ++i;
        dist = std::abs(dist) + std::abs(p[0] - b);
        if (dist < bestd) {
          dist += std::abs(p[2] - r);
          if (dist < bestd) {
            bestd = dist;
            // p[3] is the neuron's palette index, the one Color uses.
            best = p[3];
          }
        }
      }
    }
    if (j >= 0) {
      const auto& p = fNetwork[size_t(j)];
      int32_t dist = g - p[1];
      if (dist >= bestd) {
        j = -1;
      } else {
        --j;
        dist = std::abs(dist) + std::abs(p[0] - b);
        if (dist < bestd) {
          dist += std::abs(p[2] - r);
          if (dist < bestd) {
            bestd = dist;
            best = p[3];
          }
        }
      }
    }
  }
  return best;
}

}  // namespace ox
