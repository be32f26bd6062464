/*
 * Turns one wheel notch into numbers: a direction of -1 or +1 from the wheel delta, a target zoom,
 * and a scroll step in pixels. Nothing here touches the view; the caller applies the results.
 */
#include "view/core/wheel_zoom.h"

#include <algorithm>

#include "view/core/view_math.h"

namespace ox {

void TOXMouseWheelParams::Assign(const TOXMouseWheelParams& Source) {
  fInvertDirection = Source.fInvertDirection;
  fAction = Source.fAction;
  fVariation = Source.fVariation;
  fValue = Source.fValue;
  fZoomPosition = Source.fZoomPosition;
}

int WheelDirection(const TOXMouseWheelParams& Params, int32_t Delta) {
  int e = Delta > 0 ? -1 : 1;
  if (Params.InvertDirection()) e = -e;
  return e;
}

double WheelZoomTarget(const TOXMouseWheelParams& Params, double Zoom, int e) {
  switch (Params.Variation()) {
    case oxmwAbsolute: return Zoom + double(e) * Params.Value();
    case oxmwPercentage: {
      // The step is at least 1, so a percentage notch always changes the zoom. Example: Value 8 at
      // zoom 150 gives round(12) = 12, but at zoom 5 gives round(0.4) = 0, which is raised to 1.
      const int64_t step = std::max<int64_t>(RoundHalfEven(double(Params.Value()) * Zoom / 100.0), 1);
      return Zoom + double(e) * double(step);
    }
  }
  return Zoom;
}

int32_t WheelScrollStep(const TOXMouseWheelParams& Params, double Zoom, int32_t ViewportSize) {
  switch (Params.Variation()) {
    case oxmwAbsolute:
      // Example: Value 8 at zoom 250 gives 8 × trunc(2.5) = 16; below zoom 200 the factor is 1.
      return ClampToInt32(int64_t(Params.Value()) * std::max<int64_t>(Trunc(Zoom / 100.0), 1));
    case oxmwPercentage:
      return ClampToInt32(std::max<int64_t>(RoundHalfEven(double(ViewportSize) * Params.Value() / 100.0), 1));
  }
  return 0;
}

}  // namespace ox
