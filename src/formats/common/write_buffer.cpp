/*
 * Gathers small writes into a buffer of at least 16 bytes and passes it to the stream in large
 * chunks through WriteOrThrow. Append splits data across refills, the LE helpers emit
 * little-endian bytes through Append, and Flush must be called last.
 */
#include "formats/common/write_buffer.h"

#include <algorithm>
#include <cstring>

#include "io/builtin_writers.h"

namespace ox {

TOXWriteBuffer::TOXWriteBuffer(TOXStream& Stream, size_t Capacity)
    : fStream(Stream), fBuffer(std::max<size_t>(Capacity, 16)) {}

void TOXWriteBuffer::Append(const void* Data, size_t Count) {
  const auto* p = static_cast<const uint8_t*>(Data);
  while (Count > 0) {
    // Flushes only a full buffer, so large data goes out in buffer-sized chunks.
    if (fUsed == fBuffer.size()) Flush();
    const size_t n = std::min(Count, fBuffer.size() - fUsed);
    std::memcpy(fBuffer.data() + fUsed, p, n);
    fUsed += n;
    p += n;
    Count -= n;
  }
}

void TOXWriteBuffer::AppendLE16(uint16_t v) {
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  Append(b, 2);
}

void TOXWriteBuffer::AppendLE32(uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  Append(b, 4);
}

void TOXWriteBuffer::Flush() {
  if (fUsed == 0) return;
  const size_t n = fUsed;
  // Resetting before the write leaves the buffer empty even if WriteOrThrow throws.
  fUsed = 0;
  WriteOrThrow(fStream, fBuffer.data(), int64_t(n));
}

}  // namespace ox
