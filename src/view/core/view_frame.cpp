/*
 * Copies the viewport's render rectangle, offsets and zoom into a frame. It points the frame's
 * lookup tables at the viewport's screen windows through the caller's XLUT/YLUT, which the frame
 * then refers to by address.
 */
#include "view/core/view_frame.h"

namespace ox {

void SetFrameGeometry(const TOXViewport& Viewport, TOXRenderTable& XLUT, TOXRenderTable& YLUT, TOXViewFrame& Frame) {
  const TOXAxisTables& xt = Viewport.XTables();
  const TOXAxisTables& yt = Viewport.YTables();
  XLUT.Reset();
  YLUT.Reset();
  XLUT.Data = xt.ScrWindow();
  XLUT.Length = XLUT.Data ? xt.ScrWindowLength() : 0;
  YLUT.Data = yt.ScrWindow();
  YLUT.Length = YLUT.Data ? yt.ScrWindowLength() : 0;
  Frame.OffsetX = Viewport.OffsetX();
  Frame.OffsetY = Viewport.OffsetY();
  Frame.DestWidth = Viewport.DstWidth();
  Frame.DestHeight = Viewport.DstHeight();
  Frame.SrcLeft = Viewport.SrcLeft();
  Frame.SrcTop = Viewport.SrcTop();
  Frame.SrcWidth = Viewport.SrcWidth();
  Frame.SrcHeight = Viewport.SrcHeight();
  // An axis whose table has no window gets a null table pointer, not a zero-length table.
  Frame.XLUT = XLUT.Data ? &XLUT : nullptr;
  Frame.YLUT = YLUT.Data ? &YLUT : nullptr;
  Frame.ZoomX = Viewport.ZoomX();
  Frame.ZoomY = Viewport.ZoomY();
}

}  // namespace ox
