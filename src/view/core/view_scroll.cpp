// TOXView: moving the view origin (setters and scroll-bar requests) and the
// coordinate conversions.
#include "view/core/ox_view.h"
#include "view/core/view_math.h"

namespace ox {

void TOXView::SetViewX(int32_t v) {
  // The changing event gets the requested, unclamped value and fires even when the origin then
  // stays where it is.
  FireViewChanging(0, v);
  if (v == ViewX()) return;
  // The maximum origin depends on the viewport, bare and image sizes, so they must be current
  // before clamping.
  SyncViewportSize();
  const int32_t x = fViewport.ClampX(v);
  if (x == ViewX()) return;
  fViewport.SetViewRaw(x, ViewY());
  // After the move the back buffer is marked for a full redraw and painted at once. Then the
  // change is reported and only this axis's thumb moves.
  ArmDelayCountdown();
  fBackBufferDirty = true;
  fFullRepaint = true;
  PaintNow();
  FireViewChange(0);
  MoveThumbs(true, false);
}

void TOXView::SetViewY(int32_t v) {
  FireViewChanging(1, v);
  if (v == ViewY()) return;
  SyncViewportSize();
  const int32_t y = fViewport.ClampY(v);
  if (y == ViewY()) return;
  fViewport.SetViewRaw(ViewX(), y);
  ArmDelayCountdown();
  fBackBufferDirty = true;
  fFullRepaint = true;
  PaintNow();
  FireViewChange(0);
  MoveThumbs(false, true);
}

void TOXView::SetViewXY(int32_t x, int32_t y) {
  // Both changing events fire before any check, so a listener always sees both requested values.
  FireViewChanging(0, x);
  FireViewChanging(1, y);
  if (x == ViewX() && y == ViewY()) return;
  SyncViewportSize();
  const int32_t cx = fViewport.ClampX(x), cy = fViewport.ClampY(y);
  // Records which axes actually moved after clamping, so that only their thumbs are updated.
  const bool dx = cx != ViewX(), dy = cy != ViewY();
  if (!dx && !dy) return;
  fViewport.SetViewRaw(cx, cy);
  ArmDelayCountdown();
  fBackBufferDirty = true;
  fFullRepaint = true;
  PaintNow();
  FireViewChange(0);
  MoveThumbs(dx, dy);
}

void TOXView::Scroll(bool Horizontal, TOXScrollCode Code, int32_t Position) {
  // Syncing first makes the bounds and the scroll ratio below match the current client size.
  // SetViewX/SetViewY still clamp the target.
  SyncViewportSize();
  int32_t minX, minY, mx, my;
  GetMinViewXY(minX, minY);
  fViewport.GetMaxViewXY(mx, my);
  if (Horizontal) {
    const int32_t target = ScrollBarTarget(fHScrollBarParams, Code, Position, ViewX(), ZoomX(), ClientWidth(),
                                           fViewport.HScrollRatio(), minX, mx);
    SetViewX(target);
  } else {
    const int32_t target = ScrollBarTarget(fVScrollBarParams, Code, Position, ViewY(), ZoomY(), ClientHeight(),
                                           fViewport.VScrollRatio(), minY, my);
    SetViewY(target);
  }
}

// ---------------------------------------------------------------- Conversions

int32_t TOXView::XScr2Bmp(int32_t x, bool) {
  // Each conversion syncs sizes first because the viewport rebuilds its render rectangle from the
  // stored sizes. The bool argument is ignored.
  SyncViewportSize();
  return fViewport.XScr2Bmp(x);
}

int32_t TOXView::YScr2Bmp(int32_t y, bool) {
  SyncViewportSize();
  return fViewport.YScr2Bmp(y);
}

int32_t TOXView::XBmp2Scr(int32_t x, bool) {
  SyncViewportSize();
  return fViewport.XBmp2Scr(x);
}

int32_t TOXView::YBmp2Scr(int32_t y, bool) {
  SyncViewportSize();
  return fViewport.YBmp2Scr(y);
}

void TOXView::GetRenderRectangles(int32_t& xDst, int32_t& yDst, int32_t& dxDst, int32_t& dyDst, int32_t& xSrc,
                                  int32_t& ySrc, int32_t& dxSrc, int32_t& dySrc) {
  // The rectangles are recomputed here rather than taken from the last paint, so they match the
  // current origin and zoom.
  SyncViewportSize();
  fViewport.UpdateRenderRect();
  xDst = fViewport.OffsetX();
  yDst = fViewport.OffsetY();
  dxDst = fViewport.DstWidth();
  dyDst = fViewport.DstHeight();
  xSrc = fViewport.SrcLeft();
  ySrc = fViewport.SrcTop();
  dxSrc = fViewport.SrcWidth();
  dySrc = fViewport.SrcHeight();
}

}  // namespace ox
