// TOXView: the back buffer and the composition of one frame (the renderer
// draws; the view hands it the viewport's numbers and lookup windows).
#include "view/core/ox_view.h"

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

  const TOXAxisTables& xt = fViewport.XTables();
  const TOXAxisTables& yt = fViewport.YTables();
  fXLUT.Reset();
  fYLUT.Reset();
  fXLUT.Data = xt.ScrWindow();
  fXLUT.Length = fXLUT.Data ? xt.ScrWindowLength() : 0;
  fYLUT.Data = yt.ScrWindow();
  fYLUT.Length = fYLUT.Data ? yt.ScrWindowLength() : 0;

  TOXViewFrame frame;
  frame.Sender = this;
  frame.Image = fOXBitmap.get();
  frame.MinBitmapSize = fMinBitmapSize;
  frame.OffsetX = fViewport.OffsetX();
  frame.OffsetY = fViewport.OffsetY();
  frame.DestWidth = fViewport.DstWidth();
  frame.DestHeight = fViewport.DstHeight();
  frame.SrcLeft = fViewport.SrcLeft();
  frame.SrcTop = fViewport.SrcTop();
  frame.SrcWidth = fViewport.SrcWidth();
  frame.SrcHeight = fViewport.SrcHeight();
  frame.XLUT = fXLUT.Data ? &fXLUT : nullptr;
  frame.YLUT = fYLUT.Data ? &fYLUT : nullptr;
  frame.ZoomX = fViewport.ZoomX();
  frame.ZoomY = fViewport.ZoomY();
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
