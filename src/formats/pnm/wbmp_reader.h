// The wireless-bitmap reader (type 0: uncompressed bilevel).
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Decodes the image at the stream's position into an ox1g Bitmap and fills
// the parameters. A bad header or short data sets *Progress.Aborting (what
// was decoded stays). HeaderOnly fills the parameters without reading
// pixels. AlphaMask is never produced.
void WBMPReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

// One header integer: 7 bits per byte, most significant first, continued
// while the top bit is set, at most 4 bytes. False at the end of the stream.
bool ReadWBMPMultiByte(TOXStream& Stream, uint32_t& Value);

}  // namespace ox
