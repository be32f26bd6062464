// The clipping step of RenderToTOXBitmap: the destination rectangle is cut
// to the destination bitmap (moving the source rectangle proportionally),
// every coordinate is clamped into its bitmap, and the drawn region (first
// and last destination column and row) is taken from the update rectangle.
#pragma once

#include <cstdint>

#include "image/types.h"

namespace ox::render_detail {

struct TRenderGeometry {
  // Clipped rectangles: destination inside D, source inside S.
  int32_t xDst = 0, yDst = 0, dxDst = 0, dyDst = 0;
  int32_t xSrc = 0, ySrc = 0, dxSrc = 0, dySrc = 0;
  // Drawn region, inclusive, inside the clipped destination rectangle.
  int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  // Steps in 1/16384 units (16384 = one source pixel per destination pixel).
  int64_t xStep = 0, yStep = 0;

  bool Empty() const { return dxDst <= 0 || dyDst <= 0 || dxSrc <= 0 || dySrc <= 0 || x1 < x0 || y1 < y0; }
};

// Clips the rectangles to the bitmaps (destination dw x dh, source sw x sh)
// and intersects the drawn region with UpdRect (edges included; null =
// everything). Returns an empty geometry when nothing is to be drawn.
TRenderGeometry ClipRender(int32_t dw, int32_t dh, int32_t sw, int32_t sh, const TRect* UpdRect, int32_t xDst,
                           int32_t yDst, int32_t dxDst, int32_t dyDst, int32_t xSrc, int32_t ySrc, int32_t dxSrc,
                           int32_t dySrc);

}  // namespace ox::render_detail
