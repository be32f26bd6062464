#include "despeck/image_writer.h"

#include <cctype>
#include <stdexcept>

#include "io/file_format_registry.h"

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

void WriteImageFile(TOrvexIO& io, const std::string& FileName) {
  const std::optional<OutputFormat> format = OutputFormatFromName(FileName);
  if (!format) throw std::runtime_error("cannot write \"" + FileName + "\": unknown output extension");
  // The netpbm writer picks PBM, PGM, PPM or PAM by the extension itself;
  // the type is given because ".pam" is no registered extension.
  const int32_t type = *format == OutputFormat::Png ? ioPNG : ioPXM;
  if (!io.SaveToFile(FileName, type)) throw std::runtime_error("cannot write \"" + FileName + "\": " + io.LastError());
}

}  // namespace oxtool
