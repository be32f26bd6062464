// Turns the coded data of a PCX image into rows, one at a time: the plane
// lines of a row are decoded and assembled into either a bilevel row (the
// bytes as stored, a set bit white) or a row of blue, green, red pixels.
// Plain memory in and out, so the reader and the fuzz target share it.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/pcx/pcx_header.h"
#include "formats/pcx/pcx_plane_decoder.h"
#include "formats/pcx/pcx_plane_interleave.h"
#include "image/types.h"

namespace ox {

// The header's 16-colour palette as blue, green, red entries.
void PCXHeaderPalette(const TPCXHeader& h, TRGB* out16);
// 768 bytes of red, green, blue triples as 256 blue, green, red entries.
void PCXPalette256(const uint8_t* raw768, TRGB* out256);

class TPCXImageDecoder {
 public:
  // Header: accepted by PCXHeaderRefusal. Palette256: the 256 colours of
  // an 8-bit image (unused otherwise, may be null then).
  TPCXImageDecoder(const TPCXHeader& Header, const uint8_t* Data, int64_t Size, const TRGB* Palette256);

  bool Bilevel() const { return fLayout == pcxMono; }
  // Bytes DecodeRow writes: the width in whole bytes for bilevel rows,
  // three bytes a pixel otherwise.
  int64_t RowBytes() const { return fRowBytes; }
  // Decodes the next row into Row (RowBytes bytes). False when the coded
  // bytes fed so far end inside the row: Row is untouched then; Feed more
  // and call again with the same Row. Always true once the last piece has
  // been fed (the constructor's data is all of it).
  bool DecodeRow(uint8_t* Row);
  // The coded bytes a piece at a time: see TPCXPlaneDecoder::Feed.
  void Feed(const uint8_t* Data, int64_t Size, bool Last) { fPlanes.Feed(Data, Size, Last); }
  int64_t Unread() const { return fPlanes.Unread(); }
  // The data ended before the rows decoded so far were complete.
  bool RanShort() const { return fPlanes.RanShort(); }
  // Write true-colour rows around the caches (see TPCXInterleave): for a
  // large image whose rows are not read again soon.
  void SetStreamRows(bool Stream) { fStreamRows = Stream; }
  // See TPCXPlaneDecoder::SetBulkDecoder.
  void SetBulkDecoder(TPCXBulkDecode Bulk) { fPlanes.SetBulkDecoder(Bulk); }

 private:
  TPCXLayout fLayout;
  int64_t fWidth;
  int64_t fBytesPerLine;
  int fPlaneCount;
  int64_t fRowBytes;
  TPCXPlaneDecoder fPlanes;
  TPCXInterleave fInterleave = PCXInterleave();
  bool fStreamRows = false;
  TRGB fHeaderPalette[16];
  TRGB fPalette[256] = {};
  // One line a plane, twice: the rows alternate between the two sets, so
  // that a line the data cuts short can be finished with what it held in
  // the row before (the decoder may have written over the rest).
  std::vector<uint8_t> fLines;
  bool fSecondSet = false;
  // Where DecodeRow stopped for more data: the plane and the byte in it.
  int fPlane = 0;
  int64_t fLineFilled = 0;
};

}  // namespace ox
