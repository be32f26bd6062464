// The ink model behind the library's own CMYK profile. The library ships no
// measured press characterisation, so the profile is computed from this
// small, documented model instead (redistributable, nothing to download):
//
//  * Each ink is described by its solid density through a red, green and
//    blue filter. The filters are the sRGB primaries in linear light, adapted
//    to D50 (the ICC connection space), so the model meets sRGB cleanly.
//    The numbers are rounded textbook values for process inks: cyan absorbs
//    mostly red, magenta mostly green with an unwanted blue share, yellow
//    blue; black is neutral.
//  * Halftone coverage a (0 .. 1) acts through the curve
//    f(a) = -log10(1 - 0.9 a), the Murray-Davies curve of an ink of density
//    1, normalised so that f(1) = 1; it gives the usual light mid-tones of a
//    screened print instead of a linear density ramp.
//  * Densities add (Beer-Lambert), and 1 % of the light is reflected by the
//    paper surface before reaching any ink, which bounds the deepest black
//    near L* 10, as on coated paper. The paper itself is the D50 white.
//
// The inverse (for the BToA table) solves the same model exactly inside its
// gamut, with grey-component replacement: black takes 60 % of the neutral
// density the three colour inks share, and more where the colour inks alone
// would exceed full coverage, but never more than the neutral part of the
// colour. Outside the gamut the coverages are clipped.
#pragma once

namespace ox {

struct TOXInkCoverage {
  double c = 0, m = 0, y = 0, k = 0;  // 0 = no ink .. 1 = solid
};

struct TOXLabD50 {
  double L = 0, a = 0, b = 0;
};

// Colour of a coverage, as CIE L*a*b* relative to the D50 white.
TOXLabD50 InkModelToLab(const TOXInkCoverage& ink);

// Coverage that reproduces a CIE L*a*b* (D50) colour, clipped to the gamut.
TOXInkCoverage InkModelFromLab(const TOXLabD50& lab);

}  // namespace ox
