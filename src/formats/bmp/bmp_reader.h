// The BMP reader: device-independent bitmaps (file type 5; .bmp, .dib,
// .rle) into a TOXBitmap, with their parameters in TIOParams.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// The whole reader. The stream is positioned at the start of the BMP.
// BMPSize: bytes of the BMP (0: the file header's size field). HeaderOnly:
// fill IOParams (size, depth, palette, resolution) and leave the bitmap
// alone. NoFileHeader: the data starts with the info header (resources,
// icon images); also assumed when IOParams.IsResource is set. AlphaMask:
// for 32-bit data with real transparency, an ox8g mask of the image's size
// (255 opaque); left empty otherwise, and always when IgnoreAlpha.
// Bad data sets Aborting through Progress and keeps what was decoded.
void BMPReadStream(TOXStream& Stream, TOXBitmap& Bitmap, int64_t BMPSize, TIOParams& IOParams,
                   TProgressRec& Progress, bool HeaderOnly, bool NoFileHeader,
                   std::unique_ptr<TOXBitmap>& AlphaMask, bool IgnoreAlpha);

// The form the input component calls (TOXBuiltinReader): size from the
// file header, file header present unless IOParams.IsResource, alpha only
// with BMP_HandleTransparency (never in header-only mode).
void BMPReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
