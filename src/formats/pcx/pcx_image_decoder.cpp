/*
 * Decodes a PCX image row by row. Each row's plane lines come from the plane decoder into one of
 * two line sets in fLines, which alternate between rows. If the data runs out mid-row, fPlane and
 * fLineFilled record where to resume. A complete set is then assembled into Row according to the
 * layout.
 */
#include "formats/pcx/pcx_image_decoder.h"

#include <cstring>

namespace ox {

void PCXHeaderPalette(const TPCXHeader& h, TRGB* out16) {
  // Entry i is stored red, green, blue at bytes 3i to 3i+2, so it is read in reverse. For example,
  // entry 2 takes bytes 8, 7 and 6.
  for (int i = 0; i < 16; ++i) out16[i] = TRGB{h.Palette16[3 * i + 2], h.Palette16[3 * i + 1], h.Palette16[3 * i]};
}

void PCXPalette256(const uint8_t* raw768, TRGB* out256) {
  for (int i = 0; i < 256; ++i) out256[i] = TRGB{raw768[3 * i + 2], raw768[3 * i + 1], raw768[3 * i]};
}

TPCXImageDecoder::TPCXImageDecoder(const TPCXHeader& Header, const uint8_t* Data, int64_t Size,
                                   const TRGB* Palette256)
    : fLayout(PCXLayoutOf(Header)),
      fWidth(Header.Width()),
      fBytesPerLine(Header.BytesPerLine),
      fPlaneCount(Header.Planes),
      fRowBytes(fLayout == pcxMono ? (fWidth + 7) / 8 : fWidth * 3),
      fPlanes(Data, Size, Header.Encoding == 1),
      fLines(size_t(fBytesPerLine) * size_t(fPlaneCount) * 2, 0) {
  PCXHeaderPalette(Header, fHeaderPalette);
  if (Palette256) std::memcpy(fPalette, Palette256, sizeof fPalette);
}

bool TPCXImageDecoder::DecodeRow(uint8_t* Row) {
  const int64_t setBytes = fBytesPerLine * fPlaneCount;
  // lines is the set this row fills; before still holds the previous row.
  uint8_t* const lines = fLines.data() + (fSecondSet ? setBytes : 0);
  const uint8_t* const before = fLines.data() + (fSecondSet ? 0 : setBytes);
  for (; fPlane < fPlaneCount; ++fPlane, fLineFilled = 0) {
    const int64_t at = fPlane * fBytesPerLine;
    fLineFilled += fPlanes.DecodeLine(lines + at + fLineFilled, fBytesPerLine - fLineFilled);
    if (fLineFilled == fBytesPerLine) continue;
    // More data is still to come, so stop here: the row position is kept and Row stays untouched
    // until the call is repeated.
    if (!fPlanes.RanShort()) return false;
    // The data has ended: the rest of the line is what it was a row ago.
    std::memcpy(lines + at + fLineFilled, before + at + fLineFilled, size_t(fBytesPerLine - fLineFilled));
  }
  fPlane = 0;
  // The sets swap only once every plane line of the row is complete.
  fSecondSet = !fSecondSet;
  const uint8_t* line = lines;
  const int64_t w = fWidth;
  switch (fLayout) {
    case pcxMono:
      std::memcpy(Row, line, size_t(fRowBytes));
      break;
    case pcx2Bit:
      for (int64_t x = 0; x < w; ++x) {
        // Four pixels a byte, leftmost in the top bits: x = 5 reads byte 1 shifted right by 4.
        const TRGB c = fHeaderPalette[(line[x >> 2] >> (6 - 2 * (x & 3))) & 3];
        std::memcpy(Row + 3 * x, &c, 3);
      }
      break;
    case pcx4Bit:
      for (int64_t x = 0; x < w; ++x) {
        // Even pixels take the high nibble.
        const TRGB c = fHeaderPalette[(x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4)];
        std::memcpy(Row + 3 * x, &c, 3);
      }
      break;
    case pcx8Bit:
      for (int64_t x = 0; x < w; ++x) std::memcpy(Row + 3 * x, &fPalette[line[x]], 3);
      break;
    case pcxRGBPlanes:
      fInterleave(line, line + fBytesPerLine, line + 2 * fBytesPerLine, Row, w, fStreamRows);
      break;
    case pcxBitPlanes:
      for (int64_t x = 0; x < w; ++x) {
        const int shift = 7 - int(x & 7);
        const int64_t at = x >> 3;
        int index = 0;
        // Plane p gives bit p of the index: bits set in planes 0 and 2 give colour 5.
        for (int p = 0; p < 4; ++p) index |= ((line[p * fBytesPerLine + at] >> shift) & 1) << p;
        std::memcpy(Row + 3 * x, &fHeaderPalette[index], 3);
      }
      break;
    default:
      break;
  }
  return true;
}

}  // namespace ox
