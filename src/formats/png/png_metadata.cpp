#include "formats/png/png_metadata.h"

#include <cmath>
#include <limits>

#include "formats/png/png_layout.h"

namespace ox {

namespace {

// A sample of the given depth as 0..255.
uint8_t To8Bits(uint16_t v, int BitDepth) {
  if (BitDepth >= 16) return uint8_t(v >> 8);
  if (BitDepth <= 0) return 0;
  const uint32_t max = (1u << BitDepth) - 1;
  // libpng rejects out-of-range values; clamp anyway rather than wrap.
  const uint32_t s = v > max ? max : v;
  return uint8_t((s * 255 + max / 2) / max);
}

}  // namespace

std::optional<TRGB> PNGBackgroundColor(const TPNGBackgroundChunk& chunk, int ColorType, int BitDepth,
                                       const std::vector<TRGB>& Palette) {
  switch (ColorType) {
    case kPNGColorPalette:
      if (chunk.Index >= Palette.size()) return std::nullopt;
      return Palette[chunk.Index];
    case kPNGColorGray:
    case kPNGColorGrayAlpha: {
      const uint8_t g = To8Bits(chunk.Gray, BitDepth);
      return TRGB{g, g, g};
    }
    default:
      return TRGB{To8Bits(chunk.Blue, BitDepth), To8Bits(chunk.Green, BitDepth), To8Bits(chunk.Red, BitDepth)};
  }
}

int32_t PNGDpiFromPixelsPerMeter(uint32_t PixelsPerMeter) {
  // Default rounding mode: to nearest, halves to even.
  const double dpi = std::nearbyint(double(PixelsPerMeter) / 100.0 * 2.54);
  if (dpi >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(dpi);
}

}  // namespace ox
