// TOXView: setting the zoom (with the view-change events and an immediate
// paint), zooming at a point, fitting and stretching, the ideal and the
// automatic zoom.
#include <algorithm>

#include "view/core/ox_view.h"
#include "view/core/view_math.h"
#include "view/core/zoom.h"

namespace ox {

// ---------------------------------------------------------------- Setters

void TOXView::SetZoom(double v) {
  FireViewChanging(2, v);
  if (!(v > 0) || (v == fViewport.ZoomX() && v == fViewport.ZoomY())) return;
  ArmDelayCountdown();
  LockPaint();
  SetZoomNoUpdate(v);
  SetUpdateReason(oxurZoomed);
  Update();
  fViewport.UpdateRenderRect();
  NPUnLockPaint();
  PaintNow();
  FireViewChange(1);
}

void TOXView::ApplyAxisZoom(bool xAxis, double v) {
  FireViewChanging(2, v);
  if (!(v > 0) || v == (xAxis ? fViewport.ZoomX() : fViewport.ZoomY())) return;
  ArmDelayCountdown();
  LockPaint();
  if (xAxis)
    SetZoomNoUpdateX(v);
  else
    SetZoomNoUpdateY(v);
  SetUpdateReason(oxurZoomed);
  Update();
  fViewport.UpdateRenderRect();
  NPUnLockPaint();
  PaintNow();
  FireViewChange(1);
}

void TOXView::SetZoomX(double v) { ApplyAxisZoom(true, v); }
void TOXView::SetZoomY(double v) { ApplyAxisZoom(false, v); }

void TOXView::SetZoomNoUpdate(double v) {
  SyncViewportSize();
  fViewport.ComputeOffsets();
  fViewport.SetZoomNoUpdate(v);
}

void TOXView::SetZoomNoUpdateX(double v) {
  SyncViewportSize();
  fViewport.ComputeOffsets();
  fViewport.SetZoomNoUpdateX(v);
}

void TOXView::SetZoomNoUpdateY(double v) {
  SyncViewportSize();
  fViewport.ComputeOffsets();
  fViewport.SetZoomNoUpdateY(v);
}

void TOXView::ZoomAt(int32_t x, int32_t y, double ZoomVal, bool Center) {
  FireViewChanging(2, x);
  FireViewChanging(2, y);
  LockPaint();
  const int32_t bx = XScr2Bmp(x);
  const int32_t by = YScr2Bmp(y);
  SetZoom(ZoomVal);
  const double z = fViewport.ZoomX() / 100.0;
  if (Center) {
    SetViewXY(ClampToInt32(Trunc(bx * z - ClientWidth() / 2)), ClampToInt32(Trunc(by * z - ClientHeight() / 2)));
  } else {
    // z, one zoomed pixel, keeps the image point near the cursor.
    SetViewXY(ClampToInt32(Trunc(bx * z - x + z)), ClampToInt32(Trunc(by * z - y + z)));
  }
  UnLockPaint();
  SyncViewportSize();
  fViewport.UpdateRenderRect();
}

// ---------------------------------------------------------------- Fitting

void TOXView::IdealMargins(int32_t& lr, int32_t& tb) const {
  int32_t mw, mh;
  switch (fBackgroundStyle) {
    case oxbsCropped: mw = mh = SystemEdgeMetric(); break;
    case oxbsCropShadow: mw = mh = 5; break;
    case oxbsSoftShadow: mw = mh = 9; break;
    default:
      if (fBorderStyle == bsNone)
        mw = mh = 0;
      else
        mw = mh = fCtl3D ? SystemEdgeMetric() : SystemBorderMetric();
      break;
  }
  lr = 2 * mw;
  tb = 2 * mh;
}

void TOXView::GetIdealZoom(double& x, double& y) {
  int32_t lr, tb, cw = 50, ch = 50;
  IdealMargins(lr, tb);
  if (HandleAllocated()) PlatformControlSize(cw, ch);
  IdealZoomXY(cw - lr, ch - tb, fOXBitmap->Width(), fOXBitmap->Height(), x, y);
}

double TOXView::GetIdealZoom() {
  double x, y;
  GetIdealZoom(x, y);
  return std::min(x, y);
}

double TOXView::AutoZoom(bool allowShrink, bool allowStretch) {
  // The decision is taken on the same area the ideal zoom fills (the
  // control without its border), so that shrinking never enlarges and
  // stretching never reduces.
  int32_t lr, tb, cw = 50, ch = 50;
  IdealMargins(lr, tb);
  if (HandleAllocated()) PlatformControlSize(cw, ch);
  const int32_t iw = fOXBitmap->Width(), ih = fOXBitmap->Height();
  if (cw - lr < 1 || ch - tb < 1 || iw < 2 || ih < 2) return 100;
  return AutoZoomValue(cw - lr, ch - tb, iw, ih, allowShrink, allowStretch, GetIdealZoom());
}

void TOXView::Fit(bool StretchSmall) {
  if (fOXBitmap->Width() < 2 || fOXBitmap->Height() < 2) return;
  HideScrollBars();
  double z = GetIdealZoom();
  if (!StretchSmall && z > 100) z = 100;
  const double before = ZoomX();
  SetZoom(z);
  // The bars were hidden: when the zoom stayed, bring them back in step.
  if (ZoomX() == before) Update();
}

void TOXView::Stretch() {
  if (fOXBitmap->Width() < 2 || fOXBitmap->Height() < 2) return;
  double x, y;
  GetIdealZoom(x, y);
  LockPaint();
  SetZoomX(x);
  SetZoomY(y);
  UnLockPaint();
  HideScrollBars();
}

void TOXView::FitToWidth() {
  const int32_t iw = fOXBitmap->Width();
  if (iw < 1) return;
  int32_t lr, tb, cw = 50, ch = 50;
  IdealMargins(lr, tb);
  if (HandleAllocated()) PlatformControlSize(cw, ch);
  SetZoom(double(cw - lr) / (double(iw) / 100.0));
  // Again from the viewport, so that a scroll bar that appeared counts.
  SetZoom(double(ClientWidth()) / (double(iw) / 100.0));
}

void TOXView::FitToHeight() {
  const int32_t ih = fOXBitmap->Height();
  if (ih < 1) return;
  int32_t lr, tb, cw = 50, ch = 50;
  IdealMargins(lr, tb);
  if (HandleAllocated()) PlatformControlSize(cw, ch);
  SetZoom(double(ch - tb) / (double(ih) / 100.0));
  SetZoom(double(ClientHeight()) / (double(ih) / 100.0));
}

// ---------------------------------------------------------------- Delayed filter

void TOXView::ArmDelayCountdown() {
  if (!fDelayZoomFilter) return;
  fDelayCountdown = std::max(fDelayZoomTime, 1);
  PlatformDelayTimer(true);
}

void TOXView::StopDelayCountdown() {
  if (fDelayCountdown == 0) return;
  fDelayCountdown = 0;
  PlatformDelayTimer(false);
}

void TOXView::DelayTimerTick() {
  if (fDelayCountdown <= 0) {
    PlatformDelayTimer(false);
    return;
  }
  if (--fDelayCountdown > 0) return;
  // Still long enough: draw the frame again, filtered.
  PlatformDelayTimer(false);
  fBackBufferDirty = true;
  fFullRepaint = true;
  InvalidateView();
}

}  // namespace ox
