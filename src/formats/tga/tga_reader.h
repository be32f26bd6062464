// The Targa reader: colour-mapped, true-colour and grey images, raw or
// run-length encoded, 1, 8, 16, 24 or 32 bits per pixel, with the metadata
// of the version-2 extension area.
#pragma once

#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes the image at the stream's position into Bitmap (ox1g for depth 1,
// ox24RGB otherwise) and fills the TGA parameters. Transparency (32-bit
// pixels or 32-bit colour-map entries) comes back in AlphaMask, an ox8g
// bitmap of the image's size, unless every alpha value is 0. Bad or short
// data sets *Progress.Aborting and keeps what was decoded; the reader also
// stops between rows when Aborting becomes true. HeaderOnly fills the
// parameters without reading pixels.
void TGAReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

// The same with the choice to ignore alpha (no mask is produced).
void TGAReadStreamEx(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                     bool IgnoreAlpha, bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
