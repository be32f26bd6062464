// No CMYK ICC profile ships with the library yet, so the profile path is
// never available and every CMYK conversion uses the formulas, whatever
// UseCMYKProfile says. A profile-backed implementation (LittleCMS
// transforms between a CMYK profile and sRGB, 16-bit values with inks
// inverted on the way in and out) slots in behind these three functions.
#include "image/cmyk_profile.h"

#include "image/color_formulas.h"

namespace ox {

bool CMYKProfileAvailable() { return false; }

void CMYKToRGBRow(const TCMYK* in, TRGB* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = CMYKToRGBFormula(in[i]);
}

void RGBToCMYKRow(const TRGB* in, TCMYK* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = RGBToCMYKFormula(in[i]);
}

}  // namespace ox
