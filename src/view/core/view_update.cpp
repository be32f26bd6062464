// TOXView: Update (the viewport recomputed from the image and the window,
// scroll bars included), ImageChange and the paint and update locks.
#include <algorithm>

#include "view/core/ox_view.h"
#include "view/core/view_math.h"
#include "view/core/zoom.h"

namespace ox {

namespace {

// Clears a flag and restores a value on every way out of a scope.
template <typename F>
struct TOnExit {
  F f;
  ~TOnExit() { f(); }
};
// This deduction guide lets a lambda be wrapped without naming its type.
template <typename F>
TOnExit(F) -> TOnExit<F>;

}  // namespace

// ---------------------------------------------------------------- Sizes

int32_t TOXView::ClientWidth() const {
  // Without a window handle both sizes fall back to 50, the same default SyncViewportSize uses.
  if (!HandleAllocated()) return 50;
  int32_t w, h;
  PlatformClientSize(w, h);
  return w;
}

int32_t TOXView::ClientHeight() const {
  if (!HandleAllocated()) return 50;
  int32_t w, h;
  PlatformClientSize(w, h);
  return h;
}

void TOXView::SyncViewportSize() {
  // The bare size is the client area without scroll bars. GetMaxViewXY uses it to drop bars that
  // the image would not need.
  int32_t w = 50, h = 50, bw = 50, bh = 50;
  if (HandleAllocated()) {
    PlatformClientSize(w, h);
    PlatformBareClientSize(bw, bh);
  }
  fViewport.SetViewportSize(w, h);
  fViewport.SetBareSize(bw, bh);
  // With no bitmap the viewport keeps its last image size.
  if (fOXBitmap) fViewport.SetImageSize(fOXBitmap->Width(), fOXBitmap->Height());
}

// Sizes and offsets are made current here, but the render rectangle is not rebuilt.
TOXViewport& TOXView::Viewport() {
  SyncViewportSize();
  fViewport.ComputeOffsets();
  return fViewport;
}

void TOXView::GetMaxViewXY(int32_t& mx, int32_t& my) {
  SyncViewportSize();
  fViewport.GetMaxViewXY(mx, my);
}

void TOXView::FireViewChanging(int Change, double newValue) {
  if (fOnViewChanging) fOnViewChanging(this, Change, newValue);
}

void TOXView::FireViewChange(int Change) {
  if (fOnViewChange) fOnViewChange(this, Change);
}

// ---------------------------------------------------------------- Update

void TOXView::Update() { DoUpdate(); }

void TOXView::UpdateNoPaint() {
  // The flag is restored rather than cleared, so a call nested inside another UpdateNoPaint keeps
  // painting blocked.
  const bool was = fPaintBlocked;
  fPaintBlocked = true;
  TOnExit restore{[this, was] { fPaintBlocked = was; }};
  DoUpdate();
}

void TOXView::DoUpdate() {
  // A locked or dying view drops the call rather than deferring it. UnLockUpdate calls Update
  // again once the count reaches zero.
  if (fLockUpdateCount > 0 || fDestroying) return;
  // Only the outermost DoUpdate resets the update reason and fInsideUpdate, so a nested call from
  // an event handler leaves the running one's state alone.
  const bool outer = !fInsideUpdate;
  TOnExit done{[this, outer] {
    if (outer) {
      fUpdateReason = oxurDefault;
      fInsideUpdate = false;
    }
  }};
  fInsideUpdate = true;

  // Showing or hiding a scroll bar changes the client size and starts the
  // work again; the number of rounds is bounded (each round can only add or
  // remove the two bars).
  for (int round = 0; round < 6; ++round) {
    // 1. The image rectangle (layer 0 at 0, 0); a size change made through
    //    the platform bitmap is seen first.
    if (fLegacyBitmap) fOXBitmap->UpdateFromTBitmap();
    SyncViewportSize();
    const int32_t iw = fOXBitmap->Width(), ih = fOXBitmap->Height();

    // 2. Automatic zoom.
    if ((fAutoFit || fAutoShrink || fAutoStretch) && iw > 0 && ih > 0) {
      // The changing event carries the current zoom, because the new one is known only after
      // AutoZoom.
      FireViewChanging(2, fViewport.ZoomX());
      double z = AutoZoom(fAutoShrink || fAutoFit, fAutoStretch || fAutoFit);
      if (z < 1) z = 1;
      fViewport.ComputeOffsets();
      fViewport.SetZoomNoUpdate(z);
      fViewport.UpdateRenderRect();
      FireViewChange(1);
      // A zoom set automatically cancels any pending delayed-filter repaint.
      StopDelayCountdown();
    }

    // 3. A new image size: an alpha channel of another size is made opaque
    //    at the image size.
    if (iw != fLastImageWidth || ih != fLastImageHeight) {
      // The alpha check runs once per image-size change, not on every update.
      fLastImageWidth = iw;
      fLastImageHeight = ih;
      if (TOXBitmap* alpha = fOXBitmap->AlphaChannelOpt()) {
        if (alpha->Width() != iw || alpha->Height() != ih) {
          alpha->Allocate(iw, ih, ox8g);
          alpha->Fill(255);
          alpha->SetFull(true);
        }
      }
    }

    // Without a window there are no scroll bars to set, so one round is enough.
    if (!HandleAllocated()) break;

    // 4.1 Clamp the origin.
    const int32_t cw = fViewport.ViewportWidth(), ch = fViewport.ViewportHeight();
    int32_t mx, my;
    fViewport.GetMaxViewXY(mx, my);
    bool clamped = false;
    // Only an origin above the maximum is pulled back here.
    if (fViewport.ViewX() > mx) {
      FireViewChanging(0, mx);
      fViewport.SetViewRaw(mx, fViewport.ViewY());
      clamped = true;
    }
    if (fViewport.ViewY() > my) {
      FireViewChanging(1, my);
      fViewport.SetViewRaw(fViewport.ViewX(), my);
      clamped = true;
    }
    // A single change event covers both axes.
    if (clamped) FireViewChange(0);

    // 4.2 The scroll bars.
    ConfigureScrollBar(true, mx);
    ConfigureScrollBar(false, my);

    // 4.3 Again when that changed the client size.
    SyncViewportSize();
    if (fViewport.ViewportWidth() == cw && fViewport.ViewportHeight() == ch) break;
  }

  // 5. Offsets and extents; redraw.
  fViewport.ComputeOffsets();
  fBackBufferDirty = true;
  fFullRepaint = true;
  // With painting blocked or fInvalidateAfterUpdate off, only the dirty flags are set, and the
  // next paint redraws.
  if (!fPaintBlocked && fInvalidateAfterUpdate) InvalidateView();
}

void TOXView::ConfigureScrollBar(bool Horizontal, int32_t maxOrigin) {
  const TScrollStyle style = fViewport.ScrollBars();
  const bool allowed = Horizontal ? (style == ssHorizontal || style == ssBoth)
                                  : (style == ssVertical || style == ssBoth);
  TOXScrollBarInfo info;
  if (!allowed) {
    // An axis the style does not allow gets a default-constructed info.
    SetScrollBarInfo(Horizontal, info);
    return;
  }
  // When there is nothing to scroll, the bar stays visible, disabled, only if
  // fScrollBarsAlwaysVisible is set.
  if (maxOrigin < 1) {
    info.Visible = fScrollBarsAlwaysVisible;
    info.Enabled = false;
    SetScrollBarInfo(Horizontal, info);
    return;
  }
  const int32_t size = Horizontal ? fViewport.ViewportWidth() : fViewport.ViewportHeight();
  const int32_t origin = Horizontal ? fViewport.ViewX() : fViewport.ViewY();
  // The viewport plus the maximum origin is mapped onto 65536 bar units. Example: viewport 800 and
  // max 1200 give ratio 2000/65536, page trunc(26214.4) = 26214, and origin 600 gives position
  // trunc(19660.8) = 19660.
  const double ratio = (double(size) + maxOrigin) / 65536.0;
  // Storing the ratio in the viewport lets Scroll and MoveThumbs convert with the same value.
  if (Horizontal)
    fViewport.SetHScrollRatio(ratio);
  else
    fViewport.SetVScrollRatio(ratio);
  info.Visible = true;
  info.Enabled = true;
  info.Page = ClampToInt32(Trunc(double(size) / ratio));
  info.Position = ScrollBarPosition(origin, ratio);
  SetScrollBarInfo(Horizontal, info);
}

void TOXView::SetScrollBarInfo(bool Horizontal, const TOXScrollBarInfo& Info) {
  (Horizontal ? fHBarInfo : fVBarInfo) = Info;
  PlatformSetScrollBar(Horizontal, Info);
}

void TOXView::HideScrollBars() {
  SetScrollBarInfo(true, TOXScrollBarInfo{});
  SetScrollBarInfo(false, TOXScrollBarInfo{});
}

void TOXView::MoveThumbs(bool h, bool v) {
  // Only the position is sent. The range and page stay as ConfigureScrollBar last set them.
  if (h && fHBarInfo.Visible && fHBarInfo.Enabled) {
    fHBarInfo.Position = ScrollBarPosition(fViewport.ViewX(), fViewport.HScrollRatio());
    PlatformSetScrollPos(true, fHBarInfo.Position);
  }
  if (v && fVBarInfo.Visible && fVBarInfo.Enabled) {
    fVBarInfo.Position = ScrollBarPosition(fViewport.ViewY(), fViewport.VScrollRatio());
    PlatformSetScrollPos(false, fVBarInfo.Position);
  }
}

// ---------------------------------------------------------------- ImageChange

void TOXView::ImageChange() {
  fModified = true;
  if (fOnImageChange) fOnImageChange(this);
  // An image change made during an oxurComponentStuffChanged update does not mark the image as
  // set.
  if (fUpdateReason != oxurComponentStuffChanged) fImageSet = true;
}

// ---------------------------------------------------------------- Locks

int32_t TOXView::UnLockPaint() {
  // The count never goes below zero. Reaching zero, even when the count was already zero, runs a
  // full Update.
  if (fLockPaintCount > 0) --fLockPaintCount;
  if (fLockPaintCount == 0) Update();
  return fLockPaintCount;
}

int32_t TOXView::NPUnLockPaint() {
  // This unlocks without updating. SetZoom calls it after running its own Update and then paints
  // itself.
  if (fLockPaintCount > 0) --fLockPaintCount;
  return fLockPaintCount;
}

int32_t TOXView::UnLockUpdate() {
  if (fLockUpdateCount > 0) --fLockUpdateCount;
  if (fLockUpdateCount == 0) Update();
  return fLockUpdateCount;
}

int32_t TOXView::UnLockUpdateEx() {
  // This unlocks the update count without running Update, even when the count reaches zero.
  if (fLockUpdateCount > 0) --fLockUpdateCount;
  return fLockUpdateCount;
}

}  // namespace ox
