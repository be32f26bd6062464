// The portable-anymap reader (PBM, PGM, PPM; text P1-P3 and binary P4-P6,
// with 8- and 16-bit binary samples).
#pragma once

#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes the image at the stream's position into Bitmap and fills the PNM
// parameters. Bad or short data sets *Progress.Aborting and keeps what was
// decoded. HeaderOnly fills the parameters without reading pixels.
// AlphaMask is never produced (the format has no transparency).
void PXMReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
