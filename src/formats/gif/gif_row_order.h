// The order in which a GIF frame's rows arrive: top to bottom, or for an
// interlaced frame in four passes (every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1).
#pragma once

#include <cstdint>

namespace ox {

class TGIFRowOrder {
 public:
  TGIFRowOrder(int32_t Height, bool Interlaced) : fHeight(Height), fInterlaced(Interlaced) {
    if (fInterlaced) SkipEmptyPasses();
  }

  // The row that receives the next pixels; Height or more once every row
  // has had its turn (pixels beyond that are dropped).
  int32_t Row() const { return fRow; }
  bool Done() const { return fRow >= fHeight; }

  void Next() {
    if (Done()) return;
    if (!fInterlaced) {
      ++fRow;
      return;
    }
    fRow += kStep[fPass];
    SkipEmptyPasses();
  }

 private:
  // Moves on to the first row of the next pass whose start lies inside the
  // frame; after the fourth pass the order ends.
  void SkipEmptyPasses() {
    while (fRow >= fHeight && fPass < 3) {
      ++fPass;
      fRow = kStart[fPass];
    }
  }

  static constexpr int32_t kStart[4] = {0, 4, 2, 1};
  static constexpr int32_t kStep[4] = {8, 8, 4, 2};
  int32_t fHeight;
  bool fInterlaced;
  int32_t fPass = 0;
  int32_t fRow = 0;
};

}  // namespace ox
