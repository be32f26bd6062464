#include "formats/pcx/pcx_plane_decoder.h"

#include <algorithm>
#include <cstring>

namespace ox {

void TPCXPlaneDecoder::DecodeLine(uint8_t* Line, int64_t Bytes) {
  if (Bytes <= 0) return;
  if (!fRunLength) {
    const int64_t n = std::min(Bytes, fSize - fPos);
    std::memcpy(Line, fData + fPos, size_t(n));
    fPos += n;
    if (n < Bytes) fRanShort = true;
    return;
  }
  int64_t x = 0;
  while (x < Bytes) {
    if (fCarryCount > 0) {
      const int64_t n = std::min<int64_t>(fCarryCount, Bytes - x);
      std::memset(Line + x, fCarryValue, size_t(n));
      x += n;
      fCarryCount -= int(n);
      continue;
    }
    if (fPos >= fSize) {
      fRanShort = true;
      return;
    }
    // A stretch of literals is copied in one go.
    const int64_t room = std::min(Bytes - x, fSize - fPos);
    int64_t literals = 0;
    while (literals < room && fData[fPos + literals] < 0xC0) ++literals;
    if (literals > 0) {
      std::memcpy(Line + x, fData + fPos, size_t(literals));
      x += literals;
      fPos += literals;
      continue;
    }
    const uint8_t b = fData[fPos++];
    if (fPos >= fSize) {
      // A run count without its value.
      fRanShort = true;
      return;
    }
    fCarryCount = b & 0x3F;
    fCarryValue = fData[fPos++];
  }
}

}  // namespace ox
