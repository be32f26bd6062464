// Our device-independent bitmap: the "platform bitmap" behind the oxTBitmap
// storage location. 1, 8, 24 or 32 bits per pixel, rows aligned to 4 bytes
// and laid out top row first in one buffer, so that a QImage can wrap the
// memory without a copy (Format_Mono, Format_Indexed8/Grayscale8,
// Format_BGR888, Format_RGB32/ARGB32). A colour table of 2 (1 bit) or 256
// (8 bits) entries; the 1-bit table starts black, white.
#pragma once

#include <cstdint>
#include <vector>

#include "image/types.h"

namespace ox {

class TOXDib {
 public:
  TOXDib() = default;
  TOXDib(const TOXDib&) = delete;
  TOXDib& operator=(const TOXDib&) = delete;

  // (Re)creates the bitmap; content zeroed. False (and an empty bitmap) for a
  // bit count other than 1, 8, 24, 32, a negative size, or no memory. A
  // width or height of 0 gives an empty bitmap and succeeds.
  bool Create(int32_t width, int32_t height, int bitCount);
  // Changes the size keeping the overlapping top-left part; new pixels are 0.
  bool Resize(int32_t width, int32_t height);
  // Changes the depth; the content becomes zero. The colour table is set to
  // the default for the depth (grey ramp for 8 bits, black/white for 1 bit).
  // Asking for the current depth changes nothing; an invalid depth is
  // refused (false) and changes nothing either.
  bool SetBitCount(int bitCount);
  // Frees the pixels (0 x 0); depth and colour table stay.
  void Clear();

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int BitCount() const { return fBitCount; }
  int64_t RowLen() const { return fRowLen; }
  bool IsEmpty() const { return fWidth == 0 || fHeight == 0; }

  // Row `row`, 0 = top. No bounds check.
  uint8_t* ScanLine(int32_t row) { return fBits.data() + int64_t(row) * fRowLen; }
  const uint8_t* ScanLine(int32_t row) const { return fBits.data() + int64_t(row) * fRowLen; }
  uint8_t* Bits() { return fBits.data(); }
  const uint8_t* Bits() const { return fBits.data(); }
  int64_t ByteSize() const { return int64_t(fBits.size()); }

  // Colour table: 2 entries for 1 bit, 256 for 8 bits, none otherwise.
  int ColorCount() const { return int(fColors.size()); }
  TRGB Color(int index) const;  // black for out-of-range indexes
  void SetColor(int index, TRGB c);  // out-of-range indexes are ignored
  // Colour table as 0xAARRGGBB values (what QImage::setColorTable wants).
  const std::vector<uint32_t>& ColorTable() const { return fColors; }
  // The identity grey ramp (entry i = grey i) for 8 bits, black/white for
  // 1 bit; nothing for the depths without a table.
  void SetGreyColorTable();
  // The table is exactly what SetGreyColorTable makes (false without one).
  bool IsGreyColorTable() const;

 private:
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int fBitCount = 24;
  int64_t fRowLen = 0;
  std::vector<uint8_t> fBits;
  std::vector<uint32_t> fColors;
};

}  // namespace ox
