// Writes the tool's output through the library's save, choosing the
// format by the output's extension.
#pragma once

#include <optional>
#include <string>

#include "io/orvex_io.h"

namespace oxtool {

enum class OutputFormat { Png, Pbm, Pgm, Ppm, Pam };

// The format for a file name by its extension (any case), or none.
std::optional<OutputFormat> OutputFormatFromName(const std::string& FileName);

// Saves the component's image (with its parameters: resolution and the
// like) to FileName in the format of its extension. The save replaces the
// file only when it is complete, so a failure leaves no file that could
// pass for a whole image. Raises std::runtime_error naming the file and
// the reason on failure.
void WriteImageFile(ox::TOrvexIO& io, const std::string& FileName);

}  // namespace oxtool
