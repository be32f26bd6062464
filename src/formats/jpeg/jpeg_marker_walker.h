// Byte-level walk over a JPEG stream's markers, shared by the ICC chunk
// collector and the stream measurer: both look at raw markers without the
// decoder, through a 65536-byte buffered reader.
#pragma once

#include <cstdint>

#include "io/file_streams.h"

namespace ox {

class TJPEGMarkerWalker {
 public:
  explicit TJPEGMarkerWalker(TOXStream& Stream) : fIn(Stream, 65536, false) {}

  // Reads up to the next FF byte and answers the byte after it as the
  // marker; -1 at the end of the data.
  int NextMarker() {
    uint8_t b = 0;
    do {
      if (fIn.Read(&b, 1) != 1) return -1;
    } while (b != 0xFF);
    if (fIn.Read(&b, 1) != 1) return -1;
    return b;
  }
  // The big-endian 16-bit segment length; -1 at the end of the data.
  int32_t ReadLength() {
    uint8_t b[2];
    if (fIn.Read(b, 2) != 2) return -1;
    return (int32_t(b[0]) << 8) | b[1];
  }
  bool Read(void* buffer, int64_t n) { return n <= 0 || fIn.Read(buffer, n) == n; }
  void Skip(int64_t n) {
    if (n > 0) fIn.Seek(n, soCurrent);
  }
  int64_t Position() { return fIn.Position(); }

 private:
  TOXBufferedReadStream fIn;
};

}  // namespace ox
