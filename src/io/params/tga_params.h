// Parameters of Targa images.
#pragma once

#include <cstdint>
#include <string>

#include "image/types.h"

namespace ox {

// SetTGADefaults restores every member initializer (compressed, aspect 1, gamma 2.2, black
// background), while ResetTGAInfo only empties the three text fields and leaves numbers, flags and
// background as they are.
struct TTGAParams {
  bool TGA_Compressed = true;
  std::string TGA_Descriptor;
  std::string TGA_Author;
  std::string TGA_ImageName;
  double TGA_Date = 0;  // days since 1899-12-30, 0 = none
  double TGA_AspectRatio = 1;
  double TGA_Gamma = 2.2;
  TRGB TGA_Background{0, 0, 0};
  int32_t TGA_XPos = 0;
  int32_t TGA_YPos = 0;
  bool TGA_GrayLevel = false;

  void SetTGADefaults() { *this = TTGAParams(); }
  void ResetTGAInfo() {
    TGA_Descriptor.clear();
    TGA_Author.clear();
    TGA_ImageName.clear();
  }
};

}  // namespace ox
