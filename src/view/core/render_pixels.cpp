/*
 * Converts chosen pixels of one source row into 8-bit TRGB, with one branch per pixel format and
 * cols giving the source column of each output pixel. Multi-byte pixels are read through memcpy,
 * so the row needs no alignment for the pixel type. Grey formats copy their value into all three
 * channels.
 */
#include "view/core/render_pixels.h"

#include <cstring>
#include <vector>

#include "image/cmyk_profile.h"
#include "image/color_formulas.h"
#include "image/grey.h"

namespace ox::render_detail {

namespace {

// memcpy instead of a pointer cast, since a row offset need not be aligned for T.
template <typename T>
inline T Load(const uint8_t* row, int32_t x) {
  T v;
  std::memcpy(&v, row + int64_t(x) * int64_t(sizeof(T)), sizeof(T));
  return v;
}

inline TRGB Grey(uint8_t v) { return TRGB{v, v, v}; }

}  // namespace

void FetchNearestRow(const TPixelSource& src, const uint8_t* row, const int32_t* cols, int32_t n, TRGB* out) {
  switch (src.format) {
    case ox1g:
      for (int32_t i = 0; i < n; ++i) {
        const int32_t x = cols[i];
        // Bits are packed most significant first. For example, column 10 is bit 0x20 of byte 1.
        out[i] = Grey((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
      }
      break;
    case ox8p:
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t v = row[cols[i]];
        // A null palette reads black for every index.
        out[i] = (src.palette && v < src.paletteLen) ? src.palette[v] : TRGB{0, 0, 0};
      }
      break;
    case ox8g:
      for (int32_t i = 0; i < n; ++i) out[i] = Grey(row[cols[i]]);
      break;
    case ox16g:
      // For example, 0x1234 becomes 0x12.
      for (int32_t i = 0; i < n; ++i) out[i] = Grey(uint8_t(Load<uint16_t>(row, cols[i]) >> 8));
      break;
    case ox24RGB:
      for (int32_t i = 0; i < n; ++i) std::memcpy(&out[i], row + int64_t(cols[i]) * 3, 3);
      break;
    case ox32f:
      for (int32_t i = 0; i < n; ++i) out[i] = Grey(FloatToByte(Load<float>(row, cols[i])));
      break;
    case oxCMYK: {
      // Gathered first: the conversion may go through a colour transform,
      // which is much cheaper per row than per pixel.
      std::vector<TCMYK> gathered(static_cast<size_t>(n > 0 ? n : 0));
      for (int32_t i = 0; i < n; ++i) gathered[size_t(i)] = Load<TCMYK>(row, cols[i]);
      // A count of zero skips the conversion call entirely.
      if (n > 0) CMYKToRGBRow(gathered.data(), out, n);
      break;
    }
    case ox48RGB:
      for (int32_t i = 0; i < n; ++i) {
        const TRGB48 p = Load<TRGB48>(row, cols[i]);
        out[i] = TRGB{uint8_t(p.b >> 8), uint8_t(p.g >> 8), uint8_t(p.r >> 8)};
      }
      break;
    case oxCIELab:
      for (int32_t i = 0; i < n; ++i) out[i] = LabToRGB(Load<TCIELab>(row, cols[i]));
      break;
    case ox32RGB:
      // Like ox24RGB but with a 4-byte stride; the fourth byte is ignored.
      for (int32_t i = 0; i < n; ++i) std::memcpy(&out[i], row + int64_t(cols[i]) * 4, 3);
      break;
    default:
      // Any other format yields black, so out is always fully written.
      for (int32_t i = 0; i < n; ++i) out[i] = TRGB{0, 0, 0};
      break;
  }
}

}  // namespace ox::render_detail
