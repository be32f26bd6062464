#include "formats/pcx/pcx_image_decoder.h"

#include <cstring>

namespace ox {

void PCXHeaderPalette(const TPCXHeader& h, TRGB* out16) {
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
      fLines(size_t(fBytesPerLine) * size_t(fPlaneCount), 0) {
  PCXHeaderPalette(Header, fHeaderPalette);
  if (Palette256) std::memcpy(fPalette, Palette256, sizeof fPalette);
}

void TPCXImageDecoder::DecodeRow(uint8_t* Row) {
  for (int p = 0; p < fPlaneCount; ++p) fPlanes.DecodeLine(fLines.data() + p * fBytesPerLine, fBytesPerLine);
  const uint8_t* line = fLines.data();
  const int64_t w = fWidth;
  switch (fLayout) {
    case pcxMono:
      std::memcpy(Row, line, size_t(fRowBytes));
      break;
    case pcx2Bit:
      for (int64_t x = 0; x < w; ++x) {
        const TRGB c = fHeaderPalette[(line[x >> 2] >> (6 - 2 * (x & 3))) & 3];
        std::memcpy(Row + 3 * x, &c, 3);
      }
      break;
    case pcx4Bit:
      for (int64_t x = 0; x < w; ++x) {
        const TRGB c = fHeaderPalette[(x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4)];
        std::memcpy(Row + 3 * x, &c, 3);
      }
      break;
    case pcx8Bit:
      for (int64_t x = 0; x < w; ++x) std::memcpy(Row + 3 * x, &fPalette[line[x]], 3);
      break;
    case pcxRGBPlanes: {
      const uint8_t* r = line;
      const uint8_t* g = line + fBytesPerLine;
      const uint8_t* b = line + 2 * fBytesPerLine;
      for (int64_t x = 0; x < w; ++x) {
        Row[3 * x] = b[x];
        Row[3 * x + 1] = g[x];
        Row[3 * x + 2] = r[x];
      }
      break;
    }
    case pcxBitPlanes:
      for (int64_t x = 0; x < w; ++x) {
        const int shift = 7 - int(x & 7);
        const int64_t at = x >> 3;
        int index = 0;
        for (int p = 0; p < 4; ++p) index |= ((line[p * fBytesPerLine + at] >> shift) & 1) << p;
        std::memcpy(Row + 3 * x, &fHeaderPalette[index], 3);
      }
      break;
    default:
      break;
  }
}

}  // namespace ox
