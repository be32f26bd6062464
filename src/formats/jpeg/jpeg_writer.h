// The JPEG writer, through libjpeg (libjpeg-turbo).
#pragma once

#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Writes the first page at the stream's position as a baseline (or, with
// JPEG_Progressive, progressive) JFIF file: grey pages (ox8g, ox16g) as
// one-component grey, everything else as YCbCr colour. A bilevel page is
// written as grey (black 0, white 255) rather than refused: JPEG has no
// 1-bit mode and a grey copy is what a user saving "as JPEG" wants; its
// edges will ring like any JPEG's. An alpha channel is dropped, 16-bit
// samples keep their top 8 bits. IOParams: JPEG_Quality (1..100),
// JPEG_CromaSubsampling (4:1:1, 4:2:2, 4:4:4), JPEG_OptimalHuffman,
// JPEG_Smooth, JPEG_DCTMethod, JPEG_Progressive, and DpiX/DpiY as the JFIF
// density in dots per inch. Failures raise EOXWriteError.
void JPEGWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                     TProgressRec& Progress);

}  // namespace ox
