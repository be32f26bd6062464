/*
 * Implements TFaxStripDecoder on top of the row decoders of fax_decoder.h, which take and return a
 * bit position that the decoder keeps in fBitPos between calls. The constructor turns a null or
 * non-positive length into 0 and a non-positive width into 0, and fills both changes lists with
 * Width, so the first reference row is just sentinels, an all-white row. DecodeRow chooses the row
 * decoder by Compression, and the two-dimensional paths make each decoded row the next row's
 * reference by swapping the two vectors rather than copying them.
 */
#include "formats/tiff/fax_strip_decoder.h"

#include <cstddef>

#include "formats/tiff/fax_decoder.h"

namespace ox {

TFaxStripDecoder::TFaxStripDecoder(const uint8_t* Data, int64_t DataLength, int32_t Width,
                                   int32_t Compression, uint32_t T4Options, int32_t FillOrder)
    : fData(Data),
      fDataLength(Data && DataLength > 0 ? DataLength : 0),
      fWidth(Width > 0 ? Width : 0),
      fCompression(Compression),
      fT4Options(T4Options),
      fFillOrder(FillOrder),
      fReferenceChanges(std::size_t(FaxChangesCapacity(fWidth)), fWidth),
      fRowChanges(std::size_t(FaxChangesCapacity(fWidth)), fWidth) {}

bool TFaxStripDecoder::DecodeRow(uint8_t* Row) {
  // A zero width or a position already past the data returns false before Row is written.
  if (!Row || fWidth == 0 || AtEnd()) return false;
  switch (fCompression) {
    case 2: {
      // Each row starts on a byte boundary.
      const int64_t byte = fBitPos / 8;
      // The MH decoder gets the data from the row's byte onward, and its result is added as a byte
      // count, so the next row starts on a whole byte: from bit 80 (byte 10) a result of 5 moves
      // fBitPos to 120.
      fBitPos = (byte + DecodeFaxRowMH(Row, fData + byte, fDataLength - byte, fWidth, fFillOrder)) * 8;
      return true;
    }
    case 3:
      if (fT4Options & kT4Option2DCoding) {
        fBitPos = DecodeFaxRow2DChanges(Row, fData, fDataLength, fWidth, fReferenceChanges.data(),
                                        fRowChanges.data(), fBitPos, fFillOrder, true);
        // The row just decoded becomes the reference for the next two-dimensional row.
        fReferenceChanges.swap(fRowChanges);
      } else {
        // The changes list is not needed here, but painting from it writes
        // each byte of the row once.
        fBitPos = DecodeFaxRow1DChanges(Row, fData, fDataLength, fWidth, fRowChanges.data(), fBitPos, fFillOrder);
      }
      return true;
    case 4:
      // Group 4 passes the FillBits option bit to the decoder, where Group 3 passes true.
      fBitPos = DecodeFaxRow2DChanges(Row, fData, fDataLength, fWidth, fReferenceChanges.data(), fRowChanges.data(),
                                      fBitPos, fFillOrder, (fT4Options & kT4OptionFillBits) != 0);
      fReferenceChanges.swap(fRowChanges);
      return true;
    default:
      // Any other compression decodes nothing.
      return false;
  }
}

}  // namespace ox
