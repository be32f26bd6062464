#include "formats/tiff/tiff_ycbcr_to_rgb.h"

#include <algorithm>
#include <cmath>

namespace ox {

namespace {

bool AllFinite(const double* v, size_t n) {
  return std::all_of(v, v + n, [](double x) { return std::isfinite(x); });
}

// A code on the scale Range, counted from Black, where White - Black spans
// the whole range.
double Scale(int32_t Code, double Black, double White, double Range) {
  return (double(Code) - Black) * Range / (White - Black);
}

// Rounded to the nearest code; anything outside 0..255 (or not a number,
// which extreme tag values can produce) is clipped.
uint8_t ToByte(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return uint8_t(v + 0.5);
}

}  // namespace

TTIFFYCbCrToRGB::TTIFFYCbCrToRGB(std::array<double, 3> Luma, std::array<double, 6> ReferenceBlackWhite) {
  if (!AllFinite(Luma.data(), Luma.size()) || Luma[0] < 0 || Luma[2] < 0 || Luma[1] <= 0 || Luma[0] >= 1 ||
      Luma[2] >= 1)
    Luma = kDefaultLuma;
  if (!AllFinite(ReferenceBlackWhite.data(), ReferenceBlackWhite.size()) ||
      ReferenceBlackWhite[1] == ReferenceBlackWhite[0] || ReferenceBlackWhite[3] == ReferenceBlackWhite[2] ||
      ReferenceBlackWhite[5] == ReferenceBlackWhite[4])
    ReferenceBlackWhite = kDefaultReferenceBlackWhite;
  const double lr = Luma[0], lg = Luma[1], lb = Luma[2];
  const auto& rbw = ReferenceBlackWhite;
  // R = Y + (2 - 2 LR) Cr, B = Y + (2 - 2 LB) Cb, and G from Y = LR R +
  // LG G + LB B; luma spans 255 codes, each chroma component 127 either way.
  for (int32_t c = 0; c < 256; ++c) {
    fY[size_t(c)] = Scale(c, rbw[0], rbw[1], 255);
    const double cb = Scale(c, rbw[2], rbw[3], 127), cr = Scale(c, rbw[4], rbw[5], 127);
    fCrR[size_t(c)] = (2 - 2 * lr) * cr;
    fCbB[size_t(c)] = (2 - 2 * lb) * cb;
    fCrG[size_t(c)] = -lr * (2 - 2 * lr) * cr / lg;
    fCbG[size_t(c)] = -lb * (2 - 2 * lb) * cb / lg;
  }
}

void TTIFFYCbCrToRGB::ConvertRow(uint8_t* Pixels, int32_t Width) const {
  for (int32_t x = 0; x < Width; ++x, Pixels += 3) {
    const uint8_t cr = Pixels[0], cb = Pixels[1], y = Pixels[2];
    const double luma = fY[y];
    Pixels[0] = ToByte(luma + fCbB[cb]);
    Pixels[1] = ToByte(luma + fCbG[cb] + fCrG[cr]);
    Pixels[2] = ToByte(luma + fCrR[cr]);
  }
}

}  // namespace ox
