// The procedure types of the format registry's plug points.
#pragma once

#include <cstdint>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Reads an image: fills Bitmap (allocating it in the format it chooses),
// the common and its own fields of IOParams, reports through Progress and
// sets *Progress.Aborting on failure. Preview: header only.
using TOXReadImageStream = void (*)(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams,
                                    TProgressRec& Progress, bool Preview);
using TOXWriteImageStream = void (*)(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams,
                                     TProgressRec& Progress);
// Content test: does the stream hold an image of TryingFormat?
using TOXTryImageStream = bool (*)(TOXStream& Stream, int32_t TryingFormat);

}  // namespace ox
