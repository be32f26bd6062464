// The PNG reader (file type 8), on libpng: every colour type and bit depth,
// interlaced or not, with alpha into the bitmap's alpha channel.
#pragma once

#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes the PNG at the stream's position into Bitmap: ox1g for 1-bit
// grey; with IOParams.IsNativePixelFormat, 8-bit palette as ox8p and 8- or
// 16-bit grey as ox8g or ox16g; ox24RGB otherwise. Alpha (alpha channels,
// and tRNS chunks of converted images) goes into the bitmap's alpha
// channel; a native palette image gets the alpha of its tRNS chunk. Fills
// the common and PNG parameters. Bad or short data sets *Progress.Aborting
// and keeps the rows decoded so far; the reader also stops between rows
// when Aborting becomes true. HeaderOnly fills the parameters only.
// AlphaMask is not used: PNG alpha goes straight into the bitmap.
void PNGReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
