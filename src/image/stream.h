// Small stream classes with 64-bit positions. The raster model's file-backed
// storage builds on them; the input side adds its own (file by name,
// buffered reading) on the same base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ox {

enum TOXSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TOXStream {
 public:
  virtual ~TOXStream() = default;
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position, or -1 on failure.
  virtual int64_t Seek(int64_t offset, TOXSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
  // Sets the size (grows with zero bytes); false when it cannot.
  virtual bool SetSize(int64_t newSize) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  // Reads exactly count bytes or returns false (the position is then
  // wherever the short read left it).
  bool ReadExact(void* buffer, int64_t count) { return Read(buffer, count) == count; }
  bool WriteExact(const void* buffer, int64_t count) { return Write(buffer, count) == count; }
};

// A growable in-memory stream.
class TOXMemoryStream : public TOXStream {
 public:
  TOXMemoryStream() = default;
  explicit TOXMemoryStream(std::vector<uint8_t> data) : fData(std::move(data)) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TOXSeekOrigin origin) override;
  int64_t Size() override { return int64_t(fData.size()); }
  bool SetSize(int64_t newSize) override;

  const std::vector<uint8_t>& Data() const { return fData; }
  std::vector<uint8_t>& Data() { return fData; }

 private:
  std::vector<uint8_t> fData;
  int64_t fPos = 0;
};

// A stream over a POSIX file descriptor that it owns.
class TOXHandleStream : public TOXStream {
 public:
  explicit TOXHandleStream(int fd) : fFd(fd) {}
  ~TOXHandleStream() override;
  TOXHandleStream(const TOXHandleStream&) = delete;
  TOXHandleStream& operator=(const TOXHandleStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TOXSeekOrigin origin) override;
  int64_t Size() override;
  bool SetSize(int64_t newSize) override;

  int Handle() const { return fFd; }

 private:
  int fFd;
};

// Creates a temporary file for exclusive use in `directory` (the system's
// temporary directory when empty), named descriptor + "-" + eight upper-case
// hexadecimal digits + ".tmp". The file is created anew with owner-only
// permissions (an existing file of that name is never opened) and unlinked
// at once, so nothing is left behind even if the program dies. Returns null
// when no file could be created; `fileName` receives the name used.
std::unique_ptr<TOXHandleStream> CreateTemporaryFileStream(const std::string& directory,
                                                           const std::string& descriptor,
                                                           std::string& fileName);

// The system's temporary directory (TMPDIR when set, else /tmp), with a
// trailing slash.
std::string SystemTempDirectory();

}  // namespace ox
