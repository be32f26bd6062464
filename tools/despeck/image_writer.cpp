#include "despeck/image_writer.h"

#include <unistd.h>

#include <cctype>
#include <memory>
#include <stdexcept>

#include "despeck/png_writer.h"
#include "despeck/pnm_writer.h"
#include "io/file_streams.h"

namespace oxtool {

using namespace ox;

std::optional<OutputFormat> OutputFormatFromName(const std::string& FileName) {
  const size_t slash = FileName.find_last_of('/');
  const size_t dot = FileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = FileName.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return OutputFormat::Png;
  if (ext == "pbm") return OutputFormat::Pbm;
  if (ext == "pgm") return OutputFormat::Pgm;
  if (ext == "ppm") return OutputFormat::Ppm;
  if (ext == "pam") return OutputFormat::Pam;
  return std::nullopt;
}

void WriteImageFile(TOXBitmap& bitmap, const std::string& FileName, const WriteRequest& request) {
  const std::optional<OutputFormat> format = OutputFormatFromName(FileName);
  if (!format) throw std::runtime_error("cannot write \"" + FileName + "\": unknown output extension");
  auto stream = std::make_unique<TOXWideFileStream>(FileName, TOXWideFileStream::fmCreate);
  try {
    switch (*format) {
      case OutputFormat::Png: {
        PngWriteOptions options;
        options.DpiX = request.DpiX;
        options.DpiY = request.DpiY;
        options.Progress = request.Progress;
        WritePng(bitmap, *stream, FileName, options);
        break;
      }
      case OutputFormat::Pbm: WritePnm(bitmap, *stream, PnmKind::Pbm, FileName, request.Progress); break;
      case OutputFormat::Pgm: WritePnm(bitmap, *stream, PnmKind::Pgm, FileName, request.Progress); break;
      case OutputFormat::Ppm: WritePnm(bitmap, *stream, PnmKind::Ppm, FileName, request.Progress); break;
      case OutputFormat::Pam: WritePnm(bitmap, *stream, PnmKind::Pam, FileName, request.Progress); break;
    }
  } catch (...) {
    // A truncated image would pass for a whole one in a script.
    stream.reset();
    unlink(FileName.c_str());
    throw;
  }
}

}  // namespace oxtool
