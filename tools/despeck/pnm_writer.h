// Binary netpbm output: PBM (P4), PGM (P5), PPM (P6) and PAM (P7).
#pragma once

#include <string>

#include "despeck/write_progress.h"
#include "image/bitmap.h"
#include "image/stream.h"

namespace oxtool {

enum class PnmKind { Pbm, Pgm, Ppm, Pam };

// Writes the bitmap at the stream's position. What each kind holds:
// - PBM: 1 bit per pixel, 1 = black; other formats are reduced to bilevel
//   by the library's conversion.
// - PGM: 8-bit grey, or 16-bit (maxval 65535) for ox16g; others converted.
// - PPM: 8-bit RGB, or 16-bit for ox48RGB; others converted.
// - PAM: BLACKANDWHITE (ox1g), GRAYSCALE (ox8g, ox16g), RGB (ox24RGB,
//   ox48RGB, and everything else after conversion), RGB_ALPHA when the
//   bitmap has an alpha channel.
// The bitmap itself is left unchanged. FileName only serves error texts;
// failures raise std::runtime_error.
void WritePnm(ox::TOXBitmap& bitmap, ox::TOXStream& stream, PnmKind kind, const std::string& FileName,
              const WriteProgress& progress = {});

}  // namespace oxtool
