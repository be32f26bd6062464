// How much image a PNM or WBMP file may make us allocate. A header states
// the size but proves nothing: a 20-byte file may claim 100000 x 100000
// pixels. Complete data justifies any size (memory then stays proportional
// to the file); a file too short for its header is decoded as far as it
// goes, but only into an image of modest size.
#pragma once

#include <cstdint>
#include <limits>

#include "image/types.h"

namespace ox {

// Largest image we allocate for a raster that is already known to be short.
inline constexpr int64_t kShortRasterImageLimit = int64_t(64) << 20;

// a * b for non-negative sizes, saturated instead of overflowing: headers
// may multiply out beyond 64 bits.
inline int64_t SizeProduct(int64_t a, int64_t b) {
  int64_t r = 0;
  return __builtin_mul_overflow(a, b, &r) ? std::numeric_limits<int64_t>::max() : r;
}

// Bytes of an image of that shape with rows padded to 4 bytes.
inline int64_t ImageBytes(int64_t Width, int64_t Height, TOXPixelFormat Format) {
  return SizeProduct((SizeProduct(Width, kPixelFormatBits[Format]) + 31) / 32 * 4, Height);
}

// True when an image of ImageBytes may be allocated for a raster that needs
// at least Needed bytes of which Available are present.
inline bool MayAllocateRaster(int64_t ImageBytes, int64_t Needed, int64_t Available) {
  return Available >= Needed || ImageBytes <= kShortRasterImageLimit;
}

}  // namespace ox
