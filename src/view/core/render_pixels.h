// Nearest-pixel reading of one source row into 8-bit colour, for every
// pixel format, through a column table.
#pragma once

#include <cstdint>

#include "image/types.h"

namespace ox::render_detail {

// What the reading needs besides the row: the palette of an ox8p source
// (entries past paletteLen read black).
struct TPixelSource {
  TOXPixelFormat format = oxnull;
  const TRGB* palette = nullptr;
  int32_t paletteLen = 0;
};

// out[i] = colour of pixel cols[i] of `row`, for i in [0, n). Each column
// must lie inside the row. ox1g: set bit white, clear bit black (whatever
// the palette); ox16g and ox48RGB: the high bytes; ox32RGB: the first three
// bytes; ox32f, oxCMYK and oxCIELab: the library's conversion to colour.
void FetchNearestRow(const TPixelSource& src, const uint8_t* row, const int32_t* cols, int32_t n, TRGB* out);

}  // namespace ox::render_detail
