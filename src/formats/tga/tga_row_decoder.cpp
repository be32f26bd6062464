/*
 * Turns pixel data into output rows one unit at a time. Put converts one unit, according to depth,
 * into three bytes in b, g, r order (or an ox1g byte) plus alpha. DecodeRow fetches units either
 * raw or from run-length packets, keeping the packet state in members between calls.
 */
#include "formats/tga/tga_row_decoder.h"

namespace ox {

TTGARowDecoder::TTGARowDecoder(TTGAByteReader& In, const TTGAHeader& h, const TTGAPalette& Palette)
    : fIn(In), fPalette(Palette), fDepth(h.Depth), fGreyAlpha(h.GreyAlpha()), fRle(h.Compressed()) {
  fUnitBytes = fDepth == 1 ? 1 : fDepth / 8;
  // At depth 1 a unit is a byte of eight pixels, so a width of 10 gives 2 units.
  fUnitsPerRow = fDepth == 1 ? (int64_t(h.Width) + 7) / 8 : int64_t(h.Width);
}

void TTGARowDecoder::Put(const uint8_t* u, int64_t i, uint8_t* Row, uint8_t* AlphaRow) const {
  uint8_t* px = Row + i * 3;
  switch (fDepth) {
    case 1:
      Row[i] = u[0];  // eight pixels, leftmost in bit 7, set = white as in ox1g
      return;
    case 8: {
      const TRGB c = fPalette.Colors[u[0]];
      px[0] = c.b;
      px[1] = c.g;
      px[2] = c.r;
      if (fPalette.HasAlpha) AlphaRow[i] = fPalette.Alpha[u[0]];
      return;
    }
    case 16: {
      if (fGreyAlpha) {
        px[0] = px[1] = px[2] = u[0];
        AlphaRow[i] = u[1];
        return;
      }
      // Five bits per channel, the top bit ignored.
      const unsigned v = unsigned(u[0]) | (unsigned(u[1]) << 8);
      px[0] = uint8_t((v & 0x1F) << 3);
      px[1] = uint8_t(((v >> 5) & 0x1F) << 3);
      px[2] = uint8_t(((v >> 10) & 0x1F) << 3);
      return;
    }
    case 24:
      px[0] = u[0];
      px[1] = u[1];
      px[2] = u[2];
      return;
    case 32:
      px[0] = u[0];
      px[1] = u[1];
      px[2] = u[2];
      AlphaRow[i] = u[3];
      return;
    default:
      return;
  }
}

bool TTGARowDecoder::DecodeRow(uint8_t* Row, uint8_t* AlphaRow) {
  uint8_t unit[4] = {0, 0, 0, 0};
  for (int64_t i = 0; i < fUnitsPerRow; ++i) {
    if (!fRle) {
      if (!fIn.Read(unit, fUnitBytes)) return false;
      Put(unit, i, Row, AlphaRow);
      continue;
    }
    if (fLeft == 0) {
      uint8_t h = 0;
      if (!fIn.Read(&h, 1)) return false;
      // The low seven bits hold the unit count minus one: 0x85 is a run of 6 repeated units, and
      // 0x05 is six literal units.
      fLeft = (h & 0x7F) + 1;
      fRun = (h & 0x80) != 0;
      if (fRun && !fIn.Read(fValue, fUnitBytes)) return false;
    }
    // A literal packet reads a fresh unit for each pixel; a run reuses the unit stored in fValue.
    if (!fRun && !fIn.Read(fValue, fUnitBytes)) return false;
    Put(fValue, i, Row, AlphaRow);
    --fLeft;
  }
  return true;
}

}  // namespace ox
