/*
 * Turns a loaded file's parameters and bitmap into the key=value text of "despeck info", and gives
 * the library's name for a pixel format.
 */
#include "despeck/bitmap_info.h"

namespace oxtool {

using namespace ox;

const char* PixelFormatName(TOXPixelFormat format) {
  static const char* const kNames[kPixelFormatCount] = {"oxnull", "ox1g",    "ox8p",   "ox8g",     "ox16g",  "ox24RGB",
                                                        "ox32f",  "oxCMYK", "ox48RGB", "oxCIELab", "ox32RGB"};
  // The cast to unsigned makes a negative format fall outside the range as well, so any value
  // without a table entry yields "unknown" and kNames is never read past its end.
  return unsigned(format) < unsigned(kPixelFormatCount) ? kNames[format] : "unknown";
}

std::string InfoLines(TIOParams& params, TOXBitmap& bitmap) {
  std::string s;
  auto line = [&s](const char* key, const std::string& value) {
    s += key;
    s += '=';
    // A value never spans lines, so that scripts can read line by line.
    for (char c : value) s += (c == '\n' || c == '\r') ? ' ' : c;
    s += '\n';
  };
  // The keys come out in this fixed order, one line each, eleven lines in all.
  line("file_type", std::to_string(params.FileType));
  line("file_type_str", params.FileTypeStr());
  line("width", std::to_string(params.Width));
  line("height", std::to_string(params.Height));
  line("bits_per_sample", std::to_string(params.BitsPerSample));
  line("samples_per_pixel", std::to_string(params.SamplesPerPixel));
  line("dpi_x", std::to_string(params.DpiX()));
  line("dpi_y", std::to_string(params.DpiY()));
  line("image_count", std::to_string(params.ImageCount()));
  line("pixel_format", PixelFormatName(bitmap.PixelFormat()));
  line("has_alpha", bitmap.HasAlphaChannel() ? "1" : "0");
  return s;
}

}  // namespace oxtool
