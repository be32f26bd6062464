// Parameters of PNG images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/types.h"

namespace ox {

struct TPNGParams {
  bool PNG_Interlaced = false;
  // Writing: zlib level of the image data, 0 (stored) to 9 (smallest).
  int32_t PNG_Compression = 6;
  // Background colour from the bKGD chunk; a file without one leaves the
  // previous value, as every field a reader does not set.
  TRGB PNG_Background{0, 0, 0};
  // Parallel lists: key and text of each text chunk before the image data.
  std::vector<std::string> PNG_TextKeys;
  std::vector<std::string> PNG_TextValues;

  void SetPNGDefaults() { *this = TPNGParams(); }
  void ResetPNGInfo() {
    PNG_TextKeys.clear();
    PNG_TextValues.clear();
  }
};

}  // namespace ox
