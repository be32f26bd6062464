// CMYK <-> RGB for whole rows. With the settings' UseCMYKProfile on and a
// usable CMYK profile the pixels go through colour-managed transforms
// (LittleCMS) between that profile and sRGB; otherwise, or when the profile
// cannot be had, the plain formulas of color_formulas.h apply.
#pragma once

#include <cstdint>

#include "image/types.h"

namespace ox {

void CMYKToRGBRow(const TCMYK* in, TRGB* out, int32_t count);
void RGBToCMYKRow(const TRGB* in, TCMYK* out, int32_t count);

inline TRGB CMYKToRGB(TCMYK v) {
  TRGB out;
  CMYKToRGBRow(&v, &out, 1);
  return out;
}
inline TCMYK RGBToCMYK(TRGB v) {
  TCMYK out;
  RGBToCMYKRow(&v, &out, 1);
  return out;
}

// True when the colour-managed transforms can be had, whatever
// UseCMYKProfile says. They are built on the first conversion that wants
// them (or on this call) and kept until exit.
bool CMYKProfileAvailable();

}  // namespace ox
