// Decoding a JPEG held in memory into plain rows, for containers that keep
// JPEG data in pieces (TIFF compression 7 strips and tiles, whose tables
// may come separately in the JPEGTables tag).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/color_convert_function.h"

namespace ox {

struct TJPEGDecodedRows {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Channels = 0;       // bytes per pixel in Pixels
  int32_t RowsDecoded = 0;    // rows actually produced (Height unless an error cut the image)
  int32_t WarningTot = 0;     // warnings of the decoder (damaged data it recovered from)
  std::vector<uint8_t> Pixels;  // Height rows of Width * Channels bytes, top row first
};

// Decodes Data (a complete or abbreviated JPEG stream) after reading the
// tables of an abbreviated tables-only stream (Tables; null or empty for
// none). Output:
//   oxcmsRGB   red, green, blue bytes      oxcmsBGR  blue, green, red bytes
//   oxcmsGray8 one byte per pixel          oxcmsYCBCR  the samples as coded
//   oxcmsCMYK  four bytes, as the file stores them (Adobe files: inverted)
// SamplesAreRGB: three components are red, green, blue whatever the markers
// say (TIFF photometric RGB), so no YCbCr conversion is applied.
// Answers false (Out holding the rows decoded so far, the rest zero) on
// damaged data, an unsupported output for the file's colour space, or an
// image larger than the data can hold. Never reads outside the buffers.
bool DecodeJPEGBuffer(const uint8_t* Data, size_t Length, const uint8_t* Tables, size_t TablesLength,
                      TOXColorSpace Output, bool SamplesAreRGB, TJPEGDecodedRows& Out);

}  // namespace ox
