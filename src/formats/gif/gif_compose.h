// The GIF load of the input component: animated files are composed frame
// by frame, so that the image loaded is what the animation shows at the
// selected frame.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Composes frames 0 .. Params.GIF_ImageIndex onto a canvas as large as the
// logical screen (and as every frame's rectangle, should one reach past
// it), applying each frame's disposal before the next is drawn, and leaves
// the result in Bitmap (in the selected frame's pixel format, with an
// alpha channel where nothing was drawn or pixels stayed transparent). The
// file is walked once and each frame decoded once. A file of one frame
// yields the frame itself at its own size. Returns the number of frames.
int32_t ComposeGIFFrames(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& Params, TProgressRec& Progress);

// The reader the input component runs for GIF: header only, the selected
// frame alone (GIF_RAWLoad, transparency in AlphaMask), or the composition.
void GIFReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
