// Reduction of an image to one bit per pixel (ox1g). Each routine fills an
// allocated ox1g destination of the source's size from any source format
// and does nothing when the sizes differ, the destination is not ox1g or
// source and destination are the same bitmap. A source already in ox1g is
// copied unchanged.
#pragma once

#include <array>
#include <cstdint>

#include "image/types.h"

namespace ox {

class TOXBitmap;

// Special thresholds of ThresholdToBilevel.
constexpr int32_t kThresholdMean = -1;        // grey of the image's mean colour
constexpr int32_t kThresholdMaxEntropy = -2;  // Kapur-Sahoo-Wong maximum entropy

// Pixels whose grey (gray8 of their colour) is below the threshold become
// black, the others white.
void ThresholdToBilevel(TOXBitmap& Source, TOXBitmap& Dest, int32_t Threshold);

// The threshold that maximises the summed entropies of the classes
// {grey < t} and {grey >= t}; ties keep the lower t. A histogram with a
// single occupied grey gives that grey (everything white); an empty one 128.
int32_t MaxEntropyThreshold(const std::array<int64_t, 256>& histogram);

// 8 x 8 ordered dither, indexed [x mod 8][y mod 8].
extern const uint8_t kOrderedDitherMatrix[8][8];

// Ordered dither: white where matrix < grey div 4 (grey: the 8-bit grey of
// the pixel; for ox16g the high byte, for ox32f v x 255 truncated). With
// nearWhiteIsWhite, a colour pixel whose three channels all exceed 250
// counts as grey div 4 = 64, so it is always white.
void OrderedToBilevel(TOXBitmap& Source, TOXBitmap& Dest, bool nearWhiteIsWhite = false);

// Floyd-Steinberg error diffusion of the 8-bit grey at the mid level 128.
void ErrorDiffusionToBilevel(TOXBitmap& Source, TOXBitmap& Dest);

}  // namespace ox
