// TOXView: the back buffer and the composition of one frame (the renderer
// draws; the view hands it the viewport's numbers and lookup windows).
#include "view/core/ox_view.h"
#include "view/core/view_frame.h"

namespace ox {

bool TOXView::PrepareBackBuffer(const TRect& rc) {
  (void)rc;  // the whole buffer is composed; the platform copies rc
  if (!HandleAllocated()) return false;
  int32_t cw, ch;
  PlatformClientSize(cw, ch);
  if (cw <= 0 || ch <= 0) return false;
  if (fBackBuffer->Width() != cw || fBackBuffer->Height() != ch || fBackBuffer->PixelFormat() != ox24RGB) {
    fBackBuffer->Allocate(cw, ch, ox24RGB);
    fBackBufferDirty = true;
  }
  if (fBackBufferDirty) {
    const TRect all{0, 0, cw - 1, ch - 1};
    // With nothing to draw (an empty image) the frame is all background;
    // the fresh buffer would otherwise show black.
    if (!PaintToEx(*fBackBuffer, &all, true, true)) FillBackground(*fBackBuffer, &all, fBackgroundStyle, fBackground);
    if (fOnDrawBackBuffer) fOnDrawBackBuffer(this);
    fBackBufferDirty = false;
  }
  return true;
}

bool TOXView::PaintToEx(TOXBitmap& ABitmap, const TRect* UpdRect, bool drawBackground, bool drawGadgets) {
  if (fLegacyBitmap) fOXBitmap->UpdateFromTBitmap();
  SyncViewportSize();
  fViewport.UpdateRenderRect();

  TOXViewFrame frame;
  SetFrameGeometry(fViewport, fXLUT, fYLUT, frame);
  frame.Sender = this;
  frame.Image = fOXBitmap.get();
  frame.MinBitmapSize = fMinBitmapSize;
  frame.ZoomFilter = fZoomFilter;
  frame.FilterDelayed = FilterDelayed();
  frame.EnableAlphaChannel = fEnableAlphaChannel;
  frame.BackgroundStyle = fBackgroundStyle;
  frame.Background = fBackground;
  frame.OnDrawBackground = fOnDrawBackground;
  frame.OnDrawLayer = fOnDrawLayer;
  return ox::PaintToEx(frame, ABitmap, UpdRect, drawBackground, drawGadgets);
}

}  // namespace ox
