#include "io/format_detection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "io/file_format_registry.h"
#include "io/file_streams.h"
#include "io/tiff_ifd_reader.h"

namespace ox {

namespace {

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t LE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t BE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }
uint64_t Load64(const uint8_t* p, bool le) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[le ? i : 7 - i]) << (8 * i);
  return v;
}

// The stream seen from the position where detection started: offsets are
// relative to Start, and Size counts the bytes from there on (64-bit, so
// files beyond 2 or 4 GiB are measured correctly).
class Probe {
 public:
  explicit Probe(TOXStream& s) : fStream(s), fStart(s.Position()) {
    if (fStart < 0) fStart = 0;
    fSize = std::max<int64_t>(s.Size() - fStart, 0);
  }
  ~Probe() { fStream.Seek(fStart, soBeginning); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  TOXStream& Stream() { return fStream; }
  int64_t Start() const { return fStart; }
  int64_t Size() const { return fSize; }

  // Reads n bytes at a relative offset into a zeroed buffer, so that what a
  // short read leaves out can never look like a signature. Returns the
  // number of bytes really read.
  int64_t Read(int64_t offset, uint8_t* buffer, int64_t n) {
    std::memset(buffer, 0, size_t(n));
    int64_t got = 0;
    if (offset >= 0 && offset <= fSize && fStream.Seek(fStart + offset, soBeginning) == fStart + offset)
      got = std::max<int64_t>(fStream.Read(buffer, n), 0);
    fStream.Seek(fStart, soBeginning);
    return got;
  }
  bool Begins(int64_t offset, const char* text) {
    const int64_t n = int64_t(std::strlen(text));
    uint8_t buf[32];
    return Read(offset, buf, n) == n && std::memcmp(buf, text, size_t(n)) == 0;
  }

 private:
  TOXStream& fStream;
  int64_t fStart;
  int64_t fSize;
};

bool IsII_MM(const uint8_t* b) { return (b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'); }

// The TIFF header at Start: byte order, layout and first directory offset.
struct TIFFLayout {
  bool littleEndian = true;
  bool bigTiff = false;
  uint64_t firstIFD = 0;
};

bool ParseTIFFHeader(Probe& p, TIFFLayout& t) {
  uint8_t h[16];
  p.Read(0, h, 16);
  if (!IsII_MM(h)) return false;
  t.littleEndian = h[0] == 'I';
  auto v16 = [&](int at) { return t.littleEndian ? LE16(h + at) : BE16(h + at); };
  if (v16(2) == kTIFFBigVersion) {
    if (v16(4) != 8 || v16(6) != 0) return false;
    t.bigTiff = true;
    t.firstIFD = Load64(h + 8, t.littleEndian);
  } else {
    // Any version number is accepted: some writers put others than 42.
    t.bigTiff = false;
    t.firstIFD = t.littleEndian ? LE32(h + 4) : BE32(h + 4);
  }
  return true;
}

// Reads the first directory of the TIFF at Start into `r`.
bool ReadFirstDirectory(Probe& p, const TIFFLayout& t, TOXTIFFIFDReader& r) {
  if (t.firstIFD == 0 || t.firstIFD >= uint64_t(p.Size())) return false;
  r.Stream = &p.Stream();
  r.LittleEndian = t.littleEndian;
  r.SetBigTIFF(t.bigTiff);
  r.StreamBase = p.Start();
  int32_t count = 0;
  return r.ReadIFD(0, int64_t(t.firstIFD), count);
}

bool TIFFHeaderTest(Probe& p) {
  if (p.Size() <= 20) return false;
  TIFFLayout t;
  TOXTIFFIFDReader r;
  return ParseTIFFHeader(p, t) && ReadFirstDirectory(p, t, r) && r.FindTAG(256) >= 0 && r.FindTAG(257) >= 0;
}

bool CameraRawTIFFTest(Probe& p) {
  TIFFLayout t;
  TOXTIFFIFDReader r;
  if (!ParseTIFFHeader(p, t) || !ReadFirstDirectory(p, t, r)) return false;
  const int32_t dngVersion = r.FindTAG(50706);
  if (dngVersion >= 0 && r.GetDataType(dngVersion) == 1 && r.GetDataNum(dngVersion) == 4) return true;
  const int32_t photometric = r.FindTAG(262);
  if (photometric >= 0 && r.GetDataType(photometric) == 3 && r.GetDataNum(photometric) == 1) {
    const int64_t v = r.GetItem(photometric, 0);
    if (v == 32803 || v == 34892) return true;  // colour filter array, linear raw
  }
  return r.FindTAG(330) >= 0 && r.FindTAG(37398) >= 0 && r.ReadInteger(256, 0, 0) < 200 &&
         r.ReadInteger(257, 0, 0) < 200;
}

bool CameraRawHeaderTest(Probe& p) {
  if (p.Size() <= 16) return false;
  uint8_t b[16];
  p.Read(0, b, 16);
  const bool tiffOrder = IsII_MM(b);
  auto at = [&](int offset, const char* text) { return std::memcmp(b + offset, text, std::strlen(text)) == 0; };
  if (tiffOrder && (at(2, "RO") || at(2, "OR") || at(2, "RS"))) return true;
  if (at(0, "FUJIFILM")) return true;
  if (at(1, "MRM")) return true;
  if (tiffOrder && at(8, "CR")) return true;
  return tiffOrder && b[6] == 'H' && at(11, "CDR");
}

bool HDPhotoTest(Probe& p) {
  if (p.Size() <= 8) return false;
  uint8_t h[8];
  p.Read(0, h, 8);
  if (h[0] != 'I' || h[1] != 'I') return false;
  TIFFLayout t;
  t.firstIFD = LE32(h + 4);
  TOXTIFFIFDReader r;
  if (!ReadFirstDirectory(p, t, r)) return false;
  for (int32_t tag : {48256, 48257, 48129, 48320, 48321})
    if (r.FindTAG(tag) < 0) return false;
  return true;
}

int64_t JpegStartSearch(Probe& p, int32_t maxOffsets) {
  if (maxOffsets <= 0) return -1;
  std::vector<uint8_t> buf(size_t(maxOffsets) + 2);
  const int64_t got = p.Read(0, buf.data(), int64_t(buf.size()));
  for (int64_t k = 0; k + 2 < got && k < maxOffsets; ++k)
    if (buf[size_t(k)] == 0xFF && buf[size_t(k) + 1] == 0xD8 && buf[size_t(k) + 2] == 0xFF) return p.Start() + k;
  return -1;
}

bool IconDirectoryTest(Probe& p, uint16_t resourceType) {
  if (p.Size() <= 22) return false;
  uint8_t h[6];
  p.Read(0, h, 6);
  const uint16_t count = LE16(h + 4);
  if (LE16(h) != 0 || LE16(h + 2) != resourceType || count < 1) return false;
  // All entries must be there; the count is at most 65535, so this read is small.
  std::vector<uint8_t> entries(size_t(count) * 16);
  if (p.Read(6, entries.data(), int64_t(entries.size())) != int64_t(entries.size())) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = entries.data() + i * 16;
    const uint32_t afterEntry = 6 + 16 * (i + 1);
    if (e[3] != 0 || LE32(e + 8) == 0 || LE32(e + 12) < afterEntry) return false;
  }
  return true;
}

bool TGAHeaderTest(Probe& p) {
  uint8_t h[18];
  p.Read(0, h, 18);
  const uint8_t type = h[2], depth = h[16], mapType = h[1];
  const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
  return typeOk && depthOk && mapType <= 1 && LE16(h + 12) > 0 && LE16(h + 14) > 0;
}

// Tokens of a PNM header: "#" comments to the end of the line, or runs of
// ASCII letters and digits; everything else separates them.
class PNMTokenizer {
 public:
  // The scan stops after this many bytes: it bounds the work spent on a
  // large file that merely begins with a comment character.
  static constexpr int64_t kMaxScan = int64_t(1) << 20;

  explicit PNMTokenizer(Probe& p) : fProbe(p) {}

  // The next token; false at the end of the data.
  bool Next(std::string& token, bool& comment) {
    token.clear();
    int c;
    do {
      c = Get();
      if (c < 0) return false;
    } while (c != '#' && !IsAlnum(c));
    comment = c == '#';
    if (comment) {
      while ((c = Get()) >= 0 && c != '\n' && c != '\r') token += char(c);
      return true;
    }
    token += char(c);
    while ((c = Get()) >= 0 && IsAlnum(c)) token += char(c);
    if (c == '#') fPushBack = c;  // a comment may follow a token directly
    return true;
  }

 private:
  static bool IsAlnum(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  int Get() {
    if (fPushBack >= 0) {
      const int c = fPushBack;
      fPushBack = -1;
      return c;
    }
    if (fPos >= fLen) {
      if (fScanned >= kMaxScan) return -1;
      fLen = fProbe.Read(fScanned, fBuf, int64_t(sizeof fBuf));
      fPos = 0;
      fScanned += fLen;
      if (fLen <= 0) return -1;
    }
    return fBuf[fPos++];
  }

  Probe& fProbe;
  uint8_t fBuf[4096];
  int64_t fPos = 0, fLen = 0, fScanned = 0;
  int fPushBack = -1;
};

// A token as a number, or -1 when it is not one (or does not fit).
int64_t PNMNumber(const std::string& token) {
  if (token.empty() || token.size() > 10) return -1;
  int64_t v = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v > 0x7FFFFFFF ? -1 : v;
}

bool PNMTokenTest(Probe& p) {
  PNMTokenizer tokens(p);
  std::string token;
  bool comment = false;
  int read = 0;
  // The next token that is not a comment, within the 501-token budget.
  auto next = [&](std::string& out) {
    while (read < 501 && tokens.Next(out, comment)) {
      ++read;
      if (!comment) return true;
    }
    out.clear();
    return false;
  };
  if (!next(token)) return false;
  if (token.size() != 2 || token[0] != 'P' || token[1] < '1' || token[1] > '6') return false;
  const char kind = token[1];
  std::string w, h, maxval;
  const int64_t width = next(w) ? PNMNumber(w) : -1;
  const int64_t height = next(h) ? PNMNumber(h) : -1;
  if (kind != '1' && kind != '4') next(maxval);  // read, not judged
  return width > 0 && height > 0;
}

bool DCXTest(Probe& p) {
  uint8_t magic[4];
  if (p.Read(0, magic, 4) != 4 || LE32(magic) != 0x3ADE68B1u) return false;
  std::vector<uint8_t> table(1024 * 4);
  const int64_t got = p.Read(4, table.data(), int64_t(table.size()));
  for (int64_t k = 0; k < 1024; ++k) {
    if (4 * k + 4 > got) return false;  // the table is cut before its end
    const uint32_t offset = LE32(table.data() + 4 * k);
    if (offset == 0) return true;
    if (int64_t(offset) >= p.Size()) return false;
  }
  return true;
}

bool WMFTest(Probe& p) {
  uint8_t b[4];
  p.Read(0, b, 4);
  const int64_t base = LE32(b) == 0x9AC6CDD7u ? 22 : 0;  // placeable header
  uint8_t h[18];
  p.Read(base, h, 18);
  return LE16(h) == 1 && LE16(h + 2) == 9 && LE16(h + 16) == 0;
}

bool EMFTest(Probe& p) {
  uint8_t h[44];
  p.Read(0, h, 44);
  return LE32(h) == 1 && LE32(h + 40) == 0x464D4520u;
}

bool PSDTest(Probe& p) {
  uint8_t h[26];
  p.Read(0, h, 26);
  if (std::memcmp(h, "8BPS", 4) != 0) return false;
  const uint16_t version = BE16(h + 4), channels = BE16(h + 12), depth = BE16(h + 22), mode = BE16(h + 24);
  return (version == 1 || version == 2) && channels >= 1 && channels <= 24 && depth >= 1 && depth <= 16 && mode <= 9;
}

bool OXVTest(Probe& p, int64_t at) {
  uint8_t h[4];
  p.Read(at, h, 4);
  return std::memcmp(h, "OXV", 3) == 0 && h[3] >= '1' && h[3] <= uint8_t(kOXVCurrentVersion);
}

bool OXNTest(Probe& p, int64_t at) {
  constexpr size_t n = sizeof kOXNSignature - 1;
  uint8_t h[n + 4];
  p.Read(at, h, int64_t(sizeof h));
  return std::memcmp(h, kOXNSignature, n) == 0 && int32_t(LE32(h + n)) > 0;
}

bool LayersAndObjectsTest(Probe& p) {
  uint8_t h[4];
  if (p.Read(0, h, 4) != 4) return false;
  const int64_t objects = LE32(h);
  return objects <= p.Size() && OXNTest(p, 4) && OXVTest(p, objects);
}

// The tests in their fixed order; the first that matches decides. `found`
// is set as soon as a test matches, so an exception after that keeps it.
int32_t RunTests(Probe& p, int32_t& found) {
  uint8_t b[8];
  p.Read(0, b, 8);
  auto zeroAfter = [&](const char* text) {  // text followed by a zero byte
    const size_t n = std::strlen(text);
    return std::memcmp(b, text, n) == 0 && b[n] == 0;
  };
  const int64_t size = p.Size();
  if (size > 12 && zeroAfter("JFIF")) return found = ioJPEG;
  if (size > 13 && std::memcmp(b, "GIF", 3) == 0) return found = ioGIF;
  if (size > 12 && zeroAfter("PCX2")) return found = ioPCX;
  if (size > 4 && zeroAfter("PCX")) return found = ioPCX;
  if (size > 14 && b[0] == 'B' && b[1] == 'M') return found = ioBMP;
  if (size > 128 && b[0] == 0x0A && b[1] <= 5) return found = ioPCX;
  if (size > 12 && zeroAfter("TIFF")) return found = ioTIFF;
  if (HDPhotoTest(p)) return found = ioHDP;
  if (TIFFHeaderTest(p) && !CameraRawTIFFTest(p)) return found = CameraRawHeaderTest(p) ? ioRAW : ioTIFF;
  if (size > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return found = ioPNG;
  if (p.Begins(128, "DICM")) return found = ioDICOM;
  if (IconDirectoryTest(p, 1)) return found = ioICO;
  if (IconDirectoryTest(p, 2)) return found = ioCUR;
  if (TGAHeaderTest(p)) return found = ioTGA;
  if (PNMTokenTest(p)) return found = ioPXM;
  uint8_t h[12];
  p.Read(0, h, 12);
  if (BE32(h) == 12 && BE32(h + 4) == 0x6A502020u && BE32(h + 8) == 0x0D0A870Au) return found = ioJP2;
  if (BE16(h) == 0xFF4F && BE16(h + 2) == 0xFF51) return found = ioJ2K;
  if (std::memcmp(h, "RIFF", 4) == 0 && p.Begins(8, "AVI ")) return found = ioAVI;
  if (DCXTest(p)) return found = ioDCX;
  if (WMFTest(p)) return found = ioWMF;
  if (EMFTest(p)) return found = ioEMF;
  if (PSDTest(p)) return found = ioPSD;
  if (OXVTest(p, 0)) return found = ioOXV;
  if (OXNTest(p, 0)) return found = ioOXN;
  if (LayersAndObjectsTest(p)) return found = ioALL;
  if (!CameraRawHeaderTest(p) && JpegStartSearch(p, 150) >= 0) return found = ioJPEG;
  // Content tests of registered formats, in list order. The list is copied
  // first: a try function may register or unregister formats.
  std::vector<std::pair<int32_t, TOXTryImageStream>> tries;
  for (const auto& e : OXFileFormats())
    if (e->TryFunction) tries.emplace_back(e->FileType, e->TryFunction);
  for (const auto& [type, tryFunction] : tries) {
    p.Stream().Seek(p.Start(), soBeginning);
    const bool yes = tryFunction(p.Stream(), type);
    p.Stream().Seek(p.Start(), soBeginning);
    if (yes) return found = type;
  }
  // No external camera-raw library exists here, so its test never matches.
  return found;
}

bool IsRegularFile(const std::string& name) {
  struct stat st;
  return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<TOXWideFileStream> OpenForReading(const std::string& name) {
  try {
    return std::make_unique<TOXWideFileStream>(name, TOXWideFileStream::fmOpenRead | TOXWideFileStream::fmShareDenyWrite);
  } catch (...) {
    return nullptr;
  }
}

int32_t CountTIFFPages(TOXStream& s) {
  Probe p(s);
  // A file written with a stream header carries the TIFF after its 12 bytes.
  uint8_t h[5];
  if (p.Read(0, h, 5) == 5 && std::memcmp(h, "TIFF\0", 5) == 0) s.Seek(p.Start() + 12, soBeginning);
  Probe tiff(s);
  TIFFLayout t;
  if (!ParseTIFFHeader(tiff, t) || t.firstIFD == 0 || t.firstIFD >= uint64_t(tiff.Size())) return 0;
  TOXTIFFIFDReader r;
  r.Stream = &s;
  r.LittleEndian = t.littleEndian;
  r.SetBigTIFF(t.bigTiff);
  r.StreamBase = tiff.Start();
  int32_t count = 0;
  // The walk counts every directory of the chain, whichever one it keeps.
  r.ReadIFD(0, int64_t(t.firstIFD), count);
  return count;
}

int ReadByte(TOXStream& s) {
  uint8_t b;
  return s.Read(&b, 1) == 1 ? b : -1;
}

// Skips data sub-blocks up to their zero terminator; false at the end of data.
bool SkipSubBlocks(TOXStream& s, int64_t size) {
  for (;;) {
    const int n = ReadByte(s);
    if (n < 0) return false;
    if (n == 0) return true;
    if (s.Seek(n, soCurrent) > size) return false;
  }
}

// Image descriptors of a GIF, found by walking its blocks as the reader does.
int32_t CountGIFFrames(TOXStream& s) {
  const int64_t size = s.Size();
  uint8_t h[13];
  if (!s.ReadExact(h, 13) || std::memcmp(h, "GIF", 3) != 0) return 0;
  if (h[10] & 0x80) s.Seek(3 * (int64_t(2) << (h[10] & 7)), soCurrent);
  int32_t frames = 0;
  for (;;) {
    const int b = ReadByte(s);
    if (b < 0 || b == 0x3B) break;
    if (b == 0x21) {
      if (ReadByte(s) < 0 || !SkipSubBlocks(s, size)) break;
    } else if (b == 0x2C) {
      uint8_t d[9];
      if (!s.ReadExact(d, 9)) break;
      ++frames;
      if (d[8] & 0x80) s.Seek(3 * (int64_t(2) << (d[8] & 7)), soCurrent);
      if (ReadByte(s) < 0 || !SkipSubBlocks(s, size)) break;
    }
    // Any other byte is skipped, as the reader does.
  }
  return frames;
}

int32_t CountDCXPages(TOXStream& s) {
  uint8_t buf[4 + 4 * 1024];
  const int64_t got = std::max<int64_t>(s.Read(buf, int64_t(sizeof buf)), 0);
  if (got < 4 || LE32(buf) != 0x3ADE68B1u) return 0;
  int32_t pages = 0;
  for (int64_t at = 4; at + 4 <= got && pages < 1024 && LE32(buf + at) != 0; at += 4) ++pages;
  return pages;
}

}  // namespace

int32_t DetectStreamFormat(TOXStream& Stream) {
  int32_t found = 0;
  try {
    Probe p(Stream);
    RunTests(p, found);
  } catch (...) {
    // A stream or test that fails answers what was found so far.
  }
  return found;
}

bool IsCameraRawTIFF(TOXStream& Stream) {
  Probe p(Stream);
  return CameraRawTIFFTest(p);
}

bool IsCameraRawHeader(TOXStream& Stream) {
  Probe p(Stream);
  return CameraRawHeaderTest(p);
}

int64_t FindJpegStart(TOXStream& Stream, int32_t MaxOffsets) {
  Probe p(Stream);
  return JpegStartSearch(p, MaxOffsets);
}

bool IsTIFFHeader(TOXStream& Stream) {
  Probe p(Stream);
  return TIFFHeaderTest(p);
}

bool IsIconDirectory(TOXStream& Stream, uint16_t ResourceType) {
  Probe p(Stream);
  return IconDirectoryTest(p, ResourceType);
}

bool IsTGAHeader(TOXStream& Stream) {
  Probe p(Stream);
  return TGAHeaderTest(p);
}

bool IsPNMHeader(TOXStream& Stream) {
  Probe p(Stream);
  return PNMTokenTest(p);
}

int32_t DetectFileFormat(const std::string& FileName, TOXDetectMode Mode) {
  // Only regular files: a directory is no file, and opening a FIFO would
  // wait for a writer.
  if (!IsRegularFile(FileName)) return 0;
  int32_t content = 0;
  {
    std::unique_ptr<TOXWideFileStream> file = OpenForReading(FileName);
    if (!file) return 0;
    try {
      TOXBufferedReadStream buffered(*file, 8192, false);
      content = DetectStreamFormat(buffered);
    } catch (...) {
      return 0;
    }
  }
  const std::string ext = AsciiLowerCase(ExtractFileExt(FileName));
  const TOXFileFormatInfo* entry = FileFormatInfoByExtension(ext);
  // TIFF-structured raw files named by a raw extension.
  if (entry && entry->FileType == ioRAW && content == ioTIFF) return ioRAW;
  // A plug-in format named by its extension wins over the content.
  if (entry && !entry->InternalFormat) return entry->FileType;
  if (Mode == dmContentVerifiedByExtension && content != 0) {
    if (entry) {
      // Icons and cursors share their layout; the name tells which it is.
      if (content == ioICO || content == ioCUR) return entry->FileType;
      return content == entry->FileType ? content : 0;
    }
    return content == ioAVI && ext == ".avi" ? content : 0;
  }
  if (Mode == dmContentElseExtension && content == 0 && entry) return entry->FileType;
  return content;
}

int32_t FileImageCount(const std::string& FileName) {
  const int32_t type = DetectFileFormat(FileName, dmContentElseExtension);
  switch (type) {
    case 0:
    case ioAVI:
    case ioPDF:
      // No media or PDF component here to open these with.
      return 0;
    case ioTIFF:
    case ioGIF:
    case ioICO:
    case ioDCX:
      break;
    default:
      return 1;
  }
  std::unique_ptr<TOXWideFileStream> file = OpenForReading(FileName);
  if (!file) return 0;
  try {
    TOXBufferedReadStream s(*file, 8192, false);
    switch (type) {
      case ioTIFF:
        return CountTIFFPages(s);
      case ioGIF:
        return CountGIFFrames(s);
      case ioICO: {
        uint8_t h[6];
        return s.ReadExact(h, 6) ? LE16(h + 4) : 0;
      }
      default:
        return CountDCXPages(s);
    }
  } catch (...) {
    return 0;
  }
}

}  // namespace ox
