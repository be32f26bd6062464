// Decoding the rows of one fax-coded strip or tile in order: the choice of
// row decoder by compression and options, and the state carried between
// rows (bit position, reference line).
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

// T4Options bits.
constexpr uint32_t kT4Option2DCoding = 1;    // bit 0: Group 3 rows may be two-dimensional
constexpr uint32_t kT4OptionFillBits = 4;    // bit 2: zero fill bits before EOLs

class TFaxStripDecoder {
 public:
  // Data stays owned by the caller and must outlive the decoder.
  // Compression: 2 (Modified Huffman), 3 (Group 3) or 4 (Group 4); any other
  // value decodes nothing.
  TFaxStripDecoder(const uint8_t* Data, int64_t DataLength, int32_t Width, int32_t Compression,
                   uint32_t T4Options, int32_t FillOrder);

  // Decodes the next row into Row (RowBytes() bytes, ox1g layout, set bit
  // white). Returns false, leaving Row untouched, when the strip's data was
  // used up before this row.
  bool DecodeRow(uint8_t* Row);

  int64_t RowBytes() const { return (int64_t(fWidth) + 7) / 8; }
  // Bit position of the next row in the data.
  int64_t BitPosition() const { return fBitPos; }
  bool AtEnd() const { return fBitPos >= fDataLength * 8; }

 private:
  const uint8_t* fData;
  int64_t fDataLength;
  int32_t fWidth;
  int32_t fCompression;
  uint32_t fT4Options;
  int32_t fFillOrder;
  int64_t fBitPos = 0;
  // The reference row and the row being decoded as changes lists (see
  // fax_decoder.h), swapped after every row; the reference is all white at
  // the start of the strip.
  std::vector<int32_t> fReferenceChanges;
  std::vector<int32_t> fRowChanges;
};

}  // namespace ox
