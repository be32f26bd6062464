// Decodes Targa pixel data one stored row at a time, raw or run-length
// encoded. Run-length packets may span rows: the packet state carries over
// from one row to the next.
#pragma once

#include <cstdint>

#include "formats/tga/tga_byte_reader.h"
#include "formats/tga/tga_header.h"
#include "formats/tga/tga_palette.h"

namespace ox {

class TTGARowDecoder {
 public:
  // Depths 1, 8, 16, 24 and 32.
  TTGARowDecoder(TTGAByteReader& In, const TTGAHeader& Header, const TTGAPalette& Palette);

  // Units of one row: bytes of 8 pixels at depth 1 (a run repeats such a
  // byte), pixels otherwise.
  int64_t UnitsPerRow() const { return fUnitsPerRow; }
  int UnitBytes() const { return fUnitBytes; }

  // The next stored row into Row (ox24RGB, or ox1g bytes at depth 1) and
  // AlphaRow (one byte per pixel; written only where the data carries
  // alpha). False when the data ended inside the row: the units not reached
  // keep what the buffers held.
  bool DecodeRow(uint8_t* Row, uint8_t* AlphaRow);

 private:
  void Put(const uint8_t* unit, int64_t index, uint8_t* Row, uint8_t* AlphaRow) const;

  TTGAByteReader& fIn;
  const TTGAPalette& fPalette;
  int fDepth;
  bool fGreyAlpha;
  int fUnitBytes;
  int64_t fUnitsPerRow;
  bool fRle;
  // Packet in progress.
  int fLeft = 0;
  bool fRun = false;
  uint8_t fValue[4] = {0, 0, 0, 0};
};

}  // namespace ox
