// The GIF reader: GIF87a and GIF89a, one frame at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Walks the whole file from the stream's position and decodes the frame
// IOParams.GIF_ImageIndex into Bitmap: ox1g when its colour table is black
// then white, ox8p with IOParams.IsNativePixelFormat, otherwise ox24RGB.
// FrameCount (and ImageCount) get the number of frames of the file, always
// complete. The header's and the frame's parameters are stored; all
// comments of the file go to GIF_Comments. With Preview only the
// parameters are filled. A transparent colour comes back in AlphaMask (an
// ox8g bitmap of the frame's size, 0 where transparent; created when null)
// unless IgnoreAlpha or no pixel is transparent, in which case AlphaMask is
// emptied. Failures set Aborting through Progress with a reason.
void GIFReadStream(TOXStream& Stream, TOXBitmap& Bitmap, int32_t& FrameCount, TIOParams& IOParams,
                   TProgressRec& Progress, bool Preview, std::unique_ptr<TOXBitmap>& AlphaMask, bool IgnoreAlpha);

}  // namespace ox
