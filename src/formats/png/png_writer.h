// The PNG writer, through libpng.
#pragma once

#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Writes the first page at the stream's position, keeping its layout:
// ox1g as 1-bit grey; ox8p as a palette image of the smallest bit depth
// (1, 2, 4 or 8) that holds its indexes; ox8g / ox16g as 8- / 16-bit grey;
// ox48RGB as 16-bit RGB; everything else as 8-bit RGB (after conversion on
// a copy). A page with an alpha channel gets grey+alpha or RGBA (a palette
// page becomes RGBA). IOParams: PNG_Compression (zlib level, clamped to
// 0..9) and the resolution DpiX/DpiY as a pHYs chunk. Failures raise
// EOXWriteError.
void PNGWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                    TProgressRec& Progress);

}  // namespace ox
