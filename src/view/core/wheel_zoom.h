// TOXMouseWheelParams: what one wheel notch does in the view (zoom, scroll,
// page through a multi-page file) and by how much, plus the pure arithmetic
// of a notch. The view applies it in TOXView::MouseWheel.
#pragma once

#include <cstdint>

namespace ox {

enum TOXMouseWheelParamsAction : uint8_t { oxmwNone, oxmwVScroll, oxmwZoom, oxmwNavigate, oxmwZoomView };
enum TOXMouseWheelParamsVariation : uint8_t { oxmwAbsolute, oxmwPercentage };
enum TOXMouseWheelParamsZoomPosition : uint8_t { oxmwCenter, oxmwMouse };

class TOXMouseWheelParams {
 public:
  explicit TOXMouseWheelParams(TOXMouseWheelParamsAction DefaultAction = oxmwZoom) : fAction(DefaultAction) {}

  bool InvertDirection() const { return fInvertDirection; }
  void SetInvertDirection(bool v) { fInvertDirection = v; }
  TOXMouseWheelParamsAction Action() const { return fAction; }
  void SetAction(TOXMouseWheelParamsAction v) { fAction = v; }
  TOXMouseWheelParamsVariation Variation() const { return fVariation; }
  void SetVariation(TOXMouseWheelParamsVariation v) { fVariation = v; }
  int32_t Value() const { return fValue; }
  void SetValue(int32_t v) { fValue = v; }
  TOXMouseWheelParamsZoomPosition ZoomPosition() const { return fZoomPosition; }
  void SetZoomPosition(TOXMouseWheelParamsZoomPosition v) { fZoomPosition = v; }

  // Copies all five properties.
  void Assign(const TOXMouseWheelParams& Source);

 private:
  bool fInvertDirection = false;
  TOXMouseWheelParamsAction fAction;
  TOXMouseWheelParamsVariation fVariation = oxmwPercentage;
  int32_t fValue = 8;
  TOXMouseWheelParamsZoomPosition fZoomPosition = oxmwCenter;
};

// The direction of a notch: -1 when delta > 0 (turned away from the user),
// +1 otherwise; InvertDirection negates it.
int WheelDirection(const TOXMouseWheelParams& Params, int32_t Delta);

// The zoom a notch in direction e asks for, from the current zoom:
// absolute: zoom + e x Value; percentage: zoom + e x max(round(Value x
// zoom / 100), 1). May be 0 or below (the view ignores such a zoom).
double WheelZoomTarget(const TOXMouseWheelParams& Params, double Zoom, int e);

// The scroll step of a notch: absolute: Value x max(trunc(zoom / 100), 1);
// percentage: max(round(viewportSize x Value / 100), 1).
int32_t WheelScrollStep(const TOXMouseWheelParams& Params, double Zoom, int32_t ViewportSize);

}  // namespace ox
