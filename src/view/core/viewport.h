// TOXViewport: the numbers of the image view, free of any window system.
// It knows the image size, the viewport (client) size, the zoom per axis
// with its cached factors, the view origin, the offsets and extents that
// centre or align a small image, the maximum origin, the render rectangle
// and the coordinate lookup tables, and converts between screen and image
// coordinates. TOXView feeds it from the window and fires the events.
#pragma once

#include <cstdint>

#include "view/core/coordinate_tables.h"
#include "view/core/view_types.h"

namespace ox {

class TOXViewport {
 public:
  // --- Inputs ---
  int32_t ImageWidth() const { return fImageWidth; }
  int32_t ImageHeight() const { return fImageHeight; }
  void SetImageSize(int32_t w, int32_t h);
  // The viewport: the window's client area (scroll bars excluded).
  int32_t ViewportWidth() const { return fViewportWidth; }
  int32_t ViewportHeight() const { return fViewportHeight; }
  void SetViewportSize(int32_t w, int32_t h);
  // The client area the window would have without any scroll bar. An
  // image that fits it on both axes needs no scrolling (see GetMaxViewXY).
  int32_t BareWidth() const { return fBareWidth; }
  int32_t BareHeight() const { return fBareHeight; }
  void SetBareSize(int32_t w, int32_t h);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle v) { fScrollBars = v; }
  TOXHAlign ImageHorizAlignment() const { return fHAlign; }
  void SetImageHorizAlignment(TOXHAlign v) { fHAlign = v; }
  TOXVAlign ImageVertAlignment() const { return fVAlign; }
  void SetImageVertAlignment(TOXVAlign v) { fVAlign = v; }

  // --- Zoom (percent) with the cached zoom/100 and 100/zoom ---
  double ZoomX() const { return fZoomX; }
  double ZoomY() const { return fZoomY; }
  double ZoomXD() const { return fZoomXD; }  // zoom / 100
  double ZoomYD() const { return fZoomYD; }
  double ZoomXI() const { return fZoomXI; }  // 100 / zoom
  double ZoomYI() const { return fZoomYI; }
  // Stores a zoom (v > 0) with its factors; nothing else moves.
  void StoreZoomX(double v);
  void StoreZoomY(double v);
  // Changes the zoom keeping the image point at the viewport centre, then
  // clamps the origin with the new zoom. Values <= 0 are ignored.
  void SetZoomNoUpdate(double v);
  void SetZoomNoUpdateX(double v);
  void SetZoomNoUpdateY(double v);

  // --- View origin (zoomed-image pixel at the viewport's left/top edge) ---
  int32_t ViewX() const { return fViewX; }
  int32_t ViewY() const { return fViewY; }
  // Stores the origin as given (callers clamp).
  void SetViewRaw(int32_t x, int32_t y) {
    fViewX = x;
    fViewY = y;
  }
  static void GetMinViewXY(int32_t& mx, int32_t& my) { mx = my = 0; }
  void GetMaxViewXY(int32_t& mx, int32_t& my) const;
  int32_t ClampX(int32_t x) const;
  int32_t ClampY(int32_t y) const;

  // --- Offsets and extents ---
  // Zoomed size = round(image size x zoom / 100).
  int32_t ZoomedWidth() const { return fZoomedWidth; }
  int32_t ZoomedHeight() const { return fZoomedHeight; }
  int32_t OffsetX() const { return fOffsetX; }
  int32_t OffsetY() const { return fOffsetY; }
  int32_t ExtentX() const { return fExtentX; }
  int32_t ExtentY() const { return fExtentY; }
  void ComputeOffsets();

  // --- Render rectangle and lookup tables ---
  // Recomputes offsets, the snapped origin, the render rectangle, the
  // tables (when zoom, destination size or image size changed) and the
  // windows into them.
  void UpdateRenderRect();
  int32_t SrcLeft() const { return fSrcLeft; }
  int32_t SrcTop() const { return fSrcTop; }
  int32_t SrcWidth() const { return fSrcWidth; }
  int32_t SrcHeight() const { return fSrcHeight; }
  int32_t DstWidth() const { return fDstWidth; }
  int32_t DstHeight() const { return fDstHeight; }
  int32_t SnappedViewX() const { return fSnappedX; }
  int32_t SnappedViewY() const { return fSnappedY; }
  const TOXAxisTables& XTables() const { return fXTables; }
  const TOXAxisTables& YTables() const { return fYTables; }
  void FreeTables();

  // --- Conversions (they bring the render rectangle up to date first) ---
  int32_t XScr2Bmp(int32_t x);
  int32_t YScr2Bmp(int32_t y);
  int32_t XBmp2Scr(int32_t x);
  int32_t YBmp2Scr(int32_t y);

  // --- Scroll ratios: zoomed-image pixels per scroll-bar unit ---
  double HScrollRatio() const { return fHRatio; }
  double VScrollRatio() const { return fVRatio; }
  void SetHScrollRatio(double v) { fHRatio = v; }
  void SetVScrollRatio(double v) { fVRatio = v; }

 private:
  int32_t fImageWidth = 0, fImageHeight = 0;
  int32_t fViewportWidth = 50, fViewportHeight = 50;
  int32_t fBareWidth = 50, fBareHeight = 50;
  TScrollStyle fScrollBars = ssBoth;
  TOXHAlign fHAlign = oxhCenter;
  TOXVAlign fVAlign = oxvCenter;
  double fZoomX = 100, fZoomY = 100;
  double fZoomXD = 1, fZoomYD = 1, fZoomXI = 1, fZoomYI = 1;
  int32_t fViewX = 0, fViewY = 0;
  int32_t fZoomedWidth = 0, fZoomedHeight = 0;
  int32_t fOffsetX = 0, fOffsetY = 0, fExtentX = 0, fExtentY = 0;
  int32_t fSrcLeft = 0, fSrcTop = 0, fSrcWidth = 0, fSrcHeight = 0;
  int32_t fDstWidth = 0, fDstHeight = 0;
  int32_t fSnappedX = 0, fSnappedY = 0;
  TOXAxisTables fXTables, fYTables;
  double fHRatio = 1, fVRatio = 1;
};

// Largest zoomed size the viewport works with; beyond it sizes are pinned
// (no window shows that much, and 32-bit coordinates stay safe).
constexpr int32_t kMaxZoomedSize = int32_t(1) << 30;

}  // namespace ox
