// The optional Targa footer and the version-2 extension area it points to:
// author, job name, date, key colour, pixel aspect ratio and gamma.
#pragma once

#include <cstdint>

#include "image/stream.h"
#include "io/io_params.h"

namespace ox {

constexpr int kTGAFooterSize = 26;
constexpr int kTGAExtensionSize = 495;  // the part we read

// Sets TGA_Author, TGA_ImageName, TGA_Date, TGA_Background,
// TGA_AspectRatio and TGA_Gamma from the extension area, or to their
// defaults (empty, today, black, 1, 2.2) when the stream has none. Offsets
// count from ImageStart. Leaves the stream position anywhere.
void ReadTGAExtension(TOXStream& Stream, int64_t ImageStart, TIOParams& IOParams);

}  // namespace ox
