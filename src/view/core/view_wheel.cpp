// TOXView: one wheel message: zoom (around the viewport centre or the
// cursor), scroll, or page through a multi-page file.
#include <algorithm>

#include "io/orvex_io.h"
#include "view/core/ox_view.h"
#include "view/core/view_math.h"

namespace ox {

void TOXView::MouseWheel(int32_t Delta, int32_t x, int32_t y, bool Ctrl) {
  // One step per message, whatever the size of the delta.
  const TOXMouseWheelParamsAction action = fMouseWheelParams.Action();
  if (action == oxmwNone || fAutoFit) return;
  const int e = WheelDirection(fMouseWheelParams, Delta);
  switch (action) {
    case oxmwVScroll: WheelScroll(e, Ctrl); break;
    case oxmwZoom:
    case oxmwZoomView: WheelZoom(e, x, y); break;
    case oxmwNavigate: WheelNavigate(e); break;
    case oxmwNone: break;
  }
}

void TOXView::WheelScroll(int e, bool Ctrl) {
  int32_t mx, my;
  GetMaxViewXY(mx, my);
  const bool horizontal = Ctrl || (mx > 0 && my == 0);
  if (horizontal) {
    const int32_t step = WheelScrollStep(fMouseWheelParams, ZoomX(), ClientWidth());
    SetViewX(ClampToInt32(int64_t(ViewX()) + int64_t(e) * step));
  } else {
    const int32_t step = WheelScrollStep(fMouseWheelParams, ZoomY(), ClientHeight());
    SetViewY(ClampToInt32(int64_t(ViewY()) + int64_t(e) * step));
  }
}

void TOXView::WheelZoom(int e, int32_t x, int32_t y) {
  const double current = ZoomX();
  double z = WheelZoomTarget(fMouseWheelParams, current, e);
  if (z > current && fOnZoomIn) fOnZoomIn(this, z);
  if (z < current && fOnZoomOut) fOnZoomOut(this, z);
  if (fMouseWheelParams.ZoomPosition() == oxmwMouse)
    ZoomAt(x, y, z, false);
  else
    SetZoom(z);
}

void TOXView::WheelNavigate(int e) {
  // Paging through a multi-page file: the previous page for e < 0, the
  // next one otherwise, when the image came from a file with more pages.
  if (!fIO) return;
  TIOParams& p = fIO->Params();
  if (p.FileName.empty() || p.ImageCount() < 2) return;
  const int32_t index = std::clamp(p.ImageIndex() + (e < 0 ? -1 : 1), 0, p.ImageCount() - 1);
  if (index == p.ImageIndex()) return;
  const std::string name = p.FileName;
  const int32_t type = p.FileType;
  p.SetImageIndex(index);
  fIO->LoadFromFile(name, type);
}

}  // namespace ox
