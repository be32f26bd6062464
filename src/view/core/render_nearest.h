// The nearest-pixel path of RenderToTOXBitmap: the 1:1 block copy, row
// reuse, conversion from every pixel format and integer alpha blending.
#pragma once

#include <cstdint>

#include "view/core/render.h"
#include "view/core/render_geometry.h"
#include "view/core/render_tables.h"

namespace ox::render_detail {

struct TNearestRequest {
  TAxisRequest x, y;  // the rectangles as passed (keys of built tables)
  bool enableAlpha = true;
  bool solidBackground = false;
  int32_t transparency = 255;
  double opacity = 1.0;
  bool freeTables = true;
};

// The blend weight for a source alpha value: trunc(min(transparency, alpha)
// x opacity), for every alpha value 0 .. 255.
void BlendWeights(int32_t transparency, double opacity, int32_t weights[256]);

// Moves dst toward src by w / 256, rounding toward minus infinity:
// dst + floor((src - dst) * w * 1024 / 262144).
inline uint8_t BlendChannel(uint8_t dst, uint8_t src, int32_t w) {
  // >> on a negative value is an arithmetic shift (floor) since C++20.
  return uint8_t(int32_t(dst) + (((int32_t(src) - int32_t(dst)) * w * 1024) >> 18));
}

// Draws the region of g from S into D (ox24RGB) by nearest pixel.
void DrawNearest(TOXBitmap& S, TOXBitmap& D, const TRenderGeometry& g, TOXRenderTable& XLUT,
                 TOXRenderTable& YLUT, const TNearestRequest& r);

// The alpha channel of S that blending would use: present, of S's size and
// not fully opaque; null otherwise (an alpha channel of another size is
// ignored rather than read past its end).
TOXBitmap* UsableAlpha(TOXBitmap& S, bool enableAlpha);

// Transparency clamped into 0 .. 255 and opacity into 0 .. 1 (NaN = 1).
int32_t ClampTransparency(int32_t t);
double ClampOpacity(double o);

}  // namespace ox::render_detail
