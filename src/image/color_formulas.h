// Per-pixel colour formulas between RGB and the CMYK and CIE L*a*b* formats.
// CMYK bytes are stored inverted (255 = no ink). These are the plain
// formulas; the CMYK conversions that may go through a colour profile are
// in cmyk_profile.h.
#pragma once

#include "image/types.h"

namespace ox {

// r = c * k div 255 (and likewise g from m, b from y) on the stored values.
TRGB CMYKToRGBFormula(TCMYK v);
// k = max(r, g, b); c = r * 255 div k ...; pure black gives c = m = y = 255.
TCMYK RGBToCMYKFormula(TRGB v);

// sRGB to CIE L*a*b* with the D65 white; l = trunc(L* x 2.55),
// a = trunc(a*), b = trunc(b*), each clamped to its byte range.
TCIELab RGBToLab(TRGB v);
// The inverse, rounded to the nearest byte and clamped.
TRGB LabToRGB(TCIELab v);

}  // namespace ox
