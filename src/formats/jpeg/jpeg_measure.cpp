#include "formats/jpeg/jpeg_measure.h"

#include "formats/jpeg/jpeg_marker_walker.h"

namespace ox {

int64_t MeasureJPEGStream(TOXStream& Stream) {
  const int64_t start = Stream.Position();
  int64_t reached = start;
  {
    TJPEGMarkerWalker w(Stream);
    for (;;) {
      const int m = w.NextMarker();
      if (m < 0 || m == 0xD9) break;
      // Segments with a length; their content may hold FF bytes that are
      // not markers. Scan data has stuffed FF 00 instead and is walked.
      if ((m >= 0xC0 && m <= 0xCF) || (m >= 0xDA && m <= 0xFE)) {
        const int32_t len = w.ReadLength();
        if (len < 0) break;
        w.Skip(len - 2);
      }
    }
    reached = w.Position();
  }
  // A segment length may point past the end of the data.
  const int64_t size = Stream.Size();
  if (size >= 0 && reached > size) reached = size;
  Stream.Seek(start, soBeginning);
  return reached - start;
}

}  // namespace ox
