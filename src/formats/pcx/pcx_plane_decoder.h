// Decodes the plane lines of a PCX image one after the other, raw or
// run-length encoded. A run may be longer than the rest of its line: what
// does not fit continues in the next plane line, also across rows, since
// encoders are allowed to code a whole image as one byte stream.
#pragma once

#include <cstdint>

namespace ox {

class TPCXPlaneDecoder {
 public:
  // Data and Size: the coded bytes after the header; never read beyond.
  TPCXPlaneDecoder(const uint8_t* Data, int64_t Size, bool RunLength)
      : fData(Data), fSize(Size < 0 ? 0 : Size), fRunLength(RunLength) {}

  // Fills Bytes bytes of Line. When the data ends first the rest of the
  // line keeps what it held and RanShort() becomes true. Nothing is
  // written outside the line, whatever the runs say.
  void DecodeLine(uint8_t* Line, int64_t Bytes);

  bool RanShort() const { return fRanShort; }
  int64_t Consumed() const { return fPos; }

 private:
  const uint8_t* fData;
  int64_t fSize;
  int64_t fPos = 0;
  bool fRunLength;
  // The part of a run that did not fit in the previous line.
  int fCarryCount = 0;
  uint8_t fCarryValue = 0;
  bool fRanShort = false;
};

}  // namespace ox
