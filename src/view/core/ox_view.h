// TOXView: the image view without a window system. It owns the image
// (TOXBitmap), the back buffer, the viewport numbers, the wheel and scroll
// parameters and, created on first use, the input (TOrvexIO) and processing
// (TOrvexProc) components that work on its image. It implements the
// interface those components talk to (update reason, Update, ImageChange,
// background, bitmap-change callbacks, free notification, the current
// bitmap, RunOnUIThread).
//
// What needs a window (client size, scroll bars, invalidation, immediate
// painting, the delayed-filter timer, the user-interface thread) is asked
// of the platform through the protected hooks below; the Qt widget
// TOrvexView implements them. Without a window (the defaults) the viewport
// is 50 x 50 and nothing is shown, which is what the tests of the core use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "image/events.h"
#include "image/view_interface.h"
#include "proc/undo_store.h"
#include "view/core/render.h"
#include "view/core/render_types.h"
#include "view/core/scroll_params.h"
#include "view/core/view_types.h"
#include "view/core/viewport.h"
#include "view/core/wheel_zoom.h"

namespace ox {

class TOrvexIO;
class TOrvexProc;

// The private messages that components working in other threads post to
// the view (their numbers are private to the view and its components).
constexpr int kOXViewMsgUpdate = 8024;
constexpr int kOXViewMsgProgress = 8027;
constexpr int kOXViewMsgFinishWork = 8028;

// What the view asks of one scroll bar.
struct TOXScrollBarInfo {
  bool Visible = false;
  bool Enabled = false;
  int32_t Min = 0;
  int32_t Max = 65535;
  int32_t Page = 0;
  int32_t Position = 0;
  bool operator==(const TOXScrollBarInfo&) const = default;
};

// OnDrawBackBuffer (Sender): the back buffer was redrawn.
using TOXDrawBackBufferEvent = TNotifyEvent;

class TOXView : public TOXViewInterface {
 public:
  TOXView();
  ~TOXView() override;
  TOXView(const TOXView&) = delete;
  TOXView& operator=(const TOXView&) = delete;

  // ---------------------------------------------------------- Interface
  void SetUpdateReason(TOXUpdateReason reason) override { fUpdateReason = reason; }
  TOXUpdateReason UpdateReason() const { return fUpdateReason; }
  // Recomputes everything that depends on the image and the window and
  // requests a repaint. A no-op while LockUpdateCount > 0.
  void Update() override;
  // The same without the final invalidation.
  void UpdateNoPaint();
  void ImageChange() override;
  TColor Background() const override { return fBackground; }
  void SetBackground(TColor v);
  TOXBitmap* IEBitmap() override { return fOXBitmap.get(); }
  bool IsValidBitmap() override { return fValid && fOXBitmap != nullptr; }
  TOXDib* Bitmap() override;
  bool LegacyBitmap() const override { return fLegacyBitmap; }
  void SetLegacyBitmap(bool v) override;
  void* RegisterBitmapChangeEvent(TBitmapChangeEvent event) override;
  void RemoveBitmapChangeEvent(void* handle) override;
  void CallBitmapChangeEvents();
  int BitmapChangeEventCount() const { return int(fBitmapChangeEvents.size()); }
  void FreeNotification(TOXViewClient* client) override;
  void RemoveFreeNotification(TOXViewClient* client) override;

  TOXBitmap& OXBitmap() { return *fOXBitmap; }
  bool Modified() const { return fModified; }
  void SetModified(bool v) { fModified = v; }
  // An image has been set through ImageChange.
  bool ImageSet() const { return fImageSet; }

  // ---------------------------------------------------------- Locks
  int32_t LockPaintCount() const { return fLockPaintCount; }
  int32_t LockUpdateCount() const { return fLockUpdateCount; }
  void LockPaint() { ++fLockPaintCount; }
  int32_t UnLockPaint();
  int32_t NPUnLockPaint();
  void LockUpdate() { ++fLockUpdateCount; }
  int32_t UnLockUpdate();
  int32_t UnLockUpdateEx();

  // ---------------------------------------------------------- Origin
  int32_t ViewX() const { return fViewport.ViewX(); }
  int32_t ViewY() const { return fViewport.ViewY(); }
  void SetViewX(int32_t v);
  void SetViewY(int32_t v);
  void SetViewXY(int32_t x, int32_t y);
  void GetMinViewXY(int32_t& mx, int32_t& my) const { TOXViewport::GetMinViewXY(mx, my); }
  void GetMaxViewXY(int32_t& mx, int32_t& my);

  // ---------------------------------------------------------- Zoom
  double Zoom() const { return fViewport.ZoomX(); }
  void SetZoom(double v);
  double ZoomX() const { return fViewport.ZoomX(); }
  void SetZoomX(double v);
  double ZoomY() const { return fViewport.ZoomY(); }
  void SetZoomY(double v);
  void SetZoomNoUpdate(double v);
  void SetZoomNoUpdateX(double v);
  void SetZoomNoUpdateY(double v);
  void ZoomAt(int32_t x, int32_t y, double ZoomVal, bool Center = true);
  void Fit(bool StretchSmall = true);
  void Stretch();
  void FitToWidth();
  void FitToHeight();
  double GetIdealZoom();
  void GetIdealZoom(double& x, double& y);

  // ---------------------------------------------------------- Geometry
  int32_t OffsetX() { return Viewport().OffsetX(); }
  int32_t OffsetY() { return Viewport().OffsetY(); }
  int32_t ExtentX() { return Viewport().ExtentX(); }
  int32_t ExtentY() { return Viewport().ExtentY(); }
  // The viewport size: the client size, or 50 x 50 without a window.
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  // The viewport numbers, brought up to date with the window and image.
  TOXViewport& Viewport();
  bool Center() const { return fViewport.ImageHorizAlignment() == oxhCenter && fViewport.ImageVertAlignment() == oxvCenter; }
  void SetCenter(bool v);
  TOXHAlign ImageHorizAlignment() const { return fViewport.ImageHorizAlignment(); }
  void SetImageHorizAlignment(TOXHAlign v);
  TOXVAlign ImageVertAlignment() const { return fViewport.ImageVertAlignment(); }
  void SetImageVertAlignment(TOXVAlign v);

  // ---------------------------------------------------------- Coordinates
  int32_t XScr2Bmp(int32_t x, bool CurrentLayer = false);
  int32_t YScr2Bmp(int32_t y, bool CurrentLayer = false);
  int32_t XBmp2Scr(int32_t x, bool CurrentLayer = false);
  int32_t YBmp2Scr(int32_t y, bool CurrentLayer = false);
  void GetRenderRectangles(int32_t& xDst, int32_t& yDst, int32_t& dxDst, int32_t& dyDst, int32_t& xSrc,
                           int32_t& ySrc, int32_t& dxSrc, int32_t& dySrc);

  // ---------------------------------------------------------- Scrolling
  TScrollStyle ScrollBars() const { return fViewport.ScrollBars(); }
  void SetScrollBars(TScrollStyle v);
  bool ScrollBarsAlwaysVisible() const { return fScrollBarsAlwaysVisible; }
  void SetScrollBarsAlwaysVisible(bool v);
  TOXScrollBarParams& HScrollBarParams() { return fHScrollBarParams; }
  TOXScrollBarParams& VScrollBarParams() { return fVScrollBarParams; }
  // A scroll-bar request (the platform's scroll message).
  void Scroll(bool Horizontal, TOXScrollCode Code, int32_t Position = 0);
  // What the view last asked of each scroll bar.
  const TOXScrollBarInfo& HScrollBarInfo() const { return fHBarInfo; }
  const TOXScrollBarInfo& VScrollBarInfo() const { return fVBarInfo; }

  // ---------------------------------------------------------- Wheel
  TOXMouseWheelParams& MouseWheelParams() { return fMouseWheelParams; }
  void SetMouseWheelParams(const TOXMouseWheelParams& v) { fMouseWheelParams.Assign(v); }
  // One wheel message: delta > 0 when turned away from the user; x, y in
  // client coordinates.
  void MouseWheel(int32_t Delta, int32_t x, int32_t y, bool Ctrl);

  // ---------------------------------------------------------- Image
  void Clear();
  void Blank();
  bool IsEmpty();

  // ---------------------------------------------------------- Components
  TOrvexIO& IO();
  TOrvexProc& Proc();
  bool HasIO() const { return fIO != nullptr; }
  bool HasProc() const { return fProc != nullptr; }

  // ---------------------------------------------------------- Messages
  // Posts a private message; it is handled on the user-interface thread.
  void PostViewMessage(int Msg, intptr_t Param);
  void HandleViewMessage(int Msg, intptr_t Param);

  // ---------------------------------------------------------- Painting
  TOXBitmap& BackBuffer() { return *fBackBuffer; }
  // Brings the back buffer to the client size and redraws it when marked.
  // False when there is nothing to show (no window, empty client area).
  bool PrepareBackBuffer(const TRect& rc);
  bool PaintToEx(TOXBitmap& ABitmap, const TRect* UpdRect, bool drawBackground, bool drawGadgets);
  bool BackBufferDirty() const { return fBackBufferDirty; }
  bool FullRepaintRequested() const { return fFullRepaint; }
  void ClearFullRepaint() { fFullRepaint = false; }
  // The delayed-filter countdown: armed by zoom and origin changes, counted
  // down by the platform's timer (about 210 ms a tick).
  void DelayTimerTick();
  int32_t DelayCountdown() const { return fDelayCountdown; }
  bool FilterDelayed() const { return fDelayZoomFilter && fDelayCountdown > 0; }

  // ---------------------------------------------------------- Hints
  void SetInteractionHint(const std::string& Text, int32_t x, int32_t y, const std::string& minText);
  const std::string& InteractionHintText() const { return fHintText; }
  const std::string& InteractionHintMinText() const { return fHintMinText; }
  int32_t InteractionHintX() const { return fHintX; }
  int32_t InteractionHintY() const { return fHintY; }
  bool EnableInteractionHints() const { return fEnableInteractionHints; }
  void SetEnableInteractionHints(bool v) { fEnableInteractionHints = v; }

  // ---------------------------------------------------------- Properties
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool v);
  TResampleFilter ZoomFilter() const { return fZoomFilter; }
  void SetZoomFilter(TResampleFilter v);
  bool DelayZoomFilter() const { return fDelayZoomFilter; }
  void SetDelayZoomFilter(bool v) { fDelayZoomFilter = v; }
  int32_t DelayZoomTime() const { return fDelayZoomTime; }
  void SetDelayZoomTime(int32_t v) { fDelayZoomTime = v; }
  bool AutoFit() const { return fAutoFit; }
  void SetAutoFit(bool v);
  bool AutoShrink() const { return fAutoShrink; }
  void SetAutoShrink(bool v);
  bool AutoStretch() const { return fAutoStretch; }
  void SetAutoStretch(bool v);
  TOXBackgroundStyle BackgroundStyle() const { return fBackgroundStyle; }
  void SetBackgroundStyle(TOXBackgroundStyle v);
  bool EnableAlphaChannel() const { return fEnableAlphaChannel; }
  void SetEnableAlphaChannel(bool v);
  bool FlatScrollBars() const { return fFlatScrollBars; }
  void SetFlatScrollBars(bool v) { fFlatScrollBars = v; }
  bool UseDrawDibDraw() const { return fUseDrawDibDraw; }
  void SetUseDrawDibDraw(bool v) { fUseDrawDibDraw = v; }
  int32_t MinBitmapSize() const { return fMinBitmapSize; }
  void SetMinBitmapSize(int32_t v) { fMinBitmapSize = v; }

  // ---------------------------------------------------------- Events
  const TViewChangeEvent& OnViewChange() const { return fOnViewChange; }
  void SetOnViewChange(TViewChangeEvent e) { fOnViewChange = std::move(e); }
  const TViewChangingEvent& OnViewChanging() const { return fOnViewChanging; }
  void SetOnViewChanging(TViewChangingEvent e) { fOnViewChanging = std::move(e); }
  const TOXZoomEvent& OnZoomIn() const { return fOnZoomIn; }
  void SetOnZoomIn(TOXZoomEvent e) { fOnZoomIn = std::move(e); }
  const TOXZoomEvent& OnZoomOut() const { return fOnZoomOut; }
  void SetOnZoomOut(TOXZoomEvent e) { fOnZoomOut = std::move(e); }
  const TOXProgressEvent& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOXProgressEvent e);
  const TNotifyEvent& OnFinishWork() const { return fOnFinishWork; }
  void SetOnFinishWork(TNotifyEvent e);
  // Copied into the processing component when it is created.
  const std::function<void(TOXObject*, TOXUndoSource)>& OnSaveUndo() const { return fOnSaveUndo; }
  void SetOnSaveUndo(std::function<void(TOXObject*, TOXUndoSource)> e);
  // Kept for the input component's acquisition path (not part of this
  // library's input component yet).
  const TNotifyEvent& OnAcquireBitmap() const { return fOnAcquireBitmap; }
  void SetOnAcquireBitmap(TNotifyEvent e) { fOnAcquireBitmap = std::move(e); }
  const TNotifyEvent& OnImageChange() const { return fOnImageChange; }
  void SetOnImageChange(TNotifyEvent e) { fOnImageChange = std::move(e); }
  const TNotifyEvent& OnDrawBackBuffer() const { return fOnDrawBackBuffer; }
  void SetOnDrawBackBuffer(TNotifyEvent e) { fOnDrawBackBuffer = std::move(e); }
  const TOXDrawBackgroundEvent& OnDrawBackground() const { return fOnDrawBackground; }
  void SetOnDrawBackground(TOXDrawBackgroundEvent e) { fOnDrawBackground = std::move(e); }
  const TOXDrawLayerEvent& OnDrawLayer() const { return fOnDrawLayer; }
  void SetOnDrawLayer(TOXDrawLayerEvent e) { fOnDrawLayer = std::move(e); }
  const TNotifyEvent& OnMouseEnter() const { return fOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent e) { fOnMouseEnter = std::move(e); }
  const TNotifyEvent& OnMouseLeave() const { return fOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent e) { fOnMouseLeave = std::move(e); }

 protected:
  // ---------------------------------------------------------- Platform
  // The window exists and has a parent (otherwise the viewport is 50 x 50
  // and Update leaves origin and scroll bars alone).
  virtual bool HandleAllocated() const { return false; }
  // The client area (scroll bars excluded).
  virtual void PlatformClientSize(int32_t& w, int32_t& h) const { w = h = 50; }
  // The client area the window would have without scroll bars.
  virtual void PlatformBareClientSize(int32_t& w, int32_t& h) const { PlatformClientSize(w, h); }
  // The whole control, border included.
  virtual void PlatformControlSize(int32_t& w, int32_t& h) const { PlatformClientSize(w, h); }
  // Shows, hides and configures one scroll bar. Errors are the platform's
  // to swallow.
  virtual void PlatformSetScrollBar(bool /*Horizontal*/, const TOXScrollBarInfo& /*Info*/) {}
  virtual void PlatformSetScrollPos(bool /*Horizontal*/, int32_t /*Position*/) {}
  // Requests a repaint later / paints at once.
  virtual void InvalidateView() {}
  virtual void PaintNow() {}
  // Starts or stops the delayed-filter timer.
  virtual void PlatformDelayTimer(bool /*Run*/) {}
  // The system's 3-D edge and plain border widths.
  virtual int32_t SystemEdgeMetric() const { return 2; }
  virtual int32_t SystemBorderMetric() const { return 1; }
  // Something about the frame or the scroll bars' look changed.
  virtual void PlatformFrameChanged() {}

  bool InsideUpdate() const { return fInsideUpdate; }

  // Destroys the components (and waits for their workers) while the
  // platform part still exists. Safe to call more than once.
  void DestroyComponents();

  // Keeps the viewport's window sizes in step with the platform.
  void SyncViewportSize();
  void FireViewChanging(int Change, double newValue);
  void FireViewChange(int Change);
  void ArmDelayCountdown();
  void StopDelayCountdown();

 private:
  void DoUpdate();
  double AutoZoom(bool allowShrink, bool allowStretch);
  void IdealMargins(int32_t& lr, int32_t& tb) const;
  void ConfigureScrollBar(bool Horizontal, int32_t maxOrigin);
  void SetScrollBarInfo(bool Horizontal, const TOXScrollBarInfo& Info);
  void HideScrollBars();
  void MoveThumbs(bool h, bool v);
  void ApplyAxisZoom(bool xAxis, double v);
  void WheelScroll(int e, bool Ctrl);
  void WheelZoom(int e, int32_t x, int32_t y);
  void WheelNavigate(int e);

  struct TBitmapChangeEntry {
    TBitmapChangeEvent Callback;
  };

  std::unique_ptr<TOXBitmap> fOXBitmap;
  bool fValid = true;
  bool fLegacyBitmap = true;
  std::unique_ptr<TOXBitmap> fBackBuffer;
  TOXViewport fViewport;
  TOXRenderTable fXLUT, fYLUT;
  std::unique_ptr<TOrvexIO> fIO;
  std::unique_ptr<TOrvexProc> fProc;
  TOXMouseWheelParams fMouseWheelParams{oxmwZoom};
  TOXScrollBarParams fHScrollBarParams, fVScrollBarParams;
  TOXScrollBarInfo fHBarInfo, fVBarInfo;
  std::vector<std::unique_ptr<TBitmapChangeEntry>> fBitmapChangeEvents;
  std::vector<TOXViewClient*> fClients;

  TColor fBackground = 0xF0F0F0;  // the button-face colour
  TBorderStyle fBorderStyle = bsSingle;
  bool fCtl3D = true;
  TOXUpdateReason fUpdateReason = oxurDefault;
  TResampleFilter fZoomFilter = rfNone;
  bool fDelayZoomFilter = false;
  int32_t fDelayZoomTime = 4;
  int32_t fDelayCountdown = 0;
  bool fAutoFit = false, fAutoShrink = false, fAutoStretch = false;
  TOXBackgroundStyle fBackgroundStyle = oxbsSolid;
  bool fEnableAlphaChannel = true;
  bool fEnableInteractionHints = true;
  bool fFlatScrollBars = false;
  bool fScrollBarsAlwaysVisible = false;
  bool fUseDrawDibDraw = false;
  int32_t fMinBitmapSize = 2;

  int32_t fLockPaintCount = 0;
  int32_t fLockUpdateCount = 0;
  bool fBackBufferDirty = true;
  bool fFullRepaint = true;
  bool fInsideUpdate = false;
  bool fPaintBlocked = false;
  bool fInvalidateAfterUpdate = true;
  bool fImageSet = false;
  bool fModified = false;
  bool fDestroying = false;
  int32_t fLastImageWidth = -1, fLastImageHeight = -1;

  std::string fHintText, fHintMinText;
  int32_t fHintX = 0, fHintY = 0;

  TViewChangeEvent fOnViewChange;
  TViewChangingEvent fOnViewChanging;
  TOXZoomEvent fOnZoomIn, fOnZoomOut;
  TOXProgressEvent fOnProgress;
  TNotifyEvent fOnFinishWork;
  std::function<void(TOXObject*, TOXUndoSource)> fOnSaveUndo;
  TNotifyEvent fOnAcquireBitmap;
  TNotifyEvent fOnImageChange;
  TNotifyEvent fOnDrawBackBuffer;
  TOXDrawBackgroundEvent fOnDrawBackground;
  TOXDrawLayerEvent fOnDrawLayer;
  TNotifyEvent fOnMouseEnter, fOnMouseLeave;
};

}  // namespace ox
