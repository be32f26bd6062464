// What an output file becomes: its format and, for TIFF, its compression.
// The choice comes from --format or from the output's extension; a page set
// that the choice leaves open (a TIFF without a named compression) gets the
// archive default: Group 4 for bilevel pages, LZW for the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace oxtool {

struct OutputChoice {
  const char* Name = "";        // the --format name, e.g. "tiff-g4"
  int32_t FileType = 0;         // ox::ioTIFF, ox::ioPNG, ...
  int32_t TIFFCompression = -1; // a TIOTIFFCompression, or -1 to choose by the pages
  const char* Extension = "";   // the file name extension --out-dir gives it
};

// Every --format name the tool accepts, in the order the usage text lists them.
const std::vector<OutputChoice>& OutputChoices();
// The choice named by --format, or none.
std::optional<OutputChoice> FindOutputChoice(const std::string& Name);
// "tiff-g4, tiff-lzw, ..." for messages.
std::string OutputChoiceNames();

// The choice for an output name by its extension when the library writes
// that format; none otherwise.
std::optional<OutputChoice> OutputChoiceFromName(const std::string& FileName);

// The TIFF compression for these pages when the choice leaves it open.
// InputCompression: the input's own TIFF compression when it was a TIFF
// (kept where the writer can produce it), else -1.
int32_t TIFFCompressionFor(const std::vector<ox::TOXBitmap*>& Pages, int32_t InputCompression);

}  // namespace oxtool
