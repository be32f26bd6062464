// Streams of the input side: a file opened by name, and a read-only
// buffered wrapper for readers that take many small reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/stream.h"

namespace ox {

// Opens `name` for reading (others may read, not write) or, with the create
// mode, creates or truncates it for reading and writing. Failures raise
// EOXFileError "Cannot open file \"%s\". %s" / "Cannot create file \"%s\". %s"
// with the expanded (absolute) name and the system's message.
class TOXWideFileStream : public TOXHandleStream {
 public:
  static constexpr uint32_t fmCreate = 0xFF00;
  static constexpr uint32_t fmOpenRead = 0x0000;
  static constexpr uint32_t fmOpenWrite = 0x0001;
  static constexpr uint32_t fmOpenReadWrite = 0x0002;
  static constexpr uint32_t fmShareDenyWrite = 0x0020;

  TOXWideFileStream(const std::string& FileName, uint32_t Mode);
  const std::string& FileName() const { return fFileName; }

 private:
  static int OpenHandle(const std::string& FileName, uint32_t Mode);
  std::string fFileName;
};

// Read-only stream over another one with a byte buffer. Size 0 passes reads
// straight through. In relative mode position 0 is the wrapped stream's
// position at creation. On destruction the wrapped stream is left at this
// stream's logical position.
class TOXBufferedReadStream : public TOXStream {
 public:
  TOXBufferedReadStream(TOXStream& Source, int32_t BufferSize, bool Relative);
  ~TOXBufferedReadStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  // Raises EOXException "TOXBufferedReadStream cannot write!".
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TOXSeekOrigin origin) override;
  int64_t Size() override;
  bool SetSize(int64_t) override { return false; }

  // A read was cut short by the end of the data.
  bool ReachedEnd() const { return fReachedEnd; }

 private:
  bool Fill();
  TOXStream& fSource;
  std::vector<uint8_t> fBuffer;
  int64_t fBase = 0;        // source position of logical position 0
  int64_t fPos = 0;         // logical position
  int64_t fBufStart = 0;    // logical position of fBuffer[0]
  int64_t fBufLen = 0;      // valid bytes in fBuffer
  int64_t fSourceSize = -1;
  bool fReachedEnd = false;
};

}  // namespace ox
