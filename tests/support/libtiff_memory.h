// libtiff on a byte buffer (TIFFClientOpen), for tests and benchmarks that
// check our files with a peer or measure against it. Only test and bench
// binaries link libtiff. Header-only.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace oxtest {

class LibTiffMemory {
 public:
  // Reads from Data (kept by reference), or writes into Bytes() when Data is
  // null and Mode is "w".
  explicit LibTiffMemory(const std::vector<uint8_t>* data, const char* mode = "r") {
    if (data) fData = *data;
    fTiff = TIFFClientOpen("memory", mode, this, &ReadProc, &WriteProc, &SeekProc, &CloseProc, &SizeProc, &MapProc,
                           &UnmapProc);
  }
  ~LibTiffMemory() { Close(); }
  LibTiffMemory(const LibTiffMemory&) = delete;
  LibTiffMemory& operator=(const LibTiffMemory&) = delete;

  TIFF* Tiff() const { return fTiff; }
  void Close() {
    if (fTiff) TIFFClose(fTiff);
    fTiff = nullptr;
  }
  const std::vector<uint8_t>& Bytes() const { return fData; }

 private:
  static LibTiffMemory* Self(thandle_t h) { return static_cast<LibTiffMemory*>(h); }
  static tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t size) {
    LibTiffMemory* m = Self(h);
    const uint64_t n = std::min<uint64_t>(uint64_t(size), m->fData.size() > m->fPos ? m->fData.size() - m->fPos : 0);
    std::memcpy(buf, m->fData.data() + m->fPos, size_t(n));
    m->fPos += n;
    return tmsize_t(n);
  }
  static tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t size) {
    LibTiffMemory* m = Self(h);
    if (m->fPos + uint64_t(size) > m->fData.size()) m->fData.resize(size_t(m->fPos + uint64_t(size)));
    std::memcpy(m->fData.data() + m->fPos, buf, size_t(size));
    m->fPos += uint64_t(size);
    return size;
  }
  static toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    LibTiffMemory* m = Self(h);
    if (whence == SEEK_SET) m->fPos = off;
    else if (whence == SEEK_CUR) m->fPos += off;
    else m->fPos = m->fData.size() + off;
    return m->fPos;
  }
  static int CloseProc(thandle_t) { return 0; }
  static toff_t SizeProc(thandle_t h) { return Self(h)->fData.size(); }
  static int MapProc(thandle_t, void**, toff_t*) { return 0; }
  static void UnmapProc(thandle_t, void*, toff_t) {}

  std::vector<uint8_t> fData;
  uint64_t fPos = 0;
  TIFF* fTiff = nullptr;
};

// Collects libtiff's error messages (warnings are ignored) while alive.
class LibTiffErrors {
 public:
  LibTiffErrors() {
    Current() = this;
    fOld = TIFFSetErrorHandler(&Handler);
    fOldWarning = TIFFSetWarningHandler(nullptr);
  }
  ~LibTiffErrors() {
    TIFFSetErrorHandler(fOld);
    TIFFSetWarningHandler(fOldWarning);
    Current() = nullptr;
  }
  const std::string& Text() const { return fText; }

 private:
  static LibTiffErrors*& Current() {
    static LibTiffErrors* current = nullptr;
    return current;
  }
  static void Handler(const char* module, const char* fmt, va_list ap) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (Current()) Current()->fText += std::string(module ? module : "") + ": " + buf + "\n";
  }
  std::string fText;
  TIFFErrorHandler fOld;
  TIFFErrorHandler fOldWarning;
};

}  // namespace oxtest
