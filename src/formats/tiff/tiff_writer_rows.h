// Rows of a page in the file's sample layout.
#pragma once

#include <cstdint>

#include "formats/tiff/tiff_writer_plan.h"
#include "image/bitmap.h"

namespace ox {

// Writes row Row of Page as Plan.RowBytes bytes of samples to Out: red,
// green, blue order, alpha last, 16-bit samples little-endian, bilevel
// padding bits white.
void TIFFPageRow(TOXBitmap& Page, const TTIFFPagePlan& Plan, int32_t Row, uint8_t* Out);

// True when every pixel of the page's alpha (its alpha channel, or the
// fourth byte of ox32RGB) is 255, so no alpha sample needs writing.
bool TIFFPageIsOpaque(TOXBitmap& Page);

}  // namespace ox
