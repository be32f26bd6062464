// Before decoding: is the page something we can decode within sane bounds,
// does it carry alpha, and which pixel format does the bitmap get.
#include <algorithm>

#include "formats/tiff/tiff_reader_context.h"

namespace ox {

bool TTIFFReaderContext::PageIsSane() const {
  // Every buffer of the read (bitmap, mask, decoded rows, tile rows) is
  // sized from the page's numbers: they must fit what the file can carry.
  const int64_t streamSize = fStream->Size();
  const int64_t budget = std::clamp(streamSize > kTIFFMaxBitmapBytes / kTIFFMaxExpansion
                                        ? kTIFFMaxBitmapBytes
                                        : streamSize * kTIFFMaxExpansion,
                                    kTIFFFreeBitmapBytes, kTIFFMaxBitmapBytes);
  auto fits = [&](int64_t w, int64_t h, int64_t bitsPerPixel) {
    if (w < 0 || h < 0) return false;
    if (w == 0 || h == 0) return true;
    const int64_t rowBytes = (w * bitsPerPixel + 7) / 8;  // w < 2^31, bits <= 2048: no overflow
    return rowBytes <= budget && h <= budget / rowBytes;
  };
  const int64_t sampleBits = int64_t(SamplesPerPixel) * BitsPerSample;
  // The bitmap (at most 48 bits a pixel), the alpha mask and a decoded row.
  if (!fits(ImageWidth, ImageHeight, std::max<int64_t>(48, sampleBits))) return false;
  if (TileWidth > 0 || TileLength > 0) {
    if (!fits(std::max(TileWidth, 1), std::max(TileLength, 1), std::max<int64_t>(48, sampleBits))) return false;
  }
  return true;
}

void TTIFFReaderContext::DecideAlpha(std::unique_ptr<TOXMask>& AlphaChannelArg) {
  bool hasAlpha = false;
  if (!IgnoreAlpha) {
    const int32_t spp = SamplesPerPixel;
    hasAlpha = (spp == 4 && ExtraSamples == 2) || (spp >= 4 && ExtraSamplesCount >= 1) ||
               (spp == 2 && BitsPerSample == 8) ||
               (spp >= 2 && ExtraSamplesCount >= 1 && ExtraSamplesVal[0] == 1) ||
               (spp == 4 && PhotometricInterpretation == 2);
  }
  if (hasAlpha && !AlphaChannelArg) AlphaChannelArg = std::make_unique<TOXMask>();
  if (AlphaChannelArg) {
    AlphaChannelArg->AllocateBits(std::max(ImageWidth, 0), std::max(ImageHeight, 0), 8);
    AlphaChannelArg->Fill(255);
    AlphaChannel = AlphaChannelArg.get();
  } else {
    AlphaChannel = nullptr;
    IgnoreAlpha = true;
  }
}

bool TTIFFReaderContext::AllocatePage(bool IsExifThumb) {
  (void)IsExifThumb;
  if (ImageWidth <= 0 || ImageHeight <= 0) return false;
  const int32_t spp = SamplesPerPixel, bps = BitsPerSample, pi = PhotometricInterpretation;
  const bool grey = pi == 0 || pi == 1;
  TOXPixelFormat f;
  if (spp == 1 && bps == 1 && pi != 3)
    f = ox1g;
  else if (!RefParams->IsNativePixelFormat)
    f = ox24RGB;
  else if (bps == 8 && spp == 1 && pi == 3)
    f = ox8p;
  else if (bps == 8 && spp == 1 && grey)
    f = ox8g;
  else if (bps == 16 && grey)
    f = ox16g;
  else if (bps == 12 && spp == 1 && grey)
    f = ox16g;
  else if (bps == 8 && spp > 3 && pi == 5)
    f = oxCMYK;
  else if (bps == 16 && spp == 4 && pi == 5)
    f = oxCMYK;
  else if (bps == 16 && spp == 3 && pi == 2)
    f = ox48RGB;
  else
    f = ox24RGB;
  if (!fBitmap->Allocate(ImageWidth, ImageHeight, f)) return false;
  fFormat = f;
  if (f == ox8p) {
    for (int32_t i = 0; i < 256; ++i)
      fBitmap->SetPalette(i, size_t(i) < ColorMap.size() ? ColorMap[size_t(i)] : TRGB{0, 0, 0});
  }
  // Rows that get no data (a damaged or truncated block) show as blank
  // paper: white for bilevel pages, black otherwise, never stale memory.
  fBitmap->Fill(f == ox1g ? 1 : 0);
  return true;
}

}  // namespace ox
