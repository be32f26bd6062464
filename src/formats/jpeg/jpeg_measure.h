// The length of a JPEG stream embedded in other data (TIFF old-style JPEG).
#pragma once

#include <cstdint>

#include "image/stream.h"

namespace ox {

// Bytes from the stream's position up to and including the end-of-image
// marker, or up to the end of the data when there is none. The stream's
// position is restored.
int64_t MeasureJPEGStream(TOXStream& Stream);

}  // namespace ox
