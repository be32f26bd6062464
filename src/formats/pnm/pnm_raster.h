// Decoding of the PNM rasters into an allocated, cleared bitmap. Each
// decoder returns false when the data ended before the image did; what was
// decoded stays, the rest keeps its cleared (black) content.
#pragma once

#include <cstdint>

#include "formats/pnm/pnm_token_reader.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/progress_rec.h"

namespace ox {

struct TPNMRasterJob {
  TOXStream& In;            // positioned at the first raster byte
  TPNMTokenReader& Tokens;  // over In, for the text rasters
  TOXBitmap& Bitmap;
  TProgressRec& Progress;   // per1 set
  int32_t Width;
  int32_t Height;
  int64_t MaxVal;
};

bool DecodePNMPlainBits(TPNMRasterJob& Job);                  // P1 into ox1g
bool DecodePNMPlainSamples(TPNMRasterJob& Job, int Channels);  // P2, P3 into ox24RGB
bool DecodePNMRawBits(TPNMRasterJob& Job);                    // P4 into ox1g
bool DecodePNMRaw8(TPNMRasterJob& Job, int Channels);         // P5, P6 (M < 256) into ox24RGB
// P5, P6 (M 256..65535): ox16g / ox48RGB when Native, else ox24RGB.
bool DecodePNMRaw16(TPNMRasterJob& Job, int Channels, bool Native);

// trunc(v / M * Full) in exact integer arithmetic, with samples above M
// clamped to Full rather than wrapped.
inline int64_t ScalePNMSample(int64_t v, int64_t M, int64_t Full) { return v >= M ? Full : v * Full / M; }

// A sample of a maximum value M below 255 stretched to 0..255, rounded to
// the nearest value as netpbm does ((v * 255 + M / 2) / M), so that a
// 5-bit picture shows the same greys as in other programs; samples above M
// are clamped. M of 255 or more is left to ScalePNMSample.
inline uint8_t ScalePNMSmallMaxval(int64_t v, int64_t M) {
  return uint8_t(v >= M ? 255 : (v * 255 + M / 2) / M);
}

}  // namespace ox
