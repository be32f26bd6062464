// What the TIFF writer makes of one page: the sample layout and tags that
// hold the page's pixel format, the compression, and the strip size.
// Planned for every page before the first byte is written, so a page that
// cannot be written fails the save before the file is touched.
#pragma once

#include <cstdint>
#include <string>

#include "image/bitmap.h"

namespace ox {

// How a row of the bitmap becomes a row of samples in the file.
enum TTIFFRowLayout : uint8_t {
  trlBilevel,      // ox1g, bits as they are (set = white)
  trlBilevelInv,   // ox1g, bits inverted (set = black, WhiteIsZero)
  trlIndex8,       // ox8p
  trlGrey8,        // ox8g
  trlGreyAlpha8,   // ox8g with its alpha channel
  trlGrey16,       // ox16g
  trlRGB8,         // ox24RGB or opaque ox32RGB
  trlRGBAlpha8,    // ox24RGB with its alpha channel
  trlRGBA8,        // ox32RGB with its own alpha bytes
  trlRGB16,        // ox48RGB
  // Formats whose alpha our reader cannot take back in their own layout
  // are widened or narrowed to 8-bit samples with an alpha sample, so the
  // alpha is never dropped on the way to the file.
  trlBilevelGreyAlpha8,  // ox1g with its alpha channel: grey 0/255 + alpha
  trlIndexRGBA8,         // ox8p with its alpha channel: palette colours + alpha
  trlGrey16Alpha8,       // ox16g with its alpha channel: high byte + alpha
  trlRGB16Alpha8,        // ox48RGB with its alpha channel: high bytes + alpha
};

struct TTIFFPagePlan {
  int32_t Width = 0;
  int32_t Height = 0;
  TTIFFRowLayout Layout = trlRGB8;
  uint16_t Compression = 1;      // the TIFF code
  uint32_t T4Options = 0;        // Group 3: bit 0 for 2-D rows
  uint16_t Photometric = 2;
  uint16_t BitsPerSample = 8;
  uint16_t SamplesPerPixel = 3;
  bool ExtraAlpha = false;       // the last sample is unassociated alpha
  uint16_t Predictor = 1;
  int64_t RowBytes = 0;          // bytes of one row of samples in the file
  int32_t RowsPerStrip = 0;
  int32_t StripCount() const { return Height == 0 ? 0 : int32_t((int64_t(Height) + RowsPerStrip - 1) / RowsPerStrip); }
};

// Raw bytes a strip aims at; bilevel pages keep whole pages up to this.
constexpr int64_t kTIFFStripBytes = 64 * 1024;
constexpr int64_t kTIFFBilevelStripBytes = 8 * 1024 * 1024;

// The TIFF compression code for a TIFF_Compression choice and a page, or
// an explanation in Why (left empty on success) when the page cannot be
// written that way. T4Options receives the Group 3 options.
uint16_t TIFFWriteCompression(int32_t Choice, TOXPixelFormat Format, uint32_t& T4Options, std::string& Why);

// The plan for one page; throws EOXWriteError with the reason when the page
// cannot be written with Choice.
TTIFFPagePlan PlanTIFFPage(TOXBitmap& Page, int32_t Choice);

}  // namespace ox
