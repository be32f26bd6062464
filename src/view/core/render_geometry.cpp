#include "view/core/render_geometry.h"

#include <algorithm>

#include "view/core/render_math.h"

namespace ox::render_detail {

namespace {

// One axis of the clipping: position and size in the destination (limit
// dsize) and in the source (limit ssize), all in 64 bits so that no sum
// overflows.
struct Axis {
  int64_t dst, ddst, src, dsrc;
};

bool ClipAxis(Axis& a, int64_t dsize, int64_t ssize) {
  const double ratio = double(a.dsrc) / double(a.ddst);
  if (a.dst < 0) {
    // The part left of (above) the bitmap is dropped and the source starts
    // as far in as that part covered.
    const int64_t cut = RoundHalfEven(double(-a.dst) * ratio);
    a.src += cut;
    a.dsrc -= cut;
    a.ddst += a.dst;
    a.dst = 0;
  }
  if (a.dst + a.ddst > dsize) {
    const int64_t over = a.dst + a.ddst - dsize;
    a.ddst -= over;
    a.dsrc -= Trunc(double(over) * ratio);
  }
  // Every coordinate into its bitmap; the source rectangle also must end
  // inside the source, or rows past its end would be read.
  a.dst = std::clamp<int64_t>(a.dst, 0, dsize - 1);
  a.ddst = std::clamp<int64_t>(a.ddst, 0, dsize - a.dst);
  a.src = std::clamp<int64_t>(a.src, 0, ssize - 1);
  a.dsrc = std::clamp<int64_t>(a.dsrc, 0, ssize - a.src);
  return a.ddst > 0 && a.dsrc > 0;
}

}  // namespace

TRenderGeometry ClipRender(int32_t dw, int32_t dh, int32_t sw, int32_t sh, const TRect* UpdRect, int32_t xDst,
                           int32_t yDst, int32_t dxDst, int32_t dyDst, int32_t xSrc, int32_t ySrc, int32_t dxSrc,
                           int32_t dySrc) {
  TRenderGeometry g;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return g;
  // Negative sizes are as empty as zero ones.
  if (dxDst <= 0 || dyDst <= 0 || dxSrc <= 0 || dySrc <= 0) return g;
  if (xDst >= dw || yDst >= dh) return g;

  Axis ax{xDst, dxDst, xSrc, dxSrc};
  Axis ay{yDst, dyDst, ySrc, dySrc};
  if (!ClipAxis(ax, dw, sw) || !ClipAxis(ay, dh, sh)) return g;

  g.xDst = int32_t(ax.dst);
  g.dxDst = int32_t(ax.ddst);
  g.xSrc = int32_t(ax.src);
  g.dxSrc = int32_t(ax.dsrc);
  g.yDst = int32_t(ay.dst);
  g.dyDst = int32_t(ay.ddst);
  g.ySrc = int32_t(ay.src);
  g.dySrc = int32_t(ay.dsrc);

  int64_t x0 = g.xDst, x1 = int64_t(g.xDst) + g.dxDst - 1;
  int64_t y0 = g.yDst, y1 = int64_t(g.yDst) + g.dyDst - 1;
  if (UpdRect) {
    x0 = std::max<int64_t>(x0, UpdRect->Left);
    x1 = std::min<int64_t>(x1, UpdRect->Right);
    y0 = std::max<int64_t>(y0, UpdRect->Top);
    y1 = std::min<int64_t>(y1, UpdRect->Bottom);
  }
  if (x1 < x0 || y1 < y0) {
    g.x0 = 0;
    g.x1 = -1;
    return g;
  }
  g.x0 = int32_t(x0);
  g.x1 = int32_t(x1);
  g.y0 = int32_t(y0);
  g.y1 = int32_t(y1);
  g.xStep = Trunc(double(g.dxSrc) / double(g.dxDst) * 16384.0);
  g.yStep = Trunc(double(g.dySrc) / double(g.dyDst) * 16384.0);
  return g;
}

}  // namespace ox::render_detail
