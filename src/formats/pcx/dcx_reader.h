// The DCX reader: a table of page offsets followed by PCX images; one page
// is decoded with the PCX reader.
#pragma once

#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes page IOParams.DCX_ImageIndex (held to the pages there are and
// stored back as the image index) of the DCX data at the stream's position;
// ImageCount becomes the page count. A stream that fails the DCX test or
// has no pages sets Aborting.
void DCXReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, bool Preview, TProgressRec& Progress);

// The reader as the input component calls it.
void DCXReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
