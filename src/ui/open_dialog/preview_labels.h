// The texts of the preview's three labels: the file type; the size, frame
// count and colour count; the file size and the memory the image takes.
#pragma once

#include <cstdint>
#include <string>

namespace ox {

class TIOParams;

// What the labels need of the parameters of the previewed image or frame.
struct TOXPreviewInfo {
  int32_t FileType = 0;
  std::string FileTypeStr;
  int32_t OriginalWidth = 0;
  int32_t OriginalHeight = 0;
  int32_t SamplesPerPixel = 0;
  int32_t BitsPerSample = 0;
};

TOXPreviewInfo PreviewInfoFromParams(const TIOParams& Params);

// Digits of a non-negative number in groups of three, joined by Separator
// ("1,856").
std::string GroupThousands(const std::string& Digits, const std::string& Separator);

// "16M" for 4 samples of 8 bits and for 16777216 colours, "48 bit" for 3
// samples of 16 bits, else 2 ^ (samples x bits) with thousands separators.
std::string ColorCountText(int32_t SamplesPerPixel, int32_t BitsPerSample, const std::string& Separator);

// "1728 x 2200 pixels, 3 frames, 2 Colors": the dimension part only when
// both sizes are positive, the frame part only for more than one frame.
std::string DimensionsText(const TOXPreviewInfo& Info, int32_t Frames, const std::string& Separator);

// "812 bytes" below 1024, else size div 1024 with separators and " KB".
std::string ByteSizeText(int64_t Size, const std::string& Separator);

// Bytes of the image in memory: height x ((width x b + 31) div 32) x 4 with
// b = 1 for 1 sample of 1 bit, 24 otherwise (0 for empty sizes).
int64_t MemorySize(const TOXPreviewInfo& Info);

// "3 KB (File), 1,856 KB (Mem)".
std::string SizesText(int64_t FileSize, const TOXPreviewInfo& Info, const std::string& Separator);

}  // namespace ox
