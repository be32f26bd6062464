// Small helpers for the conversion tests: bitmaps built in code and a guard
// that restores the conversion settings a test changes.
#pragma once

#include <cstdint>
#include <cstring>

#include "image/bitmap.h"
#include "image/settings.h"

namespace ox::test {

// Restores the settings the conversion code reads.
class ConversionSettingsGuard {
 public:
  ConversionSettingsGuard() : fSaved(OXGlobalSettings()) {}
  ~ConversionSettingsGuard() {
    TOXOrvexGlobalSettings& s = OXGlobalSettings();
    s.SetRedToGrayCoef(fSaved.RedToGrayCoef());
    s.SetGreenToGrayCoef(fSaved.GreenToGrayCoef());
    s.SetBlueToGrayCoef(fSaved.BlueToGrayCoef());
    s.SetUseCMYKProfile(fSaved.UseCMYKProfile());
    s.SetColorReductionAlgorithm(fSaved.ColorReductionAlgorithm());
    s.SetColorReductionQuality(fSaved.ColorReductionQuality());
    s.SetEnableCMS(fSaved.EnableCMS());
  }

 private:
  TOXOrvexGlobalSettings fSaved;
};

// Writes raw pixel bytes (bytesPerPixel each) into pixel x of row y.
inline void PutRaw(TOXBitmap& b, int32_t x, int32_t y, const void* bytes, int bytesPerPixel) {
  std::memcpy(b.ScanLine(y) + int64_t(x) * bytesPerPixel, bytes, size_t(bytesPerPixel));
}
inline void GetRaw(TOXBitmap& b, int32_t x, int32_t y, void* bytes, int bytesPerPixel) {
  std::memcpy(bytes, b.ScanLine(y) + int64_t(x) * bytesPerPixel, size_t(bytesPerPixel));
}

// A uniform 24-bit image.
inline void FillRGB(TOXBitmap& b, TRGB c) {
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) b.SetPixels_ox24RGB(x, y, c);
}

}  // namespace ox::test
