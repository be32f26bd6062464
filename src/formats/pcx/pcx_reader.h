// The PCX reader: bilevel, 2-, 4- and 8-bit palette images in one plane,
// 16 colours in four bit planes and 24-bit colour in three planes, raw or
// run-length encoded. Bilevel images arrive as ox1g, all others as ox24RGB.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes the PCX image at the stream's position whose data, header
// included, is DataLength bytes long (cut to what the stream holds). With
// Preview only the parameters are filled. Bad data sets Aborting through
// Progress with a reason; rows decoded so far stay.
void PCXReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, bool Preview, TProgressRec& Progress,
                   int64_t DataLength);

// The reader as the input component calls it: the image runs to the end of
// the stream.
void PCXReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
