/*
 * Builds a palette by splitting boxes in a 32 x 32 x 32 histogram. Add files each colour under the
 * cell given by the top five bits of each channel. Build splits the splittable box with the
 * largest squared deviation until enough boxes exist, then writes each box's rounded mean into the
 * palette and its number into every cell it covers. Measure keeps boxes tight around occupied
 * cells, so splits and the splittable test see only real colours. Index returns 0 for every colour
 * until Build has run.
 */
#include "image/median_cut.h"

#include <algorithm>
#include <cmath>

namespace ox {

// One cell per 5-bit r, g, b triple, 32768 in all; every cell starts at palette index 0.
TOXBoxSplitter::TOXBoxSplitter() : fBins(32 * 32 * 32), fCellIndex(32 * 32 * 32, 0) {}

void TOXBoxSplitter::Add(TRGB c) {
  // Example: r 200, g 100, b 7 gives cells 25, 12, 0, so index (25 << 10) | (12 << 5) | 0 = 25984.
  Bin& bin = fBins[size_t(Cell(c))];
  ++bin.count;
  bin.sum[0] += c.r;
  bin.sum[1] += c.g;
  bin.sum[2] += c.b;
  // The running sums let Measure get a box's deviation from its mean without revisiting pixels.
  bin.sumSq += double(c.r) * c.r + double(c.g) * c.g + double(c.b) * c.b;
}

// Shrinks the box to its occupied cells and computes its pixel count and
// total squared deviation from its mean.
void TOXBoxSplitter::Measure(Box& box) const {
  // Bounds start inverted, so the first occupied cell sets both; an empty box keeps its old bounds
  // because the code returns before copying them.
  int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  int64_t count = 0, sum[3] = {0, 0, 0};
  double sumSq = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const Bin& bin = fBins[size_t((r << 10) | (g << 5) | b)];
        if (!bin.count) continue;
        const int at[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], at[c]);
          hi[c] = std::max(hi[c], at[c]);
          sum[c] += bin.sum[c];
        }
        count += bin.count;
        sumSq += bin.sumSq;
      }
  box.count = count;
  if (!count) {
    box.variance = 0;
    return;
  }
  for (int c = 0; c < 3; ++c) {
    box.lo[c] = lo[c];
    box.hi[c] = hi[c];
  }
  const double n = double(count);
  // Total squared deviation is sum of squares minus squared sum over n. Example: red values 0 and
  // 10 give 100 - 100 / 2 = 50, that is 25 + 25.
  box.variance = sumSq - (double(sum[0]) * sum[0] + double(sum[1]) * sum[1] + double(sum[2]) * sum[2]) / n;
}

void TOXBoxSplitter::Build(int32_t colors) {
  // Indices are stored as uint8_t, so at most 256 boxes (0 .. 255) can be told apart.
  colors = std::clamp(colors, 1, 256);
  std::vector<Box> boxes(1);
  boxes[0] = Box{{0, 0, 0}, {31, 31, 31}};
  Measure(boxes[0]);
  while (int32_t(boxes.size()) < colors) {
    // The splittable box with the largest variance.
    int best = -1;
    for (int i = 0; i < int(boxes.size()); ++i) {
      const Box& b = boxes[size_t(i)];
      // A box whose every channel spans one cell cannot be divided, whatever its variance.
      const bool splittable = b.lo[0] < b.hi[0] || b.lo[1] < b.hi[1] || b.lo[2] < b.hi[2];
      if (splittable && b.count > 0 && (best < 0 || b.variance > boxes[size_t(best)].variance)) best = i;
    }
    // No occupied splittable box is left: Build ends with fewer boxes than asked.
    if (best < 0) break;
    Box box = boxes[size_t(best)];
    // Per-channel spread (variance) and projection of the box.
    double spread[3];
    std::vector<int64_t> proj[3];
    for (int c = 0; c < 3; ++c) proj[c].assign(32, 0);
    double mean[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
      for (int g = box.lo[1]; g <= box.hi[1]; ++g)
        for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
          const Bin& bin = fBins[size_t((r << 10) | (g << 5) | b)];
          if (!bin.count) continue;
          const int at[3] = {r, g, b};
          for (int c = 0; c < 3; ++c) {
            proj[c][size_t(at[c])] += bin.count;
            mean[c] += double(at[c]) * bin.count;
            sq[c] += double(at[c]) * at[c] * bin.count;
          }
        }
    // The box is splittable, so at least one channel has lo < hi and axis ends up non-negative.
    int axis = -1;
    for (int c = 0; c < 3; ++c) {
      const double m = mean[c] / double(box.count);
      spread[c] = sq[c] / double(box.count) - m * m;
      if (box.lo[c] < box.hi[c] && (axis < 0 || spread[c] > spread[axis])) axis = c;
    }
    // Weighted median along the axis, kept inside [lo, hi - 1] so that
    // both halves hold cells.
    int64_t acc = 0;
    int cut = box.lo[axis];
    // Stopping at hi - 1 keeps cell hi for the second half. Example: counts 3, 1, 4 on cells 0, 1,
    // 2 (total 8) give acc 3, then 4, which meets half, so cut 1: halves of 4 and 4.
    for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
      acc += proj[axis][size_t(v)];
      cut = v;
      if (acc * 2 >= box.count) break;
    }
    Box a = box, b = box;
    a.hi[axis] = cut;
    b.lo[axis] = cut + 1;
    Measure(a);
    Measure(b);
    // The split box is replaced in place and its other half appended, so each pass adds one box.
    boxes[size_t(best)] = a;
    boxes.push_back(b);
  }
  fPalette.clear();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& box = boxes[i];
    int64_t count = 0, sum[3] = {0, 0, 0};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
      for (int g = box.lo[1]; g <= box.hi[1]; ++g)
        for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
          const size_t cell = size_t((r << 10) | (g << 5) | b);
          // Cells outside every box, trimmed away as empty, keep the index they held before.
          fCellIndex[cell] = uint8_t(i);
          count += fBins[cell].count;
          for (int c = 0; c < 3; ++c) sum[c] += fBins[cell].sum[c];
        }
    // Rounded mean: sum 7 over 2 pixels gives (7 + 1) / 2 = 4; an empty box gives 0.
    auto mean = [&](int c) { return count ? uint8_t((sum[c] + count / 2) / count) : uint8_t(0); };
    fPalette.push_back(TRGB{mean(2), mean(1), mean(0)});
  }
}

}  // namespace ox
