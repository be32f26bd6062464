// Moving pixels between TOXBitmap and the resamplers' working images: a
// source rectangle is read into a working image in the form a resampler
// wants, and a result is stored into a bitmap of the matching format.
#pragma once

#include <cstdint>

#include "image/types.h"
#include "view/core/resample_image.h"

namespace ox {
class TOXBitmap;
}

namespace ox::render_detail {

// A rectangle of a bitmap, inside it (the caller clips).
struct TSourceRect {
  TOXBitmap* bitmap = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The bits of an ox1g rectangle (any other format: an empty image).
TBitImage LoadBits(const TSourceRect& r);
// One 8-bit channel of an ox8g rectangle (an ox8g alpha channel too).
TImage8 LoadGrey8(const TSourceRect& r);
// Three 8-bit channels (blue, green, red) of a rectangle in any format.
TImage8 LoadRGB(const TSourceRect& r);
// 16-bit samples of an ox16g (one channel) or ox48RGB (three channels,
// red, green, blue) rectangle.
TImage16 LoadSamples16(const TSourceRect& r);

// Stores a working image into D, reallocated to its size: one 8-bit channel
// as ox8g (or, with greyAsRGB, as ox24RGB grey), three as ox24RGB; 16-bit
// ones as ox16g / ox48RGB; bits as ox1g. False when D cannot be allocated.
bool StoreImage(const TImage8& img, TOXBitmap& D, bool greyAsRGB = false);
bool StoreImage(const TImage16& img, TOXBitmap& D);
bool StoreImage(const TBitImage& img, TOXBitmap& D);

// The bits of a bit image as 0 / 255 grey samples.
TImage8 BitsToGrey(const TBitImage& bits);

}  // namespace ox::render_detail
