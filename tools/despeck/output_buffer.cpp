/*
 * Gathers writes in a fixed-capacity byte buffer and hands them to the stream in large blocks,
 * turning a short write into a std::runtime_error that names the file. Append flushes whenever the
 * buffer is full. Flush and WriteThrough share one write path.
 */
#include "despeck/output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace oxtool {

std::string WriteErrorText(const std::string& FileName, int err) {
  return "cannot write \"" + FileName + "\": " + (err ? std::strerror(err) : "short write");
}

OutputBuffer::OutputBuffer(ox::TOXStream& stream, std::string FileName, size_t capacity)
    : fStream(stream), fFileName(std::move(FileName)), fBuffer(capacity) {}

void OutputBuffer::Append(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (fUsed == fBuffer.size()) Flush();
    const size_t n = std::min(count, fBuffer.size() - fUsed);
    std::memcpy(fBuffer.data() + fUsed, p, n);
    fUsed += n;
    p += n;
    count -= n;
  }
}

void OutputBuffer::Flush() {
  if (fUsed == 0) return;
  const size_t n = fUsed;
  // Reset before calling WriteThrough, whose own Flush then returns at once instead of recursing.
  fUsed = 0;
  WriteThrough(fBuffer.data(), n);
}

void OutputBuffer::WriteThrough(const void* data, size_t count) {
  Flush();
  if (count == 0) return;
  // Cleared so that a short write which sets no errno reports "short write".
  errno = 0;
  if (fStream.Write(data, int64_t(count)) != int64_t(count)) throw std::runtime_error(WriteErrorText(fFileName, errno));
}

}  // namespace oxtool
