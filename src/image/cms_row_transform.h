// Colour-managed rows for the row colour converter when the settings'
// EnableCMS is on: the image's own ICC profile (or the default the caller
// gives for images without a usable one) to the output profile (sRGB
// unless the parameters name another), through LittleCMS.
#pragma once

#include <cstdint>

#include "image/color_convert_function.h"

namespace ox {

class TOXBitmapParams;

// Converts the row and answers true when the parameters carry a usable
// profile, not applied yet, that accepts InputColorSpace, and the output is
// oxcmsBGR into an RGB output profile. Answers false, writing nothing, in
// every other case, so that the caller falls back to its formulas.
bool CMSConvertRow(const uint8_t* InputScanline, TOXColorSpace InputColorSpace, uint8_t* OutputScanline,
                   TOXColorSpace OutputColorSpace, int32_t ImageWidth, const TOXBitmapParams& IOParams);

}  // namespace ox
