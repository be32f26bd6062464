/*
 * Opens files by name as POSIX descriptors for a handle stream, and wraps any stream in a
 * read-only buffered view. The file stream's constructor calls OpenHandle before its base is
 * built, so a failed open throws before any stream exists. The buffered stream keeps a logical
 * position fPos, offset by fBase into the source, and a window of fBufLen buffered bytes starting
 * at fBufStart. Read copies from that window, refills it through Fill, or reads the source
 * directly. Seek only moves fPos, and the source is repositioned before every source read.
 */
#include "io/file_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/exceptions.h"

namespace ox {

namespace {

// Used only for error messages: a relative name is joined to the working directory, and if that
// cannot be read the name is reported as given.
std::string ExpandFileName(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return name;
  return std::string(cwd) + "/" + name;
}

}  // namespace

int TOXWideFileStream::OpenHandle(const std::string& FileName, uint32_t Mode) {
  int fd;
  if (Mode == fmCreate) {
    fd = open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw EOXFileError::CannotCreate(ExpandFileName(FileName), errno);
    return fd;
  }
  int flags = O_RDONLY;
  // The low two bits pick the access and other bits are ignored, so fmOpenRead | fmShareDenyWrite
  // (0x20) opens read-only, and the value 3 also falls back to read-only.
  if ((Mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((Mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  fd = open(FileName.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw EOXFileError::CannotOpen(ExpandFileName(FileName), errno);
  // A directory opens for reading on Linux but is no file.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    throw EOXFileError::CannotOpen(ExpandFileName(FileName), EISDIR);
  }
  return fd;
}

TOXWideFileStream::TOXWideFileStream(const std::string& FileName, uint32_t Mode)
    : TOXHandleStream(OpenHandle(FileName, Mode)), fFileName(FileName) {}

// ---------------------------------------------------------------- Buffered

TOXBufferedReadStream::TOXBufferedReadStream(TOXStream& Source, int32_t BufferSize, bool Relative)
    : fSource(Source) {
  if (BufferSize > 0) fBuffer.resize(size_t(BufferSize));
  const int64_t start = Source.Position();
  // Example: with the source at 100, Relative gives fBase 100 and fPos 0, otherwise fBase 0 and
  // fPos 100; a negative source position counts as 0.
  fBase = Relative ? std::max<int64_t>(start, 0) : 0;
  fPos = Relative ? 0 : std::max<int64_t>(start, 0);
}

TOXBufferedReadStream::~TOXBufferedReadStream() { fSource.Seek(fBase + fPos, soBeginning); }

int64_t TOXBufferedReadStream::Size() {
  // The source size is read once and cached, so later growth of the source is not seen.
  if (fSourceSize < 0) fSourceSize = fSource.Size();
  return std::max<int64_t>(fSourceSize - fBase, 0);
}

bool TOXBufferedReadStream::Fill() {
  fBufStart = fPos;
  fBufLen = 0;
  if (fSource.Seek(fBase + fPos, soBeginning) < 0) return false;
  const int64_t n = fSource.Read(fBuffer.data(), int64_t(fBuffer.size()));
  fBufLen = std::max<int64_t>(n, 0);
  return fBufLen > 0;
}

int64_t TOXBufferedReadStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (fBuffer.empty()) {
    fSource.Seek(fBase + fPos, soBeginning);
    const int64_t n = std::max<int64_t>(fSource.Read(out, count), 0);
    fPos += n;
    if (n < count) fReachedEnd = true;
    return n;
  }
  int64_t done = 0;
  while (done < count) {
    if (fPos < fBufStart || fPos >= fBufStart + fBufLen) {
      // Large reads bypass the buffer.
      if (count - done >= int64_t(fBuffer.size())) {
        fSource.Seek(fBase + fPos, soBeginning);
        const int64_t n = std::max<int64_t>(fSource.Read(out + done, count - done), 0);
        fPos += n;
        done += n;
        break;
      }
      if (!Fill()) break;
    }
    const int64_t avail = fBufStart + fBufLen - fPos;
    const int64_t n = std::min(avail, count - done);
    std::memcpy(out + done, fBuffer.data() + (fPos - fBufStart), size_t(n));
    fPos += n;
    done += n;
  }
  // Only set, never cleared, not even by Seek.
  if (done < count) fReachedEnd = true;
  return done;
}

int64_t TOXBufferedReadStream::Write(const void*, int64_t) {
  throw EOXException("TOXBufferedReadStream cannot write!");
}

int64_t TOXBufferedReadStream::Seek(int64_t offset, TOXSeekOrigin origin) {
  int64_t target = offset;
  if (origin == soCurrent) target = fPos + offset;
  if (origin == soEnd) target = Size() + offset;
  // A negative target fails and leaves fPos unchanged; positions past the end are accepted, and
  // later reads just return fewer bytes.
  if (target < 0) return -1;
  fPos = target;
  return fPos;
}

}  // namespace ox
