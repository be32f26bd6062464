// Turning 16- and 32-bit BMP pixels into bytes through their colour masks.
#pragma once

#include <cstdint>

namespace ox {

struct TBMPMasks {
  uint32_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
};

// Index of the lowest set bit (32 for an empty mask).
int BMPMaskShift(uint32_t Mask);
// Length of the lowest run of set bits, counted from the lowest set bit.
int BMPMaskRunLength(uint32_t Mask);

// 16-bit pixels. The masks are read as red above green above blue with blue
// at bit 0, and each channel is shifted into the top of its byte (5-5-5
// white is 248, not 255). A mask of all ones marks grey data.
class TBMP16BitDecoder {
 public:
  explicit TBMP16BitDecoder(const TBMPMasks& Masks);
  bool IsGrey() const { return fGrey; }
  void Decode(uint16_t Value, uint8_t& R, uint8_t& G, uint8_t& B) const;

 private:
  TBMPMasks fMasks;
  bool fGrey = false;
  int fRedShift = 0, fGreenShift = 0, fBlueShift = 0;  // positive: right
};

// 32-bit pixels: each channel is its masked bits moved down to bit 0 and cut
// to 8 bits, without scaling (masks are 8 bits wide in practice).
class TBMP32BitDecoder {
 public:
  explicit TBMP32BitDecoder(const TBMPMasks& Masks);
  void Decode(uint32_t Value, uint8_t& R, uint8_t& G, uint8_t& B, uint8_t& A) const;

 private:
  TBMPMasks fMasks;
  int fShift[4] = {};
};

}  // namespace ox
