#include "image/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>

namespace ox {

namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Adds a signed offset to a base position; -1 when the result would be
// negative or overflow, so that a bad Seek never moves the position.
int64_t OffsetPosition(int64_t base, int64_t offset) {
  if (offset > 0 && base > kInt64Max - offset) return -1;
  const int64_t result = base + offset;
  return result < 0 ? -1 : result;
}

// read()/write() may move fewer bytes than asked (and at most SSIZE_MAX in
// one call); these loop until done, the end of the file or a real error.
constexpr int64_t kMaxChunk = int64_t(1) << 30;

int64_t ReadFully(int fd, uint8_t* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, buffer + done, size_t(std::min(count - done, kMaxChunk)));
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

int64_t WriteFully(int fd, const uint8_t* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd, buffer + done, size_t(std::min(count - done, kMaxChunk)));
    if (put < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (put == 0) break;
    done += put;
  }
  return done;
}

// The numbers of temporary names only have to be hard to predict and
// unlikely to collide; exclusivity itself comes from O_EXCL.
uint32_t RandomTempNumber() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> range(0, 2147483646u);
  return range(generator);
}

}  // namespace

// ---------------------------------------------------------------------------
// TOXMemoryStream

int64_t TOXMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t size = Size();
  if (count <= 0 || fPos >= size) return 0;
  const int64_t n = std::min(count, size - fPos);
  std::memcpy(buffer, fData.data() + fPos, size_t(n));
  fPos += n;
  return n;
}

int64_t TOXMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (fPos > kInt64Max - count) return 0;
  const int64_t end = fPos + count;
  if (end > Size()) {
    // A write past the end grows the stream; a gap left by an earlier Seek
    // beyond the end reads as zero bytes.
    try {
      fData.resize(size_t(end));
    } catch (const std::bad_alloc&) {
      return 0;
    } catch (const std::length_error&) {
      return 0;
    }
  }
  std::memcpy(fData.data() + fPos, buffer, size_t(count));
  fPos = end;
  return count;
}

int64_t TOXMemoryStream::Seek(int64_t offset, TOXSeekOrigin origin) {
  int64_t base = 0;
  switch (origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = fPos; break;
    case soEnd: base = Size(); break;
    default: return -1;
  }
  const int64_t target = OffsetPosition(base, offset);
  if (target < 0) return -1;
  fPos = target;
  return fPos;
}

bool TOXMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) return false;
  try {
    fData.resize(size_t(newSize));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  // Like a file truncated under the position: the position stays valid.
  if (fPos > newSize) fPos = newSize;
  return true;
}

// ---------------------------------------------------------------------------
// TOXHandleStream

TOXHandleStream::~TOXHandleStream() {
  if (fFd >= 0) ::close(fFd);
}

int64_t TOXHandleStream::Read(void* buffer, int64_t count) {
  if (fFd < 0 || count <= 0) return 0;
  return ReadFully(fFd, static_cast<uint8_t*>(buffer), count);
}

int64_t TOXHandleStream::Write(const void* buffer, int64_t count) {
  if (fFd < 0 || count <= 0) return 0;
  return WriteFully(fFd, static_cast<const uint8_t*>(buffer), count);
}

int64_t TOXHandleStream::Seek(int64_t offset, TOXSeekOrigin origin) {
  if (fFd < 0) return -1;
  int whence = SEEK_SET;
  switch (origin) {
    case soBeginning: whence = SEEK_SET; break;
    case soCurrent: whence = SEEK_CUR; break;
    case soEnd: whence = SEEK_END; break;
    default: return -1;
  }
  const off_t result = ::lseek(fFd, off_t(offset), whence);
  return result < 0 ? -1 : int64_t(result);
}

int64_t TOXHandleStream::Size() {
  struct stat st {};
  if (fFd < 0 || ::fstat(fFd, &st) != 0) return 0;
  return int64_t(st.st_size);
}

bool TOXHandleStream::SetSize(int64_t newSize) {
  if (fFd < 0 || newSize < 0) return false;
  int rc;
  do {
    rc = ::ftruncate(fFd, off_t(newSize));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// ---------------------------------------------------------------------------
// Temporary files

std::string SystemTempDirectory() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = (env && *env) ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::unique_ptr<TOXHandleStream> CreateTemporaryFileStream(const std::string& directory,
                                                           const std::string& descriptor,
                                                           std::string& fileName) {
  std::string dir = directory.empty() ? SystemTempDirectory() : directory;
  // A folder given without its separator would otherwise put the file
  // beside the folder under a glued-together name.
  if (dir.back() != '/') dir += '/';

  // Collisions are rare (31 random bits); a bounded number of draws keeps a
  // folder full of our own names (or an attacker) from looping us forever.
  constexpr int kMaxAttempts = 100;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    char number[9];
    std::snprintf(number, sizeof number, "%08X", unsigned(RandomTempNumber()));
    fileName = dir + descriptor + "-" + number + ".tmp";

    // O_EXCL: never open a file that is already there, and never follow a
    // symbolic link planted under the name.
    const int fd = ::open(fileName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return nullptr;  // errno tells why (no folder, no permission, ...)
    }
    // Unlinked at once: the open descriptor keeps the data, and the system
    // frees it when the descriptor closes, even if the program dies.
    if (::unlink(fileName.c_str()) != 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return nullptr;
    }
    return std::make_unique<TOXHandleStream>(fd);
  }
  errno = EEXIST;
  return nullptr;
}

}  // namespace ox
