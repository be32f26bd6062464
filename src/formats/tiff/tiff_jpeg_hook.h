// The plug point through which JPEG-compressed TIFF data reaches the JPEG
// reader. The TIFF reader does not depend on the JPEG reader: the JPEG
// reader installs its decoder here at library start-up. Without one, JPEG
// pages (compressions 6 and 7) are allocated, left blank and reported as
// not read (Aborting).
#pragma once

#include <cstdint>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes the JPEG stream in Data into Target (allocating it; in the
// native format when IOParams.IsNativePixelFormat allows) and returns the
// number of rows decoded. Tables: a stream holding the page's JPEGTables, or
// null; RGBData: the data is RGB rather than YCbCr. MaxRows < 0 means no
// limit. A stream it refuses sets *Progress.Aborting.
using TTIFFJPEGDecoder = int32_t (*)(TOXStream& Data, TOXStream* Tables, bool RGBData, TOXBitmap& Target,
                                     TIOParams& IOParams, TProgressRec& Progress, int32_t MaxRows);

void SetTIFFJPEGDecoder(TTIFFJPEGDecoder Decoder);
TTIFFJPEGDecoder TIFFJPEGDecoder();

}  // namespace ox
