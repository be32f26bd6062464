// The limits every reader holds its plan against before it allocates.
//
// A reader turns its header into a plan (size, pixel format, working
// buffers), asks AcceptImagePlan, and only then allocates; it also asks
// AcceptDataSize whether the stream can plausibly fill the image (the
// fewest bytes its coding needs), so a small file cannot make it allocate
// a huge one. A refusal aborts the load with a sentence naming the limit.
#pragma once

#include <cstdint>

#include "image/image_limits.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// The limits in force for a load: the parameters' own, else the settings'.
TOXImageLimits LoadLimits(const TIOParams& Params);

// True when an image of that shape and format, plus WorkingBytes of
// buffers, keeps within the load's limits; otherwise fails the load
// (Progress.Fail with the limit's sentence) and answers false.
bool AcceptImagePlan(const TIOParams& Params, TProgressRec& Progress, int64_t Width, int64_t Height,
                     TOXPixelFormat Format, int64_t WorkingBytes = 0);

// True when a file holding Count images keeps within the load's limits.
bool AcceptImageCount(const TIOParams& Params, TProgressRec& Progress, int64_t Count);

// True when Available bytes can hold the Needed bytes the coding needs at
// the least (kSizeOverflow never can); otherwise fails the load with
// "the data (N bytes) is too short for <What> (M bytes at least)".
bool AcceptDataSize(TProgressRec& Progress, int64_t Needed, int64_t Available, const char* What);

}  // namespace ox
