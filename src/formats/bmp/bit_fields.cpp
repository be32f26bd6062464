/*
 * Turns 16- and 32-bit BMP pixels into 8-bit channels through colour masks. Each decoder's
 * constructor works out per-channel shifts once from its masks, using BMPMaskShift and
 * BMPMaskRunLength. Decode then masks each channel of a pixel and moves it with ShiftBy, so one
 * decoder serves every pixel of an image.
 */
#include "formats/bmp/bit_fields.h"

namespace ox {

namespace {

// Shifts right by a positive and left by a negative amount; shifts of 32 or
// more give 0 instead of undefined behaviour (odd masks can ask for them).
uint32_t ShiftBy(uint32_t v, int s) {
  // An empty 32-bit mask gets shift 32 from BMPMaskShift and lands here, so that channel decodes
  // as 0.
  if (s >= 32 || s <= -32) return 0;
  return s >= 0 ? v >> s : v << -s;
}

}  // namespace

int BMPMaskShift(uint32_t Mask) {
  if (Mask == 0) return 32;
  int n = 0;
  // Ends because the zero mask has already returned.
  while (!(Mask & 1u)) {
    Mask >>= 1;
    ++n;
  }
  return n;
}

int BMPMaskRunLength(uint32_t Mask) {
  const int shift = BMPMaskShift(Mask);
  if (shift >= 32) return 0;
  uint64_t m = uint64_t(Mask) >> shift;
  int n = 0;
  while (m & 1u) {
    m >>= 1;
    ++n;
  }
  return n;
}

TBMP16BitDecoder::TBMP16BitDecoder(const TBMPMasks& Masks) : fMasks(Masks) {
  const int nR = BMPMaskRunLength(Masks.Red);
  const int nG = BMPMaskRunLength(Masks.Green);
  const int nB = BMPMaskRunLength(Masks.Blue);
  // A run of 32 only comes from an all-ones mask.
  fGrey = nR == 32 || nG == 32 || nB == 32;
  // Example with 5-6-5 masks (nR 5, nG 6, nB 5): red shifts right 6+5-3 = 8, so 0xF800 becomes
  // 0xF8; green right 3, blue left 3.
  fRedShift = nG + nB - (8 - nR);
  fGreenShift = nB - (8 - nG);
  fBlueShift = -(8 - nB);
}

void TBMP16BitDecoder::Decode(uint16_t Value, uint8_t& R, uint8_t& G, uint8_t& B) const {
  if (fGrey) {
    // Grey keeps only the high byte of the 16-bit value.
    R = G = B = uint8_t(Value >> 8);
    return;
  }
  R = uint8_t(ShiftBy(Value & fMasks.Red, fRedShift));
  G = uint8_t(ShiftBy(Value & fMasks.Green, fGreenShift));
  B = uint8_t(ShiftBy(Value & fMasks.Blue, fBlueShift));
}

TBMP32BitDecoder::TBMP32BitDecoder(const TBMPMasks& Masks) : fMasks(Masks) {
  fShift[0] = BMPMaskShift(Masks.Red);
  fShift[1] = BMPMaskShift(Masks.Green);
  fShift[2] = BMPMaskShift(Masks.Blue);
  fShift[3] = BMPMaskShift(Masks.Alpha);
}

void TBMP32BitDecoder::Decode(uint32_t Value, uint8_t& R, uint8_t& G, uint8_t& B, uint8_t& A) const {
  R = uint8_t(ShiftBy(Value & fMasks.Red, fShift[0]));
  G = uint8_t(ShiftBy(Value & fMasks.Green, fShift[1]));
  B = uint8_t(ShiftBy(Value & fMasks.Blue, fShift[2]));
  A = uint8_t(ShiftBy(Value & fMasks.Alpha, fShift[3]));
}

}  // namespace ox
