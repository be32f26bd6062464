// Decodes the plane lines of a PCX image one after the other, raw or
// run-length encoded. A run may be longer than the rest of its line: what
// does not fit continues in the next plane line, also across rows, since
// encoders are allowed to code a whole image as one byte stream.
//
// The coded bytes may be handed over all at once or a piece at a time
// (Feed), so a reader need not hold a large file's data in memory twice.
#pragma once

#include <cstdint>

#include "formats/pcx/pcx_bulk_decoder.h"

namespace ox {

class TPCXPlaneDecoder {
 public:
  // Data and Size: the coded bytes after the header, all of them; never
  // read beyond.
  TPCXPlaneDecoder(const uint8_t* Data, int64_t Size, bool RunLength)
      : fData(Data), fSize(Size < 0 ? 0 : Size), fRunLength(RunLength) {}

  // Hands over the next piece of the coded bytes, starting at the first
  // byte not yet decoded (see Unread); Last: nothing follows it.
  void Feed(const uint8_t* Data, int64_t Size, bool Last) {
    fData = Data;
    fSize = Size < 0 ? 0 : Size;
    fPos = 0;
    fLast = Last;
  }
  // Coded bytes of the current piece not yet decoded (at most one, a run
  // count waiting for its value, when DecodeLine stopped for more).
  int64_t Unread() const { return fSize - fPos; }

  // Fills up to Bytes bytes of Line and returns how many it filled. Less
  // than Bytes when the coded bytes end first: if more are to come, Feed
  // them and continue the line where it stopped; once the last piece is
  // used up RanShort() is true instead. Either way the bytes of the line
  // past those filled may have been written over (runs and literals are
  // stored a whole word at a time), so a caller that wants them kept must
  // put them back. Nothing is written outside the line, whatever the
  // runs say.
  int64_t DecodeLine(uint8_t* Line, int64_t Bytes);

  bool RanShort() const { return fRanShort; }

  // The bulk decoder that does the middle of run-length lines: the best
  // one of this processor unless set otherwise; null, the plain loop alone.
  void SetBulkDecoder(TPCXBulkDecode Bulk) { fBulk = Bulk; }

 private:
  const uint8_t* fData;
  int64_t fSize;
  int64_t fPos = 0;
  bool fRunLength;
  bool fLast = true;
  // The part of a run that did not fit in the previous line.
  int fCarryCount = 0;
  uint8_t fCarryValue = 0;
  bool fRanShort = false;
  TPCXBulkDecode fBulk = PCXBulkDecoder();
};

}  // namespace ox
