// Collects small writes (headers, short rows) into large ones, and turns a
// short write into an error that names the file and the system's reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/stream.h"

namespace oxtool {

class OutputBuffer {
 public:
  // FileName only serves the error text.
  OutputBuffer(ox::TOXStream& stream, std::string FileName, size_t capacity = 1 << 16);
  // Data still buffered is dropped: call Flush to keep it.
  ~OutputBuffer() = default;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Append(const void* data, size_t count);
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  // Writes everything buffered; raises std::runtime_error on a short write.
  void Flush();
  // Writes straight to the stream (bypassing the buffer after flushing it).
  void WriteThrough(const void* data, size_t count);

 private:
  ox::TOXStream& fStream;
  std::string fFileName;
  std::vector<uint8_t> fBuffer;
  size_t fUsed = 0;
};

// The text of a failed write to FileName, with errno's message.
std::string WriteErrorText(const std::string& FileName, int err);

}  // namespace oxtool
