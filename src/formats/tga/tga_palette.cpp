/*
 * Builds the 256-entry table that indexed pixels look up. The constructor fills a 3-3-2 colour
 * cube; ReadTGAPalette replaces it with a grey ramp, black and white, or the file's colour map
 * read in file order.
 */
#include "formats/tga/tga_palette.h"

#include <algorithm>

namespace ox {

TTGAPalette::TTGAPalette() {
  for (int i = 0; i < 256; ++i) {
    // i = 255 gives r = 7, g = 7, b = 3 and so 252 in every channel; i = 0 gives 28, 28 and 60.
    const int r = i >> 5, g = (i >> 2) & 7, b = i & 3;
    Colors[i] = TRGB{uint8_t(64 * b + 60), uint8_t(32 * g + 28), uint8_t(32 * r + 28)};
    Alpha[i] = 255;
  }
}

namespace {

TRGB FromWord(uint16_t v) {
  // Five bits per channel scaled by 8, so 31 becomes 248; bit 15 is dropped.
  return TRGB{uint8_t((v & 0x1F) << 3), uint8_t(((v >> 5) & 0x1F) << 3), uint8_t(((v >> 10) & 0x1F) << 3)};
}

}  // namespace

bool ReadTGAPalette(TTGAByteReader& In, const TTGAHeader& h, TTGAPalette& p) {
  if (!h.HasColorMap()) {
    if (h.Depth == 8) {
      for (int i = 0; i < 256; ++i) p.Colors[i] = TRGB{uint8_t(i), uint8_t(i), uint8_t(i)};
      p.GrayLevel = true;
    } else if (h.Depth == 1) {
      p.Colors[0] = TRGB{0, 0, 0};
      p.Colors[1] = TRGB{255, 255, 255};
    }
    return true;
  }
  const int bits = h.CMapEntryBits;
  // Bits are rounded up to whole bytes: 15 and 16 give 2, 24 gives 3, 32 gives 4.
  const int64_t entryBytes = (bits + 7) / 8;
  if (bits != 15 && bits != 16 && bits != 24 && bits != 32) return In.Skip(entryBytes * h.CMapLength);

  // Indices past the map have no colour of their own.
  for (int i = std::min(int(h.CMapFirst) + int(h.CMapLength), 256); i < 256; ++i) p.Colors[i] = TRGB{0, 0, 0};
  p.HasAlpha = bits == 32;
  uint8_t e[4] = {0, 0, 0, 0};
  for (int i = 0; i < h.CMapLength; ++i) {
    if (!In.Read(e, entryBytes)) return false;
    const int index = h.CMapFirst + i;
    if (index >= 256) continue;  // read past, so the pixel data starts in its place
    if (entryBytes == 2) {
      p.Colors[index] = FromWord(uint16_t(e[0] | (e[1] << 8)));
    } else {
      p.Colors[index] = TRGB{e[0], e[1], e[2]};
      if (entryBytes == 4) p.Alpha[index] = e[3];
    }
  }
  return true;
}

}  // namespace ox
