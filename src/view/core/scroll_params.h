// TOXScrollBarParams: how far a scroll bar's line and page actions move the
// view, and whether dragging the thumb scrolls at once (Tracking). One per
// axis, owned by the view. ScrollBarTarget turns a scroll code into the new
// view origin.
#pragma once

#include <cstdint>

#include "view/core/view_types.h"

namespace ox {

class TOXScrollBarParams {
 public:
  int32_t LineStep() const { return fLineStep; }
  void SetLineStep(int32_t v) { fLineStep = v; }
  int32_t PageStep() const { return fPageStep; }
  void SetPageStep(int32_t v) { fPageStep = v; }
  bool Tracking() const { return fTracking; }
  void SetTracking(bool v) { fTracking = v; }
  void Assign(const TOXScrollBarParams& Source) {
    fLineStep = Source.fLineStep;
    fPageStep = Source.fPageStep;
    fTracking = Source.fTracking;
  }

 private:
  int32_t fLineStep = -1;  // -1: one image pixel
  int32_t fPageStep = -1;  // -1: one viewport
  bool fTracking = true;
};

// Where one scroll code takes the origin (unclamped; the origin setter
// clamps). `position` is the thumb position of the thumb codes, `ratio` the
// zoomed pixels per scroll-bar unit, `zoom` the axis' zoom in percent.
int32_t ScrollBarTarget(const TOXScrollBarParams& Params, TOXScrollCode Code, int32_t position, int32_t origin,
                        double zoom, int32_t viewportSize, double ratio, int32_t minOrigin, int32_t maxOrigin);

// The thumb position of an origin: trunc(origin / ratio).
int32_t ScrollBarPosition(int32_t origin, double ratio);

}  // namespace ox
