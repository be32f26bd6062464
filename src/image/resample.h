// Whole-image resizing used by the input side's resolution adjustment.
#pragma once

#include <cstdint>

namespace ox {

class TOXBitmap;

// Resizes keeping the pixel format, each target pixel taking the nearest
// source pixel. Any format; an empty image or target stays as it is.
void StretchNearest(TOXBitmap& Bitmap, int32_t NewWidth, int32_t NewHeight);

// Resizes an ox24RGB image with bilinear interpolation (the fast linear
// filter); other formats fall back to StretchNearest.
void ResampleBilinear(TOXBitmap& Bitmap, int32_t NewWidth, int32_t NewHeight);

}  // namespace ox
