// Decodes a PNG with libpng as it is stored (no transformations), so that
// tests see the bit depth, colour type and raw rows the writer chose.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

struct DecodedPng {
  bool Ok = false;
  std::string Error;
  uint32_t Width = 0;
  uint32_t Height = 0;
  int BitDepth = 0;
  int ColorType = -1;
  bool HasPhys = false;
  uint32_t PhysX = 0;  // pixels per metre
  uint32_t PhysY = 0;
  std::vector<std::array<uint8_t, 3>> Palette;  // red, green, blue per PLTE entry
  std::vector<std::vector<uint8_t>> Rows;
};

DecodedPng DecodePng(const std::vector<uint8_t>& bytes);

}  // namespace oxtest
