/*
 * Sets the viewport's zoom and computes the fitting and automatic zoom values. The Store functions
 * write a zoom together with its cached zoom/100 and 100/zoom factors. The SetZoomNoUpdate
 * functions also move the origin, so that the image point under the viewport centre stays under
 * it, and then clamp that origin. They do not recompute the render rectangle.
 */
#include "view/core/zoom.h"

#include <algorithm>

#include "view/core/view_math.h"
#include "view/core/viewport.h"

namespace ox {

void TOXViewport::StoreZoomX(double v) {
  if (!(v > 0)) return;
  fZoomX = v;
  fZoomXD = v / 100.0;
  fZoomXI = 100.0 / v;
}

void TOXViewport::StoreZoomY(double v) {
  if (!(v > 0)) return;
  fZoomY = v;
  fZoomYD = v / 100.0;
  fZoomYI = 100.0 / v;
}

namespace {

// The origin that keeps the image point at the viewport centre.
int32_t CentredOrigin(int32_t viewportSize, int32_t view, int32_t offset, double oldZoom, double newZoom) {
  const int64_t h = viewportSize / 2;
  // b is the unzoomed image coordinate under the centre, with the offset of a centred small image
  // removed. Example: viewport 400, view 100, offset 0, zoom 100 to 200: h = 200, b = 300, new
  // origin trunc(600 - 200) = 400.
  const int64_t b = RoundHalfEven(double(h + view - offset) * 100.0 / oldZoom);
  return ClampToInt32(Trunc(double(b) * newZoom / 100.0 - double(h)));
}

}  // namespace

void TOXViewport::SetZoomNoUpdate(double v) {
  if (!(v > 0)) return;
  // Both origins must come from the old zoom, so they are computed before StoreZoomX/Y overwrite
  // it.
  const int32_t x = CentredOrigin(fViewportWidth, fViewX, fOffsetX, fZoomX, v);
  const int32_t y = CentredOrigin(fViewportHeight, fViewY, fOffsetY, fZoomY, v);
  StoreZoomX(v);
  StoreZoomY(v);
  fViewX = ClampX(x);
  fViewY = ClampY(y);
}

void TOXViewport::SetZoomNoUpdateX(double v) {
  if (!(v > 0)) return;
  const int32_t x = CentredOrigin(fViewportWidth, fViewX, fOffsetX, fZoomX, v);
  StoreZoomX(v);
  fViewX = ClampX(x);
  fViewY = ClampY(fViewY);
}

void TOXViewport::SetZoomNoUpdateY(double v) {
  if (!(v > 0)) return;
  const int32_t y = CentredOrigin(fViewportHeight, fViewY, fOffsetY, fZoomY, v);
  StoreZoomY(v);
  fViewX = ClampX(fViewX);
  fViewY = ClampY(y);
}

void IdealZoomXY(int32_t availWidth, int32_t availHeight, int32_t imageWidth, int32_t imageHeight, double& x,
                 double& y) {
  if (imageWidth <= 0 || imageHeight <= 0) {
    x = y = 0;
    return;
  }
  // Example: 800 available pixels for a 400-pixel image gives 800 / 4 = 200 percent.
  x = double(availWidth) / (double(imageWidth) / 100.0);
  y = double(availHeight) / (double(imageHeight) / 100.0);
}

double AutoZoomValue(int32_t availWidth, int32_t availHeight, int32_t imageWidth, int32_t imageHeight,
                     bool allowShrink, bool allowStretch, double ideal) {
  // Images under 2 pixels on either axis keep 100, so no division by an empty image occurs.
  if (availWidth < 1 || availHeight < 1 || imageWidth < 2 || imageHeight < 2) return 100;
  // Example: an 800×300 image in 400×400: 2 > 0.75, so width decides; 800 > 400, so the image
  // shrinks to `ideal` if allowed.
  const bool widthDecides = double(imageWidth) / availWidth > double(imageHeight) / availHeight;
  const int32_t image = widthDecides ? imageWidth : imageHeight;
  const int32_t avail = widthDecides ? availWidth : availHeight;
  if (image > avail) return allowShrink ? ideal : 100;
  return allowStretch ? ideal : 100;
}

}  // namespace ox
