// The BMP writer: uncompressed Windows bitmaps of 1, 8, 24 or 32 bits.
#pragma once

#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Writes the first page at the stream's position, rows bottom-up as BMP
// readers expect. The bit depth follows the page: ox1g as 1 bit (black,
// white palette), ox8p as 8 bits with its palette, ox8g and ox16g as 8 bits
// with a grey palette, colour as 24 bits, and any page with an alpha
// channel as 32 bits with an alpha mask (a 108-byte version-4 header).
// The resolution DpiX/DpiY goes into the pixels-per-metre fields. Failures
// raise EOXWriteError.
void BMPWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                    TProgressRec& Progress);

}  // namespace ox
