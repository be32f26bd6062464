/*
 * Undoes horizontal differencing by adding each sample to the same sample of the pixel to its
 * left, which lies samples positions earlier, so every sample becomes a running sum along the row.
 * UndoTIFFPredictor checks the predictor, compression and sample layout, limits the pixel count to
 * what RowBytes holds and hands the row to Undo8 or Undo16.
 */
#include "formats/tiff/predictor.h"

#include <algorithm>

namespace ox {

namespace {

void Undo8(uint8_t* row, int64_t pixels, int samples) {
  const int64_t count = pixels * samples;
  // The sum wraps modulo 256. With three samples, the row 10 20 30 5 5 5 becomes 10 20 30 15 25
  // 35.
  for (int64_t i = samples; i < count; ++i) row[i] = uint8_t(row[i] + row[i - samples]);
}

void Undo16(uint8_t* row, int64_t pixels, int samples, bool bigEndian) {
  const int64_t count = pixels * samples;
  // Words stay in the file's byte order for the conversion that follows.
  const int hi = bigEndian ? 0 : 1;
  // hi and lo are the indices of the high and low byte within each 16-bit word, taken from the
  // file's byte order.
  const int lo = 1 - hi;
  for (int64_t i = samples; i < count; ++i) {
    uint8_t* cur = row + 2 * i;
    const uint8_t* prev = row + 2 * (i - samples);
    // The two words are added as values modulo 65536, and the result is written back in the same
    // byte order.
    const uint16_t sum = uint16_t(((cur[hi] << 8) | cur[lo]) + ((prev[hi] << 8) | prev[lo]));
    cur[hi] = uint8_t(sum >> 8);
    cur[lo] = uint8_t(sum);
  }
}

}  // namespace

void UndoTIFFPredictor(uint8_t* Row, int64_t RowBytes, int32_t Width, bool PerPlane,
                       const TTIFFPredictorParams& Params) {
  if (!Row || Width <= 1 || RowBytes <= 0 || Params.Predictor != 2) return;
  if (Params.Compression != 5 && Params.Compression != 8 && Params.Compression != 32946) return;
  const int samples = PerPlane ? 1 : Params.SamplesPerPixel;
  if (samples < 1) return;

  if (Params.BitsPerSample == 8) {
    // With Width 100, RowBytes 200 and three samples per pixel, only 66 pixels are undone.
    const int64_t pixels = std::min<int64_t>(Width, RowBytes / samples);
    Undo8(Row, pixels, samples);
  } else if (Params.BitsPerSample == 16 && (samples == 1 || samples == 3)) {
    const int64_t pixels = std::min<int64_t>(Width, RowBytes / (2 * samples));
    Undo16(Row, pixels, samples, Params.BigEndian);
  }
}

}  // namespace ox
