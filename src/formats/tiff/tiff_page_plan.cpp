// The page's plan, checked before anything is allocated: does a row
// decoder exist for its compression, does a conversion exist for its
// photometric interpretation, samples per pixel, bits per sample and plane
// layout, and does the predictor fit. A page outside the table is refused
// with a sentence saying what it asks for; a page inside it gets rows of
// exactly the length its conversion reads.
#include <string>

#include "formats/tiff/tiff_reader_context.h"

namespace ox {

namespace {

bool IsFax(int32_t compression) { return compression >= 2 && compression <= 4; }

bool HasRowDecoder(int32_t compression) {
  switch (compression) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 32773: case 32946:
      return true;
    default:
      return false;
  }
}

bool UsesPredictor(int32_t compression) { return compression == 5 || compression == 8 || compression == 32946; }

// "3 samples of 8 bits", "1 sample of 1 bit".
std::string Samples(int32_t spp, int32_t bps) {
  return std::to_string(spp) + (spp == 1 ? " sample" : " samples") + " of " + std::to_string(bps) +
         (bps == 1 ? " bit" : " bits");
}

std::string Layout(int32_t photometric, int32_t spp, int32_t bps) {
  return "photometric interpretation " + std::to_string(photometric) + " with " + Samples(spp, bps);
}

}  // namespace

TTIFFReaderContext::TChunkyConversion TTIFFReaderContext::ChunkyConversion() const {
  const int32_t pi = PhotometricInterpretation, spp = SamplesPerPixel, bps = BitsPerSample;
  const bool grey = pi == 0 || pi == 1;
  if (pi == 2 && (spp == 3 || spp == 4) && bps == 8 &&
      !(spp == 4 && AlphaInUse() && ExtraSamplesCount >= 1 && ExtraSamplesVal[0] == 1))
    return ccRGB8;
  if (pi == 2 && spp >= 4 && ExtraSamplesCount >= 1 && bps == 8) return ccRGBExtra8;
  if (pi == 2 && spp >= 4 && bps == 16 && (AlphaInUse() || ExtraSamplesCount >= 1 || spp > 4)) return ccRGBAlpha16;
  if (pi == 2 && (spp == 3 || spp == 4) && bps == 16) return ccRGB16;
  if (pi == 2 && spp == 1 && bps == 16) return ccRGB15;
  if (pi == 3 && spp == 1 && bps == 1) return ccPalette1;
  if (pi == 3 && spp == 2 && bps == 8) return ccPaletteAlpha8;
  if (pi == 3 && spp == 1 && bps <= 8) return ccPalette8;
  if (grey && spp == 1 && bps >= 2 && bps <= 8) return ccGrey8;
  if (grey && spp >= 2 && bps == 8) return ccGreyAlpha8;
  if (grey && bps == 16) return ccGrey16;
  if (grey && spp == 1 && bps == 12) return ccGrey12;
  if (pi == 5 && spp >= 4 && (bps == 8 || (bps == 16 && spp == 4))) return ccCMYK;
  if (pi == 8 && spp == 3 && bps == 8) return ccCIELab;
  if (pi == 6 && spp == 3 && bps == 8 && YCbCrSubSampling[1] == 1 &&
      (YCbCrSubSampling[0] == 1 || YCbCrSubSampling[0] == 2))
    return ccYCbCr;
  return ccNone;
}

int64_t TTIFFReaderContext::ChunkyPixelsHeld(TChunkyConversion Kind, int64_t Bytes) const {
  if (Bytes <= 0) return 0;
  const int64_t spp = SamplesPerPixel;
  switch (Kind) {
    case ccRGB8: case ccRGBExtra8: case ccPaletteAlpha8: case ccGreyAlpha8: case ccCIELab:
      return Bytes / spp;
    case ccRGBAlpha16: case ccRGB16: case ccRGB15: case ccGrey16:
      return Bytes / (2 * spp);
    case ccCMYK:
      return Bytes / (spp * BitsPerSample / 8);
    case ccPalette1:
      return Bytes * 8;
    // Samples narrower than a byte arrive widened to a byte each.
    case ccPalette8: case ccGrey8:
      return Bytes;
    case ccGrey12:
      return Bytes * 8 / 12;
    case ccYCbCr:
      return YCbCrSubSampling[0] == 2 ? Bytes / 4 * 2 : Bytes / 3;  // groups Y0 Y1 Cb Cr
    default:
      return 0;
  }
}

bool TTIFFReaderContext::PlanarConversionKnown() const {
  const int32_t pi = PhotometricInterpretation, spp = SamplesPerPixel, bps = BitsPerSample;
  return (pi == 2 && spp == 3 && (bps == 8 || bps == 16)) || (pi == 5 && spp > 3 && bps == 8);
}

bool TTIFFReaderContext::CheckPagePlan() {
  const int32_t spp = SamplesPerPixel, bps = BitsPerSample, pi = PhotometricInterpretation;
  const bool planar = PlanarConfiguration == 2 && spp > 1;
  auto refuse = [&](const std::string& why) {
    fProgress->Fail(why);
    return false;
  };
  if (spp > 1 && PlanarConfiguration != 1 && PlanarConfiguration != 2)
    return refuse("the TIFF page has planar configuration " + std::to_string(PlanarConfiguration) +
                  ", which is neither interleaved (1) nor separate planes (2)");
  if (IsOldJPEG() || Compression == 7) {
    // The JPEG decoder produces the bitmap's pixels itself.
    if (planar) return refuse("JPEG-compressed TIFF pages with separate planes are not supported");
    return true;
  }
  if (!HasRowDecoder(Compression))
    return refuse("TIFF compression " + std::to_string(Compression) + " is not supported");
  if (IsFax(Compression) && (spp != 1 || bps != 1))
    return refuse("a fax-coded TIFF page has one sample of 1 bit per pixel; this one claims " + Samples(spp, bps));
  if (UsesPredictor(Compression) && Predictor != 1) {
    const int32_t samples = planar ? 1 : spp;
    const bool known = Predictor == 2 && (bps == 8 || (bps == 16 && (samples == 1 || samples == 3)));
    if (!known)
      return refuse("TIFF predictor " + std::to_string(Predictor) + " is not supported for " +
                    Samples(samples, bps) + " per pixel");
  }
  if (IsBilevel()) return true;
  if (planar) {
    if (!PlanarConversionKnown())
      return refuse("TIFF pages of " + Layout(pi, spp, bps) + " in separate planes are not supported");
    return true;
  }
  if (ChunkyConversion() == ccNone) return refuse("TIFF pages of " + Layout(pi, spp, bps) + " are not supported");
  return true;
}

}  // namespace ox
