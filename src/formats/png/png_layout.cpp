/*
 * Picks, from a PNG's colour type and bit depth and the caller's wish for its native layout, the
 * libpng transformations to request and the bitmap's pixel format; PNGSamplesPerPixel gives the
 * file's channels per pixel.
 */
#include "formats/png/png_layout.h"

#include <bit>

namespace ox {

TPNGLayout ChoosePNGLayout(int ColorType, int BitDepth, bool IsNativePixelFormat) {
  TPNGLayout l;
  const bool palette = ColorType == kPNGColorPalette;
  const bool gray = ColorType == kPNGColorGray || ColorType == kPNGColorGrayAlpha;
  // Native layout applies only to 8- or 16-bit grey and palette images; any other combination
  // takes the converted path.
  l.Native = IsNativePixelFormat && (BitDepth == 8 || BitDepth == 16) &&
             (ColorType == kPNGColorGray || ColorType == kPNGColorPalette);
  if (l.Native) {
    // ox16g holds host-order words; PNG stores them big-endian.
    l.Swap16 = BitDepth == 16 && std::endian::native == std::endian::little;
  } else if (BitDepth > 1) {
    // One-bit images need no transformation: their rows are already ox1g
    // (or bits for the palette mapping).
    l.PaletteToRGB = palette;
    l.GrayTo8 = ColorType == kPNGColorGray && (BitDepth == 2 || BitDepth == 4);
    l.Strip16 = BitDepth == 16;
    l.Packing = BitDepth == 2 || BitDepth == 4;
    l.GrayToRGB = gray;
    l.BGR = true;
    l.TRNSToAlpha = true;
  }

  // Example: a 1-bit palette image with native layout wanted is not native (depth 1), requests no
  // transformation and gets ox24RGB with BitsToPalette set.
  if (BitDepth == 1 && !palette)
    l.Format = ox1g;
  else if (l.Native && palette)
    l.Format = ox8p;
  else if (l.Native && BitDepth == 8)
    l.Format = ox8g;
  else if (l.Native && BitDepth == 16)
    l.Format = ox16g;
  else
    l.Format = ox24RGB;
  l.BitsToPalette = BitDepth == 1 && palette;
  return l;
}

int PNGSamplesPerPixel(int ColorType) {
  switch (ColorType) {
    case kPNGColorGray: return 1;
    case kPNGColorRGB: return 3;
    case kPNGColorPalette: return 1;
    case kPNGColorGrayAlpha: return 2;
    case kPNGColorRGBAlpha: return 4;
    default: return 0;
  }
}

}  // namespace ox
