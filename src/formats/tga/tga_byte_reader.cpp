/*
 * Serves sequential reads and skips from one buffer that Refill reloads from the stream only once
 * it is used up. Remaining adds the unread part of the buffer to what the stream still holds.
 */
#include "formats/tga/tga_byte_reader.h"

#include <algorithm>
#include <cstring>

namespace ox {

bool TTGAByteReader::Refill() {
  fPos = 0;
  // A negative Read result counts as no data, so a stream error ends reading as the end of the
  // data would.
  fLength = std::max<int64_t>(fStream.Read(fBuffer.data(), kBufferSize), 0);
  return fLength > 0;
}

bool TTGAByteReader::ReadSlow(uint8_t* Dest, int64_t Count) {
  while (Count > 0) {
    if (fPos >= fLength && !Refill()) return false;
    const int64_t n = std::min(Count, fLength - fPos);
    std::memcpy(Dest, fBuffer.data() + fPos, size_t(n));
    fPos += n;
    Dest += n;
    Count -= n;
  }
  return true;
}

bool TTGAByteReader::Skip(int64_t Count) {
  while (Count > 0) {
    if (fPos >= fLength && !Refill()) return false;
    const int64_t n = std::min(Count, fLength - fPos);
    fPos += n;
    Count -= n;
  }
  return true;
}

int64_t TTGAByteReader::Remaining() {
  return (fLength - fPos) + std::max<int64_t>(fStream.Size() - fStream.Position(), 0);
}

}  // namespace ox
