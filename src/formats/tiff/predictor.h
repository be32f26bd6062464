// Undoing TIFF horizontal differencing (Predictor 2) on decoded rows.
#pragma once

#include <cstdint>

namespace ox {

// The page's fields that decide whether and how a row is undifferenced.
struct TTIFFPredictorParams {
  int32_t Predictor = 1;
  int32_t Compression = 1;
  int32_t BitsPerSample = 8;
  int32_t SamplesPerPixel = 1;
  bool BigEndian = false;  // byte order of the file: 16-bit samples are added as values
};

// Undoes horizontal differencing on a row of Width pixels held in the first
// RowBytes bytes of Row. Only Predictor 2 with LZW (5) or Deflate (8, 32946)
// is undone, for 8-bit samples (any count per pixel) and for 16-bit samples
// one or three per pixel; PerPlane means the row is one plane of a separated
// image (one sample per pixel). Anything else leaves the row unchanged. A
// Width larger than the row holds is limited to the pixels it holds.
void UndoTIFFPredictor(uint8_t* Row, int64_t RowBytes, int32_t Width, bool PerPlane,
                       const TTIFFPredictorParams& Params);

}  // namespace ox
