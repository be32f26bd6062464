/*
 * Reads the fixed fields of a PCX header and judges whether the reader can decode it.
 * ParsePCXHeader takes raw little-endian bytes, of which at least 68 are read. PCXLayoutOf maps
 * planes and depth to a layout, and PCXPlaneBytesNeeded gives the bytes one plane line must hold.
 * PCXHeaderRefusal uses both and answers an empty string for an acceptable header, or else the
 * reason for the first test that fails.
 */
#include "formats/pcx/pcx_header.h"

#include <cstring>

namespace ox {

namespace {
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

TPCXHeader ParsePCXHeader(const uint8_t* raw) {
  TPCXHeader h;
  h.Manufacturer = raw[0];
  h.Version = raw[1];
  h.Encoding = raw[2];
  h.BitsPerPixel = raw[3];
  h.XMin = LE16(raw + 4);
  h.YMin = LE16(raw + 6);
  h.XMax = LE16(raw + 8);
  h.YMax = LE16(raw + 10);
  h.HRes = LE16(raw + 12);
  h.VRes = LE16(raw + 14);
  std::memcpy(h.Palette16, raw + 16, sizeof h.Palette16);
  h.Planes = raw[65];
  h.BytesPerLine = LE16(raw + 66);
  return h;
}

TPCXLayout PCXLayoutOf(const TPCXHeader& h) {
  // Depths of 0 or above 8 fail here, before the plane count is looked at.
  if (h.BitsPerPixel == 0 || h.BitsPerPixel > 8) return pcxUnsupported;
  switch (h.Planes) {
    case 1:
      switch (h.BitsPerPixel) {
        case 1: return pcxMono;
        case 2: return pcx2Bit;
        case 4: return pcx4Bit;
        case 8: return pcx8Bit;
        default: return pcxUnsupported;
      }
    // Three and four planes are read as colour bytes and bit planes
    // whatever depth the header gives.
    case 3: return pcxRGBPlanes;
    case 4: return pcxBitPlanes;
    default: return pcxUnsupported;
  }
}

int64_t PCXPlaneBytesNeeded(const TPCXHeader& h) {
  const int64_t w = h.Width();
  if (w <= 0) return 0;
  switch (PCXLayoutOf(h)) {
    case pcxMono:
    // Pixels packed into bytes and rounded up: width 10 needs 2 bytes at 1 bit, 3 at 2 bits and 5
    // at 4 bits.
    case pcxBitPlanes: return (w + 7) / 8;
    case pcx2Bit: return (w + 3) / 4;
    case pcx4Bit: return (w + 1) / 2;
    case pcx8Bit:
    case pcxRGBPlanes: return w;
    default: return 0;
  }
}

std::string PCXHeaderRefusal(const TPCXHeader& h) {
  if (h.Manufacturer != 10) return "the data is not a PCX image (manufacturer byte " + std::to_string(h.Manufacturer) + ")";
  if (h.BitsPerPixel > 8) return "PCX images of " + std::to_string(h.BitsPerPixel) + " bits per pixel are not supported";
  if (h.Encoding > 1) return "the PCX encoding " + std::to_string(h.Encoding) + " is unknown";
  if (h.Width() <= 0 || h.Height() <= 0)
    return "the PCX image size " + std::to_string(h.Width()) + " x " + std::to_string(h.Height()) + " is empty";
  if (PCXLayoutOf(h) == pcxUnsupported)
    return "PCX images of " + std::to_string(h.Planes) + " planes of " + std::to_string(h.BitsPerPixel) +
           " bits are not supported";
  const int64_t needed = PCXPlaneBytesNeeded(h);
  // A header whose lines hold fewer bytes than the width needs is refused, for example width 10 at
  // 4 bits with 4 bytes a line.
  if (h.BytesPerLine < needed)
    return "the PCX plane lines (" + std::to_string(h.BytesPerLine) + " bytes) are too short for a row of " +
           std::to_string(h.Width()) + " pixels (" + std::to_string(needed) + " bytes)";
  return "";
}

}  // namespace ox
