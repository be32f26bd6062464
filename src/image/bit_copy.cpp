#include "image/bit_copy.h"

#include <cstring>

namespace ox {

namespace {

// Eight bits of `src` starting at bit `bit` (reads the byte after only when
// the bits straddle it).
inline uint8_t FetchByte(const uint8_t* src, int64_t bit) {
  const int64_t i = bit >> 3;
  const int s = int(bit & 7);
  if (s == 0) return src[i];
  return uint8_t((src[i] << s) | (src[i + 1] >> (8 - s)));
}

}  // namespace

void CopyBitRun(uint8_t* dst, int64_t dstBit, const uint8_t* src, int64_t srcBit, int64_t count) {
  if (count <= 0) return;
  // Leading bits up to a destination byte boundary.
  while (count > 0 && (dstBit & 7) != 0) {
    const bool v = src[srcBit >> 3] & (0x80 >> (srcBit & 7));
    const uint8_t m = uint8_t(0x80 >> (dstBit & 7));
    dst[dstBit >> 3] = v ? uint8_t(dst[dstBit >> 3] | m) : uint8_t(dst[dstBit >> 3] & ~m);
    ++srcBit;
    ++dstBit;
    --count;
  }
  // Whole destination bytes. The last fetch must not read past the run.
  if ((srcBit & 7) == 0) {
    const int64_t bytes = count >> 3;
    std::memcpy(dst + (dstBit >> 3), src + (srcBit >> 3), size_t(bytes));
    dstBit += bytes * 8;
    srcBit += bytes * 8;
    count -= bytes * 8;
  } else {
    while (count >= 16) {
      dst[dstBit >> 3] = FetchByte(src, srcBit);
      dstBit += 8;
      srcBit += 8;
      count -= 8;
    }
  }
  // Trailing bits.
  while (count > 0) {
    const bool v = src[srcBit >> 3] & (0x80 >> (srcBit & 7));
    const uint8_t m = uint8_t(0x80 >> (dstBit & 7));
    dst[dstBit >> 3] = v ? uint8_t(dst[dstBit >> 3] | m) : uint8_t(dst[dstBit >> 3] & ~m);
    ++srcBit;
    ++dstBit;
    --count;
  }
}

}  // namespace ox
