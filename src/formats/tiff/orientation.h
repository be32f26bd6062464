// Turning a decoded page upright according to its TIFF/EXIF Orientation
// tag: 1 stored upright, 2 mirrored left-right, 3 turned half round,
// 4 mirrored top-bottom, 5 transposed (row 0 is the left side), 6 needs a
// quarter turn clockwise, 7 transversed, 8 needs a quarter turn
// counter-clockwise. Other values change nothing.
#pragma once

#include <cstdint>

#include "image/bitmap.h"
#include "image/mask.h"

namespace ox {

// Works on every pixel format (ox1g bit by bit); the palette is kept and an
// alpha channel is turned with the image. False when the turned bitmap
// cannot be allocated (the bitmap is then left as it was).
bool AdjustTIFFOrientation(TOXBitmap& Bitmap, int32_t Orientation);
// The same for an 8-bit (or 1-bit) mask.
bool AdjustTIFFOrientation(TOXMask& Mask, int32_t Orientation);

}  // namespace ox
