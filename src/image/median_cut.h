// Box-splitting colour quantizer over a 32 x 32 x 32 colour histogram:
// starting from one box around all colours, the box with the largest
// colour variance is split (along its widest-spread channel, at the
// weighted median) until there are as many boxes as colours wanted. Each
// box's palette colour is the mean of the pixels in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/types.h"

namespace ox {

class TOXBoxSplitter {
 public:
  TOXBoxSplitter();
  void Add(TRGB c);
  // Builds at most `colors` boxes (1 .. 256); fewer when the histogram has
  // fewer occupied cells.
  void Build(int32_t colors);
  int32_t Colors() const { return int32_t(fPalette.size()); }
  TRGB Color(int32_t i) const { return fPalette[size_t(i)]; }
  // The palette index of the box holding c.
  int32_t Index(TRGB c) const { return fCellIndex[Cell(c)]; }

 private:
  struct Box {
    int lo[3], hi[3];  // inclusive cell ranges for r, g, b
    int64_t count = 0;
    double variance = 0;
  };
  static int Cell(TRGB c) { return ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3); }
  void Measure(Box& box) const;

  struct Bin {
    int64_t count = 0;
    int64_t sum[3] = {0, 0, 0};
    double sumSq = 0;
  };
  std::vector<Bin> fBins;
  std::vector<uint8_t> fCellIndex;
  std::vector<TRGB> fPalette;
};

}  // namespace ox
