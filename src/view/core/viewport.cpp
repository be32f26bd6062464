#include "view/core/viewport.h"

#include <algorithm>
#include <cstddef>

#include "view/core/view_math.h"

namespace ox {

namespace {

int32_t ZoomedSize(int32_t imageSize, double zoom) {
  return int32_t(std::clamp<int64_t>(RoundHalfEven(double(imageSize) * zoom / 100.0), 0, kMaxZoomedSize));
}

int64_t TruncZoomed(int64_t imageSize, double zoom) {
  return std::clamp<int64_t>(Trunc(double(imageSize) * zoom / 100.0), 0, kMaxZoomedSize);
}

// The render rectangle along one axis.
struct AxisRender {
  int32_t srcStart = 0, srcSize = 0, dstSize = 0;
};

AxisRender ComputeAxis(int32_t imageSize, int32_t zoomed, int32_t snapped, int32_t extent, double zoom) {
  AxisRender r;
  if (zoomed != 0) {
    const double ratio = double(imageSize) / double(zoomed);
    r.srcStart = ClampToInt32(RoundHalfEven(double(snapped) * ratio));
    r.srcSize = ClampToInt32(RoundHalfEven(ratio * double(extent)));
    if (int64_t(r.srcStart) + r.srcSize > imageSize) r.srcSize -= 1;
    // An origin beyond the image (not reachable through the setters) must
    // still not describe pixels outside it.
    r.srcStart = std::clamp(r.srcStart, 0, std::max(imageSize, 0));
    r.srcSize = std::clamp(r.srcSize, 0, std::max(imageSize - r.srcStart, 0));
  }
  if (zoom > 100) {
    r.dstSize = ClampToInt32(Trunc(double(r.srcSize) * zoom / 100.0));
    if (r.dstSize < extent && int64_t(r.srcStart) + r.srcSize + 1 <= imageSize) {
      r.srcSize += 1;
      r.dstSize = ClampToInt32(Trunc(double(r.srcSize) * zoom / 100.0));
    }
  } else {
    r.dstSize = extent;
  }
  return r;
}

}  // namespace

void TOXViewport::SetImageSize(int32_t w, int32_t h) {
  fImageWidth = std::max(w, 0);
  fImageHeight = std::max(h, 0);
}

void TOXViewport::SetViewportSize(int32_t w, int32_t h) {
  fViewportWidth = std::max(w, 0);
  fViewportHeight = std::max(h, 0);
}

void TOXViewport::SetBareSize(int32_t w, int32_t h) {
  fBareWidth = std::max(w, 0);
  fBareHeight = std::max(h, 0);
}

void TOXViewport::ComputeOffsets() {
  fZoomedWidth = ZoomedSize(fImageWidth, fZoomX);
  fZoomedHeight = ZoomedSize(fImageHeight, fZoomY);
  fExtentX = std::min(fZoomedWidth, fViewportWidth);
  fExtentY = std::min(fZoomedHeight, fViewportHeight);
  // The image rectangle's position (layer 0 at 0, 0) would be subtracted.
  switch (fHAlign) {
    case oxhCenter: fOffsetX = fExtentX < fViewportWidth ? (fViewportWidth - fExtentX) / 2 : 0; break;
    case oxhLeft: fOffsetX = 0; break;
    case oxhRight: fOffsetX = fExtentX < fViewportWidth ? fViewportWidth - fZoomedWidth : 0; break;
  }
  switch (fVAlign) {
    case oxvCenter: fOffsetY = fExtentY < fViewportHeight ? (fViewportHeight - fExtentY) / 2 : 0; break;
    case oxvTop: fOffsetY = 0; break;
    case oxvBottom: fOffsetY = fExtentY < fViewportHeight ? fViewportHeight - fZoomedHeight : 0; break;
  }
}

void TOXViewport::GetMaxViewXY(int32_t& mx, int32_t& my) const {
  int64_t a = TruncZoomed(fImageWidth, fZoomX);
  int64_t b = TruncZoomed(fImageHeight, fZoomY);
  // Beyond a 10-pixel overflow the image is scrollable one pixel further.
  if (fZoomX != fZoomY) {
    if (a > int64_t(fViewportWidth) + 10) a = TruncZoomed(int64_t(fImageWidth) + 1, fZoomX);
    if (b > int64_t(fViewportHeight) + 10) b = TruncZoomed(int64_t(fImageHeight) + 1, fZoomY);
  } else if ((a > int64_t(fViewportWidth) + 10 || b > int64_t(fViewportHeight) + 10) && fScrollBars != ssNone) {
    a = TruncZoomed(int64_t(fImageWidth) + 1, fZoomX);
    b = TruncZoomed(int64_t(fImageHeight) + 1, fZoomY);
  }
  mx = my = 0;
  // An image without width or height is never scrollable (the extra pixel
  // must not make a 0-pixel axis count).
  if (fImageWidth == 0 || fImageHeight == 0 || a < 1 || b < 1) return;
  int64_t x = a - fViewportWidth;
  int64_t y = b - fViewportHeight;
  // An overflow of less than one image pixel is not worth scrolling. This
  // is judged from the overflow alone, whatever the current origin.
  if (x < 0 || Trunc(double(x) * 100.0 / fZoomX) == 0) x = 0;
  if (y < 0 || Trunc(double(y) * 100.0 / fZoomY) == 0) y = 0;
  // An image that fits the window once its scroll bars are gone needs none;
  // otherwise what overflows the viewport stays reachable.
  if (a <= fBareWidth && b <= fBareHeight) x = y = 0;
  mx = ClampToInt32(x);
  my = ClampToInt32(y);
}

int32_t TOXViewport::ClampX(int32_t x) const {
  int32_t mx, my;
  GetMaxViewXY(mx, my);
  return std::clamp(x, 0, mx);
}

int32_t TOXViewport::ClampY(int32_t y) const {
  int32_t mx, my;
  GetMaxViewXY(mx, my);
  return std::clamp(y, 0, my);
}

void TOXViewport::FreeTables() {
  fXTables.Free();
  fYTables.Free();
  fXTables = TOXAxisTables();
  fYTables = TOXAxisTables();
}

void TOXViewport::UpdateRenderRect() {
  ComputeOffsets();
  // The tables' mapping depends only on zoom and image size; their length on
  // the destination size. Two rounds settle the destination size.
  for (int round = 0; round < 3; ++round) {
    fSnappedX = fXTables.SnappedOrigin(fViewX);
    fSnappedY = fYTables.SnappedOrigin(fViewY);
    const AxisRender rx = ComputeAxis(fImageWidth, fZoomedWidth, fSnappedX, fExtentX, fZoomX);
    const AxisRender ry = ComputeAxis(fImageHeight, fZoomedHeight, fSnappedY, fExtentY, fZoomY);
    fSrcLeft = rx.srcStart;
    fSrcWidth = rx.srcSize;
    fDstWidth = rx.dstSize;
    fSrcTop = ry.srcStart;
    fSrcHeight = ry.srcSize;
    fDstHeight = ry.dstSize;
    const bool rebuiltX = fXTables.Ensure(fZoomX, fZoomedWidth, fDstWidth, fImageWidth);
    const bool rebuiltY = fYTables.Ensure(fZoomY, fZoomedHeight, fDstHeight, fImageHeight);
    if (!rebuiltX && !rebuiltY) break;
  }
  fXTables.SetWindows(fSnappedX, fSrcLeft);
  fYTables.SetWindows(fSnappedY, fSrcTop);
}

namespace {

int32_t Scr2Bmp(const TOXAxisTables& t, int32_t v, int32_t offset, double zoom, int32_t srcStart) {
  const int64_t d = int64_t(v) - offset;
  if (t.InScrWindow(d)) return t.ScrAt(d);
  return ClampToInt32(Trunc(double(d) * 100.0 / zoom + srcStart));
}

// The image-to-screen table holds absolute zoomed coordinates: the screen
// column of image column v is its entry minus the snapped origin. (Reading
// it through a window that restarts at the first visible column would only
// be right for whole-number zoom factors.)
int32_t Bmp2Scr(const TOXAxisTables& t, int32_t v, int32_t offset, double zoom, int32_t snapped) {
  if (t.Present() && v >= 0 && std::size_t(v) < t.BmpToScr().size())
    return ClampToInt32(int64_t(offset) + t.BmpToScr()[std::size_t(v)] - snapped);
  const double shift = double(RoundHalfEven(-double(snapped) * 100.0 / zoom));
  return ClampToInt32(RoundHalfEven((double(v) + shift) * zoom / 100.0 + offset));
}

}  // namespace

int32_t TOXViewport::XScr2Bmp(int32_t x) {
  UpdateRenderRect();
  return Scr2Bmp(fXTables, x, fOffsetX, fZoomX, fSrcLeft);
}

int32_t TOXViewport::YScr2Bmp(int32_t y) {
  UpdateRenderRect();
  return Scr2Bmp(fYTables, y, fOffsetY, fZoomY, fSrcTop);
}

int32_t TOXViewport::XBmp2Scr(int32_t x) {
  UpdateRenderRect();
  return Bmp2Scr(fXTables, x, fOffsetX, fZoomX, fSnappedX);
}

int32_t TOXViewport::YBmp2Scr(int32_t y) {
  UpdateRenderRect();
  return Bmp2Scr(fYTables, y, fOffsetY, fZoomY, fSnappedY);
}

}  // namespace ox
