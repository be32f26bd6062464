// Format-independent pixel access: Pixels[x, y] as an 8-bit colour on a
// bitmap of any format. Like the typed accessors they do not check bounds.
#pragma once

#include <cstdint>

#include "image/types.h"

namespace ox {

class TOXBitmap;

// The pixel as colour: ox1g black or white, ox8p its palette colour, grey
// formats their grey (ox16g the high byte, ox32f v x 255 truncated), CMYK
// and Lab converted, ox48RGB the high bytes, oxnull black.
TRGB Pixels(TOXBitmap& Bitmap, int32_t x, int32_t y);

// Stores a colour: ox1g white when any channel is non-zero, grey formats
// gray8 (x 257 for ox16g, / 255 for ox32f), ox8p the nearest colour of the
// palette in use, CMYK and Lab converted, ox48RGB each channel x 257,
// ox32RGB with alpha 255.
void SetPixels(TOXBitmap& Bitmap, int32_t x, int32_t y, TRGB Value);

}  // namespace ox
