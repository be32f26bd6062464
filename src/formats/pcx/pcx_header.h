// The 128-byte PCX header, what it asks of the decoder, and the refusals
// that keep a damaged header from reaching the decoder.
#pragma once

#include <cstdint>
#include <string>

namespace ox {

inline constexpr int64_t kPCXHeaderSize = 128;
inline constexpr int64_t kPCXPaletteSize = 768;  // the 256-colour palette at the end of 8-bit data

struct TPCXHeader {
  uint8_t Manufacturer = 0;
  uint8_t Version = 0;
  uint8_t Encoding = 0;  // 0 raw, 1 run-length
  uint8_t BitsPerPixel = 0;  // per plane
  uint16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  uint16_t HRes = 0, VRes = 0;
  uint8_t Palette16[48] = {};  // red, green, blue per entry
  uint8_t Planes = 0;
  uint16_t BytesPerLine = 0;  // per plane line

  // Both may come out zero or negative for a damaged header.
  int64_t Width() const { return int64_t(XMax) - XMin + 1; }
  int64_t Height() const { return int64_t(YMax) - YMin + 1; }
};

// How the plane lines of one row become pixels.
enum TPCXLayout : uint8_t {
  pcxMono,        // 1 plane, 1 bit: bilevel rows, a set bit is white
  pcx2Bit,        // 1 plane, 2 bits: four pixels a byte from the header palette
  pcx4Bit,        // 1 plane, 4 bits: two pixels a byte from the header palette
  pcx8Bit,        // 1 plane, 8 bits: one byte a pixel from the 256-colour palette
  pcxRGBPlanes,   // 3 planes: red, green and blue lines of one byte a pixel
  pcxBitPlanes,   // 4 planes: one bit a pixel in each, a 16-colour index
  pcxUnsupported  // anything else: nothing we can draw
};

TPCXHeader ParsePCXHeader(const uint8_t* raw);

TPCXLayout PCXLayoutOf(const TPCXHeader& h);

// Bytes of one plane line the row assembly reads for a row of the header's
// width (0 for pcxUnsupported or a non-positive width).
int64_t PCXPlaneBytesNeeded(const TPCXHeader& h);

// Empty when the decoder can take the header; else why it cannot (a bad
// signature, an unknown encoding, more than 8 bits, an empty size, plane
// lines too short for the width, a layout we cannot draw).
std::string PCXHeaderRefusal(const TPCXHeader& h);

}  // namespace ox
