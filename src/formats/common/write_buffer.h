// Collects a writer's small writes (headers, short rows) into large ones.
// A short write raises EOXWriteError with the system's reason
// (WriteOrThrow), so writers need no error paths of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/stream.h"

namespace ox {

class TOXWriteBuffer {
 public:
  explicit TOXWriteBuffer(TOXStream& Stream, size_t Capacity = 1 << 16);
  // Data still buffered is dropped: call Flush to keep it (a writer that
  // fails half-way has nothing worth writing).
  ~TOXWriteBuffer() = default;
  TOXWriteBuffer(const TOXWriteBuffer&) = delete;
  TOXWriteBuffer& operator=(const TOXWriteBuffer&) = delete;

  void Append(const void* Data, size_t Count);
  void Append(const std::string& Text) { Append(Text.data(), Text.size()); }
  void AppendLE16(uint16_t v);
  void AppendLE32(uint32_t v);
  void Flush();

 private:
  TOXStream& fStream;
  std::vector<uint8_t> fBuffer;
  size_t fUsed = 0;
};

}  // namespace ox
