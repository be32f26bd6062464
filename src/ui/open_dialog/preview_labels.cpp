/*
 * Turns an image's read parameters into the texts of the preview labels: dimensions, frame count,
 * color count, and file and memory sizes. Thousands are grouped with a separator the caller gives.
 * PreviewInfoFromParams copies just the fields the other functions read, so those work from a
 * TOXPreviewInfo alone.
 */
#include "ui/open_dialog/preview_labels.h"

#include <cmath>
#include <cstdio>

#include "image/messages.h"
#include "io/io_params.h"

namespace ox {

TOXPreviewInfo PreviewInfoFromParams(const TIOParams& Params) {
  TOXPreviewInfo info;
  info.FileType = Params.FileType;
  info.FileTypeStr = Params.FileTypeStr();
  info.OriginalWidth = Params.OriginalWidth;
  info.OriginalHeight = Params.OriginalHeight;
  info.SamplesPerPixel = Params.SamplesPerPixel;
  info.BitsPerSample = Params.BitsPerSample;
  return info;
}

// Puts Separator before each group of three digits counted from the right: "1234567" with ","
// gives "1,234,567".
std::string GroupThousands(const std::string& Digits, const std::string& Separator) {
  std::string out;
  const size_t n = Digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += Separator;
    out += Digits[i];
  }
  return out;
}

// After the special cases, the count is 2 to the total bits: 8 bits gives "256" and 16 gives
// "65,536"; above 1023 bits it is written as a power.
std::string ColorCountText(int32_t SamplesPerPixel, int32_t BitsPerSample, const std::string& Separator) {
  if (SamplesPerPixel == 4 && BitsPerSample == 8) return "16M";
  if (SamplesPerPixel == 3 && BitsPerSample == 16) return "48 bit";
  // The parameters come from the file: keep the exponent in a range a
  // double holds exactly (powers of two up to 2^1023).
  const int64_t bits = int64_t(SamplesPerPixel) * int64_t(BitsPerSample);
  if (bits <= 0) return "1";
  if (bits == 24) return "16M";
  if (bits > 1023) return "2^" + std::to_string(bits);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::ldexp(1.0, int(bits)));
  return GroupThousands(buf, Separator);
}

std::string DimensionsText(const TOXPreviewInfo& Info, int32_t Frames, const std::string& Separator) {
  std::string text;
  const auto join = [&text](const std::string& part) { text += text.empty() ? part : ", " + part; };
  if (Info.OriginalWidth > 0 && Info.OriginalHeight > 0)
    join(std::to_string(Info.OriginalWidth) + " x " + std::to_string(Info.OriginalHeight) + " " +
         OXMessage(MSG_PIXELS));
  if (Frames > 1) join(std::to_string(Frames) + " " + OXMessage(MSG_FRAMES));
  join(ColorCountText(Info.SamplesPerPixel, Info.BitsPerSample, Separator) + " " + OXMessage(MSG_COLORS));
  return text;
}

// Below 1024 the size is in bytes; otherwise it is whole kilobytes rounded down, so 5000 gives "4
// KB".
std::string ByteSizeText(int64_t Size, const std::string& Separator) {
  if (Size < 1024) return std::to_string(Size) + " bytes";
  return GroupThousands(std::to_string(Size / 1024), Separator) + " KB";
}

// Rows are padded to 32 bits, with 1 bit per pixel for 1-bit images and 24 otherwise. For 100 x 10
// at 24 bits: (2400 + 31) / 32 * 4 = 300 bytes per row, 3000 in all.
int64_t MemorySize(const TOXPreviewInfo& Info) {
  if (Info.OriginalWidth <= 0 || Info.OriginalHeight <= 0) return 0;
  const int64_t b = (Info.SamplesPerPixel == 1 && Info.BitsPerSample == 1) ? 1 : 24;
  return int64_t(Info.OriginalHeight) * ((int64_t(Info.OriginalWidth) * b + 31) / 32) * 4;
}

std::string SizesText(int64_t FileSize, const TOXPreviewInfo& Info, const std::string& Separator) {
  return ByteSizeText(FileSize, Separator) + " (" + OXMessage(MSG_FILE) + "), " +
         ByteSizeText(MemorySize(Info), Separator) + " (" + OXMessage(MSG_MEM) + ")";
}

}  // namespace ox
