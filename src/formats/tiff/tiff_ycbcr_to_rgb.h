// YCbCr samples to RGB as a TIFF page defines them: its YCbCrCoefficients
// (the luma weights of red, green and blue) and ReferenceBlackWhite (the
// codes of black and white for luma and the code range of each chroma
// component). Old-style JPEG pages written by scanners and cameras often
// use studio-range codes (16..235) that a plain JPEG conversion would show
// washed out.
#pragma once

#include <array>
#include <cstdint>

namespace ox {

class TTIFFYCbCrToRGB {
 public:
  // The defaults: the usual luma weights and full-range codes (black 0,
  // white 255, chroma centred on 128), which is what a JPEG decoder assumes.
  static constexpr std::array<double, 3> kDefaultLuma = {0.299, 0.587, 0.114};
  static constexpr std::array<double, 6> kDefaultReferenceBlackWhite = {0, 255, 128, 255, 128, 255};

  // Unusable values (not finite, a zero code range, luma weights that do
  // not describe a colour) fall back to the defaults of their tag.
  TTIFFYCbCrToRGB(std::array<double, 3> Luma, std::array<double, 6> ReferenceBlackWhite);

  // Converts Width pixels in place: each holds three bytes in the order of
  // an ox24RGB pixel in memory (blue, green, red) carrying Cr, Cb, Y.
  void ConvertRow(uint8_t* Pixels, int32_t Width) const;

 private:
  // Per code value: luma on the 0..255 scale, and each chroma component's
  // contribution to red, green and blue.
  std::array<double, 256> fY{}, fCrR{}, fCbB{}, fCrG{}, fCbG{};
};

}  // namespace ox
