// The zoom values the view computes from its size and the image: the ideal
// (fitting) zoom per axis and the automatic zoom of AutoFit, AutoShrink and
// AutoStretch.
#pragma once

#include <cstdint>

namespace ox {

// x = availWidth / (imageWidth / 100), y likewise; both 0 when the image
// has no width or height.
void IdealZoomXY(int32_t availWidth, int32_t availHeight, int32_t imageWidth, int32_t imageHeight, double& x,
                 double& y);

// The automatic zoom: 100 when the available area is empty or the image is
// narrower or lower than 2 pixels; otherwise the axis with the larger
// image/available ratio decides: an image larger than the available size
// takes `ideal` when shrinking is allowed, a smaller one when stretching is
// allowed, else 100.
double AutoZoomValue(int32_t availWidth, int32_t availHeight, int32_t imageWidth, int32_t imageHeight,
                     bool allowShrink, bool allowStretch, double ideal);

}  // namespace ox
