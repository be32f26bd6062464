#include <algorithm>
#include <vector>

#include "image/bitmap.h"
#include "view/core/render.h"

namespace ox {

namespace {

// Whether (x, y) lies on a line of the hatch pattern: an 8-pixel grid
// anchored at the buffer's top-left corner.
bool OnHatch(TOXBackgroundStyle s, int32_t x, int32_t y) {
  const bool h = (y & 7) == 0;
  const bool v = (x & 7) == 0;
  const bool f = ((x - y) & 7) == 0;  // falling: top left to bottom right
  const bool b = ((x + y) & 7) == 0;  // rising: bottom left to top right
  switch (s) {
    case oxbsHorizontal:
      return h;
    case oxbsVertical:
      return v;
    case oxbsFDiagonal:
      return f;
    case oxbsBDiagonal:
      return b;
    case oxbsCross:
      return h || v;
    case oxbsDiagCross:
      return f || b;
    default:
      return false;
  }
}

}  // namespace

void FillBackground(TOXBitmap& ABitmap, const TRect* Clip, TOXBackgroundStyle Style, TColor Background,
                    TColor HatchBackColor) {
  if (ABitmap.PixelFormat() != ox24RGB || ABitmap.Width() <= 0 || ABitmap.Height() <= 0) return;
  int32_t x0 = 0, y0 = 0, x1 = ABitmap.Width(), y1 = ABitmap.Height();  // x1, y1 excluded
  if (Clip) {
    x0 = std::max(x0, Clip->Left);
    y0 = std::max(y0, Clip->Top);
    x1 = std::min(x1, Clip->Right);
    y1 = std::min(y1, Clip->Bottom);
  }
  if (x1 <= x0 || y1 <= y0) return;
  const int32_t n = x1 - x0;
  const TRGB fore = TColor2TRGB(Background);
  const TRGB back = TColor2TRGB(HatchBackColor);
  std::vector<TRGB> line(size_t(n), fore);
  const bool hatch = IsHatchBackground(Style);
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* d = ABitmap.ScanLine(y);
    if (!d) continue;
    if (hatch)
      for (int32_t i = 0; i < n; ++i) line[size_t(i)] = OnHatch(Style, x0 + i, y) ? fore : back;
    std::copy(line.begin(), line.end(), reinterpret_cast<TRGB*>(d + int64_t(x0) * 3));
  }
  ABitmap.Changed();
}

}  // namespace ox
