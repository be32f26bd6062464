// Compression of one strip of rows for the TIFF writer.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/tiff/tiff_writer_plan.h"

namespace ox {

// Applies the plan's predictor to Rows rows of Plan.RowBytes bytes held in
// Raw (changing them) and compresses them as the plan says. Throws
// EOXWriteError when the compressor fails.
std::vector<uint8_t> EncodeTIFFStrip(const TTIFFPagePlan& Plan, uint8_t* Raw, int32_t Rows);

// Horizontal differencing of one row (Predictor 2): every sample minus the
// same sample of the pixel before, 8-bit or 16-bit little-endian samples.
void ApplyTIFFPredictor(uint8_t* Row, int32_t Width, int32_t SamplesPerPixel, int32_t BitsPerSample);

}  // namespace ox
