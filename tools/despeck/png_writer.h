// PNG output through libpng.
#pragma once

#include <cstdint>
#include <string>

#include "despeck/write_progress.h"
#include "image/bitmap.h"
#include "image/stream.h"

namespace oxtool {

struct PngWriteOptions {
  // Resolution for the pHYs chunk; no chunk when either is below 1.
  int32_t DpiX = 0;
  int32_t DpiY = 0;
  WriteProgress Progress;
};

// Writes the bitmap at the stream's position: ox1g as 1-bit grey, ox8g as
// 8-bit grey, ox16g as 16-bit grey, ox24RGB as RGB, ox48RGB as 16-bit RGB,
// any other format as RGB after conversion (on a copy), and RGBA whenever
// the bitmap has an alpha channel. FileName only serves error texts;
// failures raise std::runtime_error.
void WritePng(ox::TOXBitmap& bitmap, ox::TOXStream& stream, const std::string& FileName,
              const PngWriteOptions& options = {});

}  // namespace oxtool
