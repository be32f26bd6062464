// The key=value lines of "despeck info".
#pragma once

#include <string>

#include "image/bitmap.h"
#include "io/io_params.h"

namespace oxtool {

// The library's name of a pixel format ("ox1g", "ox24RGB"; "oxnull").
const char* PixelFormatName(ox::TOXPixelFormat format);

// One "key=value\n" line per item: the file's description from the
// parameters (type, size as stored, depth, resolution, image count) and the
// loaded bitmap's pixel format and alpha channel.
std::string InfoLines(ox::TIOParams& params, ox::TOXBitmap& bitmap);

}  // namespace oxtool
