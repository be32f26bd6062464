// The 256-entry colour table that 8-bit Targa pixels index: a colour cube
// by default, the file's colour map, a grey ramp or black and white.
#pragma once

#include <cstdint>

#include "formats/tga/tga_byte_reader.h"
#include "formats/tga/tga_header.h"
#include "image/types.h"

namespace ox {

struct TTGAPalette {
  TRGB Colors[256];
  uint8_t Alpha[256];
  bool HasAlpha = false;  // the colour map had 32-bit entries
  bool GrayLevel = false; // 8-bit image without colour map: a grey ramp

  TTGAPalette();  // the colour cube, all opaque
};

// Prepares the table for the header, reading the colour map (positioned at
// it) when there is one. Map entries from the first index onward are
// stored; an index beyond the map gives black. Maps with entry sizes other
// than 15, 16, 24 or 32 bits are skipped, so the pixel data is still found.
// False when the data ended inside the map.
bool ReadTGAPalette(TTGAByteReader& In, const TTGAHeader& Header, TTGAPalette& Palette);

}  // namespace ox
