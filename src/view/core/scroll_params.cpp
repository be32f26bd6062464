/*
 * Turns a scroll-bar request into a new view origin, and an origin back into a thumb position.
 * Both directions scale by the same ratio, which is zoomed pixels per scroll-bar unit.
 */
#include "view/core/scroll_params.h"

#include <algorithm>

#include "view/core/view_math.h"

namespace ox {

int32_t ScrollBarTarget(const TOXScrollBarParams& Params, TOXScrollCode Code, int32_t position, int32_t origin,
                        double zoom, int32_t viewportSize, double ratio, int32_t minOrigin, int32_t maxOrigin) {
  // The screen size of one image pixel, at least 1.
  const int64_t pixel = std::max<int64_t>(Trunc(zoom / 100.0), 1);
  // Line steps grow with the zoom. At 250% one pixel is trunc(2.5) = 2, so a LineStep of 3 moves
  // 6. At 50% the truncated 0 is raised to 1.
  const int64_t line = pixel * (Params.LineStep() != -1 ? Params.LineStep() : 1);
  const int64_t page = Params.PageStep() == -1 ? int64_t(viewportSize) : pixel * Params.PageStep();
  int64_t target = origin;
  switch (Code) {
    case oxscLineUp: target = int64_t(origin) - line; break;
    case oxscLineDown: target = int64_t(origin) + line; break;
    case oxscPageUp: target = int64_t(origin) - page; break;
    case oxscPageDown: target = int64_t(origin) + page; break;
    case oxscThumbPosition: target = RoundHalfEven(double(position) * ratio); break;
    case oxscThumbTrack:
      // Without tracking, dragging the thumb leaves the target at the current origin.
      if (Params.Tracking()) target = RoundHalfEven(double(position) * ratio);
      break;
    case oxscTop: target = minOrigin; break;
    case oxscBottom: target = maxOrigin; break;
    case oxscEndScroll: break;
  }
  return ClampToInt32(target);
}

int32_t ScrollBarPosition(int32_t origin, double ratio) {
  // This test also catches zero and NaN ratios before the division.
  if (!(ratio > 0)) return 0;
  return ClampToInt32(Trunc(double(origin) / ratio));
}

}  // namespace ox
