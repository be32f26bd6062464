// Dithered reductions to one bit: the 8 x 8 ordered dither and
// Floyd-Steinberg error diffusion.
#include <vector>

#include "image/bilevel.h"
#include "image/bilevel_common.h"
#include "image/bitmap.h"

namespace ox {

using namespace bilevel_detail;

// Thresholds 0 .. 63, indexed [x & 7][y & 7] and compared with grey / 4; a pixel turns white when
// its threshold is below that value.
const uint8_t kOrderedDitherMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

void OrderedToBilevel(TOXBitmap& Source, TOXBitmap& Dest, bool nearWhiteIsWhite) {
  if (!PrepareBilevel(Source, Dest)) return;
  TOXGreyRowReader reader(Source);
  const int32_t w = Source.Width(), h = Source.Height();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* grey = reader.Row(y);
    const TRGB* color = reader.LastColorRow();
    uint8_t* d = ClearedRow(Dest, y);
    if (!grey || !d) continue;
    for (int32_t x = 0; x < w; ++x) {
      int32_t g = grey[x] / 4;
      // Grey 255 gives g = 63, which still loses to the cell holding 63 and leaves one black dot
      // in each 8 x 8 tile; g = 64 beats every threshold.
      if (nearWhiteIsWhite && color && color[x].r > 250 && color[x].g > 250 && color[x].b > 250) g = 64;
      if (kOrderedDitherMatrix[x & 7][y & 7] < g) StoreBit(d, x, true);
    }
  }
  Dest.SetFull(false);
}

void ErrorDiffusionToBilevel(TOXBitmap& Source, TOXBitmap& Dest) {
  if (!PrepareBilevel(Source, Dest)) return;
  TOXGreyRowReader reader(Source);
  const int32_t w = Source.Width(), h = Source.Height();
  // Errors in sixteenths, for this row and the next; one guard cell on each
  // side so that the edges need no tests.
  std::vector<int32_t> cur(size_t(w) + 2, 0), next(size_t(w) + 2, 0);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* grey = reader.Row(y);
    uint8_t* d = ClearedRow(Dest, y);
    std::fill(next.begin(), next.end(), 0);
    if (grey && d) {
      for (int32_t x = 0; x < w; ++x) {
        // cur[x + 1] holds pixel x's error; the weights 7, 3, 5 and 1 sum to 16. Example: grey 100
        // with no error stays black, err = 100, and the right neighbour gains 700, which adds 43
        // to its value.
        const int32_t v = grey[x] + cur[size_t(x) + 1] / 16;
        const bool white = v >= 128;
        if (white) StoreBit(d, x, true);
        const int32_t err = v - (white ? 255 : 0);
        cur[size_t(x) + 2] += err * 7;
        next[size_t(x)] += err * 3;
        next[size_t(x) + 1] += err * 5;
        next[size_t(x) + 2] += err * 1;
      }
    }
    // next is cleared at the start of each row, so a skipped row passes no error on.
    cur.swap(next);
  }
  Dest.SetFull(false);
}

}  // namespace ox
