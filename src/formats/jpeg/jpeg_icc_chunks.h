// The ICC profile of a JPEG file, which APP2 segments carry in numbered
// chunks ("ICC_PROFILE", a zero byte, sequence number, chunk count).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/stream.h"

namespace ox {

// Walks the markers from the stream's position up to the first frame
// header or the end of the image, and joins the ICC chunks in sequence
// order (chunks may appear in any order; a missing one adds nothing, a
// repeated number keeps the first). Nothing when no chunk has payload.
// The stream is back at its starting position afterwards.
std::optional<std::vector<uint8_t>> CollectJPEGICCProfile(TOXStream& Stream);

}  // namespace ox
