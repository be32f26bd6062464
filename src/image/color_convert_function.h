// The row colour converter that readers call to turn one row of decoded
// samples into bitmap pixels, and the plug point that holds it.
#pragma once

#include <cstdint>

namespace ox {

class TOXBitmapParams;

enum TOXColorSpace : uint8_t {
  oxcmsRGB,       // red, green, blue bytes
  oxcmsBGR,       // blue, green, red bytes (TRGB)
  oxcmsCMYK,      // c, m, y, k bytes, stored inverted (255 = no ink)
  oxcmsCMYK6,     // six bytes per pixel: c, m, y, k with real ink values, two more
  oxcmsCIELab,    // TCIELab
  oxcmsGray8,     // one grey byte
  oxcmsRGB48,     // little-endian 16-bit red, green, blue
  oxcmsRGB48_SE,  // big-endian 16-bit red, green, blue
  oxcmsYCBCR,     // Y, Cb, Cr bytes
};

// Converts ImageWidth pixels from InputScanline (in InputColorSpace) to
// OutputScanline (in OutputColorSpace). IOParams are the parameters of the
// image being read (may be null).
using TOXConvertColorFunction = void (*)(const uint8_t* InputScanline, TOXColorSpace InputColorSpace,
                                         uint8_t* OutputScanline, TOXColorSpace OutputColorSpace,
                                         int32_t ImageWidth, const TOXBitmapParams* IOParams);

// The library's converter. With the settings' EnableCMS on and parameters
// that carry a usable ICC profile (see TOXBitmapParams) a row to oxcmsBGR
// goes through colour management (cms_row_transform.h). Otherwise the
// formulas: output is oxcmsBGR for every input; oxcmsBGR input may also go
// to oxcmsCMYK, oxcmsCIELab or oxcmsGray8. Other pairs write nothing.
void DefaultConvertColorFunction(const uint8_t* InputScanline, TOXColorSpace InputColorSpace,
                                 uint8_t* OutputScanline, TOXColorSpace OutputColorSpace, int32_t ImageWidth,
                                 const TOXBitmapParams* IOParams);

// The converter readers use; DefaultConvertColorFunction until set. Setting
// null restores the default.
TOXConvertColorFunction ConvertColorFunction();
void SetConvertColorFunction(TOXConvertColorFunction Value);

}  // namespace ox
