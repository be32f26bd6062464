// Writes a bitmap to a file whose extension names the format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "despeck/write_progress.h"
#include "image/bitmap.h"

namespace oxtool {

enum class OutputFormat { Png, Pbm, Pgm, Ppm, Pam };

// The format for a file name by its extension (any case), or none.
std::optional<OutputFormat> OutputFormatFromName(const std::string& FileName);

struct WriteRequest {
  int32_t DpiX = 0;  // resolution to record where the format has a place for it
  int32_t DpiY = 0;
  WriteProgress Progress;
};

// Creates (or truncates) FileName and writes the bitmap in the format of its
// extension. On failure the half-written file is removed and
// std::runtime_error (or the library's file error) is raised.
void WriteImageFile(ox::TOXBitmap& bitmap, const std::string& FileName, const WriteRequest& request = {});

}  // namespace oxtool
