// How a PNG's rows reach our bitmap: which libpng transformations are asked
// for and which pixel format the bitmap gets, by colour type, bit depth and
// whether the caller wants the file's native layout. Kept free of libpng so
// the choice can be tested as a table.
#pragma once

#include "image/types.h"

namespace ox {

// PNG colour types (the values of the IHDR field).
enum : int {
  kPNGColorGray = 0,
  kPNGColorRGB = 2,
  kPNGColorPalette = 3,
  kPNGColorGrayAlpha = 4,
  kPNGColorRGBAlpha = 6,
};

struct TPNGLayout {
  bool Native = false;        // rows stay in the file's layout
  // Transformations to request.
  bool PaletteToRGB = false;
  bool GrayTo8 = false;       // 2- and 4-bit grey widened to 8 bits
  bool Strip16 = false;       // 16-bit samples cut to their high byte
  bool Packing = false;       // one sample per byte
  bool GrayToRGB = false;
  bool BGR = false;
  bool Swap16 = false;        // native 16-bit samples in host (little-endian) order
  bool TRNSToAlpha = false;
  // The bitmap.
  TOXPixelFormat Format = oxnull;
  // A 1-bit palette image in an ox24RGB bitmap: rows arrive as bits and
  // each bit picks colour-map entry 0 or 1.
  bool BitsToPalette = false;
};

TPNGLayout ChoosePNGLayout(int ColorType, int BitDepth, bool IsNativePixelFormat);

// Channels per pixel in the file, by colour type (palette: 1); 0 for a type
// PNG does not define.
int PNGSamplesPerPixel(int ColorType);

}  // namespace ox
