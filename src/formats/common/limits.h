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
#include "image/stream.h"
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

// The plan and the data together, for readers that decode a short file as
// far as its data goes. Needed is the fewest bytes the image's coding needs
// for the whole image, Available what the stream holds (negative: cannot
// tell). True when the plan keeps within the limits and either the data
// can fill the image or the image keeps within the limits' ShortDataBytes
// (in bytes and in pixels);
// otherwise fails the load with the limit's or the shortfall's sentence.
bool AcceptImageData(const TIOParams& Params, TProgressRec& Progress, int64_t Width, int64_t Height,
                     TOXPixelFormat Format, int64_t WorkingBytes, int64_t Needed, int64_t Available,
                     const char* What);

// Bytes from the stream's position to its end; -1 when it cannot tell.
int64_t StreamBytesLeft(TOXStream& Stream);

// Fewest bytes that hold Raw bytes coded with a method that expands at most
// Ratio to 1 (rounded up; kSizeOverflow stays so).
int64_t SizeCodedAtLeast(int64_t Raw, int64_t Ratio);

}  // namespace ox
