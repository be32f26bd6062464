// Sequential reading of the Targa image data through an 8 KB buffer: the
// run-length decoder asks for one to four bytes at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "image/stream.h"

namespace ox {

class TTGAByteReader {
 public:
  explicit TTGAByteReader(TOXStream& Stream) : fStream(Stream), fBuffer(kBufferSize) {}

  // Copies Count bytes; false when the data ended first (what there was is
  // copied, the rest of Dest is untouched).
  bool Read(uint8_t* Dest, int64_t Count) {
    if (Count <= fLength - fPos) {
      for (int64_t i = 0; i < Count; ++i) Dest[i] = fBuffer[size_t(fPos + i)];
      fPos += Count;
      return true;
    }
    return ReadSlow(Dest, Count);
  }
  bool Skip(int64_t Count);
  // Bytes still to come: buffered plus the rest of the stream.
  int64_t Remaining();

 private:
  static constexpr int64_t kBufferSize = 8192;
  bool ReadSlow(uint8_t* Dest, int64_t Count);
  bool Refill();

  TOXStream& fStream;
  std::vector<uint8_t> fBuffer;
  int64_t fPos = 0;
  int64_t fLength = 0;
};

}  // namespace ox
