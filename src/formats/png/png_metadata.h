// Turning PNG chunk values into our parameters: the background colour of
// the bKGD chunk and the resolution of the pHYs chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/types.h"

namespace ox {

// The bKGD chunk as stored: a palette index, a grey level, or red, green
// and blue, each in the range of the image's bit depth.
struct TPNGBackgroundChunk {
  uint8_t Index = 0;
  uint16_t Gray = 0;
  uint16_t Red = 0, Green = 0, Blue = 0;
};

// The background as an 8-bit colour: 16-bit values by their high byte,
// grey levels of 1 to 8 bits scaled to 0..255, a palette index through the
// palette. Empty when the index has no palette entry.
std::optional<TRGB> PNGBackgroundColor(const TPNGBackgroundChunk& chunk, int ColorType, int BitDepth,
                                       const std::vector<TRGB>& Palette);

// Dots per inch from pixels per metre, rounded half to even; 0 stays 0 (no
// resolution), and values too large for an int32 are clamped.
int32_t PNGDpiFromPixelsPerMeter(uint32_t PixelsPerMeter);

}  // namespace ox
