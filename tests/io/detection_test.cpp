/*
 * Tests format detection on small headers built in code for every recognised kind.
 * DetectStreamFormat is run over a table of cases that must each give the expected type number and
 * leave the stream position where it was. Further tests feed it shifted, mutated, very large and
 * failing streams, plus plug-ins added through the registry. The single-format predicates are then
 * checked one by one. Detection from a file path, where the extension may confirm or replace the
 * content result, and page counting are tested on real files written by TempFiles.
 */
#include "io/format_detection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>

#include "io/file_format_registry.h"
#include "support/tiff_builder.h"

using namespace ox;
using Bytes = std::vector<uint8_t>;
using oxtest::TiffBuilder;

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Only ever grows: data longer than size is returned whole.
Bytes Padded(Bytes a, size_t size) {
  a.resize(std::max(a.size(), size), 0);
  return a;
}
// Clamps n to the data length, so asking for more than there is returns a full copy.
Bytes Head(const Bytes& a, size_t n) { return Bytes(a.begin(), a.begin() + std::min(n, a.size())); }
// The little-endian writers put the low byte first and the big-endian writer puts the high byte
// first; they write at fixed offsets and do not grow the vector.
void PutLE16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void PutLE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutBE16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}

// --- small headers of every recognised kind, built in code -------------

Bytes Tiff(bool le, bool big, bool withHeight = true) {
  // One directory with tags 256 and 257 set to 640 and 480, plus tag 259; withHeight = false drops
  // 257, and detection then rejects the file (case TiffWithoutHeightTag).
  TiffBuilder b(le, big);
  b.NewDirectory().Add(256, 3, {640});
  if (withHeight) b.Add(257, 3, {480});
  b.Add(259, 3, {1});
  return b.Build();
}

// A little-endian TIFF that also has the four-byte tag 50706; the cases expect it to be reported
// as 0 by content alone and as raw by the camera-raw test.
Bytes Dng() {
  TiffBuilder b(true, false);
  b.NewDirectory().Add(256, 3, {256}).Add(257, 3, {171}).Add(50706, 1, {1, 4, 0, 0});
  return b.Build();
}

Bytes OlympusOrf() {
  Bytes b = Tiff(true, false);
  b[2] = 'R';  // "IIRO": a TIFF layout with the maker's own version
  b[3] = 'O';
  return b;
}

// A directory of five four-byte tags only; detection reports this case as 29 even though the
// layout is TIFF, and the case comes before the plain TIFF cases in the table.
Bytes HDPhoto() {
  TiffBuilder b(true, false);
  b.NewDirectory();
  for (uint16_t tag : {48129, 48256, 48257, 48320, 48321}) b.Add(tag, 4, {1});
  return b.Build();
}

// Every entry claims a 16x16 image whose 40 bytes of data start just after the directory, at 6 +
// 16*count. All entries share these 40 bytes, and the total size is 6 + 16*count + 40.
Bytes Icon(uint16_t resourceType, uint16_t count = 1) {
  Bytes b(6 + 16 * size_t(count) + 40, 0);
  PutLE16(b, 2, resourceType);
  PutLE16(b, 4, count);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16 * size_t(i);
    b[e] = 16;
    b[e + 1] = 16;
    PutLE32(b, e + 8, 40);
    PutLE32(b, e + 12, uint32_t(6 + 16 * count));
  }
  return b;
}

// An 18-byte header followed by 36 data bytes; colour-map type at 1, image type at 2, width 4 at
// 12, height 3 at 14 and depth at 16, so 4*3 pixels at 24 bits need exactly 36 bytes.
Bytes Tga(uint8_t type, uint8_t depth, uint8_t mapType = 0) {
  Bytes b(18 + 36, 0);
  b[1] = mapType;
  b[2] = type;
  PutLE16(b, 12, 4);
  PutLE16(b, 14, 3);
  b[16] = depth;
  return b;
}

// The magic word is followed by the offset table, and a 0 offset ends the table; the table is
// written into a buffer of the given size, which may cut it short.
Bytes Dcx(std::vector<uint32_t> offsets, size_t size) {
  Bytes b(size, 0);
  PutLE32(b, 0, 0x3ADE68B1u);
  for (size_t i = 0; i < offsets.size(); ++i) PutLE32(b, 4 + 4 * i, offsets[i]);
  return b;
}

// The plain header is 18 bytes with room to spare; the placeable form puts a 22-byte header in
// front, starting with its own key, and moves the plain header to offset 22.
Bytes Wmf(bool placeable) {
  Bytes b(placeable ? 22 + 18 + 10 : 18 + 10, 0);
  const size_t at = placeable ? 22 : 0;
  if (placeable) PutLE32(b, 0, 0x9AC6CDD7u);
  PutLE16(b, at, 1);
  PutLE16(b, at + 2, 9);
  PutLE16(b, at + 4, 0x300);
  PutLE16(b, at + 16, 0);
  return b;
}

// An 88-byte header with 1 as its first word and the signature word at offset 40.
Bytes Emf() {
  Bytes b(88, 0);
  PutLE32(b, 0, 1);
  PutLE32(b, 40, 0x464D4520u);
  return b;
}

// Big-endian fields after "8BPS": version at 4, channels at 12, depth at 22 and mode at 24.
// Version 2 is also accepted, as the Psb case shows.
Bytes Psd(uint16_t version, uint16_t channels, uint16_t depth, uint16_t mode) {
  Bytes b = Padded(Text("8BPS"), 40);
  PutBE16(b, 4, version);
  PutBE16(b, 12, channels);
  PutBE16(b, 22, depth);
  PutBE16(b, 24, mode);
  return b;
}

Bytes Oxn(int32_t version) {
  Bytes b = Padded(Text(kOXNSignature), 32);
  // sizeof counts the terminating zero of the signature, so subtracting 1 puts the version
  // immediately after the signature's characters.
  PutLE32(b, sizeof kOXNSignature - 1, uint32_t(version));
  return b;
}

// The first word holds the total length of itself and the Oxn block, 4 + 32 = 36, which is where
// the OXV1 block begins.
Bytes LayersAndObjects() {
  Bytes b(4, 0);
  b = Cat(b, Oxn(1));
  PutLE32(b, 0, uint32_t(b.size()));
  return Cat(b, Padded(Text("OXV1"), 16));
}

// junk space bytes come before the marker, so the marker starts at offset junk.
Bytes JpegAfter(size_t junk) {
  Bytes b(junk, 0x20);
  return Cat(b, Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0});
}

Bytes Jp2() {
  return Padded(Bytes{0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}, 40);
}

// A 4x4 screen followed by one comment extension; each frame adds a control extension, an image
// descriptor and a short data block, and the file ends with 0x3B. Gif(0) has no image at all.
Bytes Gif(int frames) {
  Bytes b = Text("GIF89a");
  b.insert(b.end(), {4, 0, 4, 0, 0x80, 0, 0});  // global table of 2 entries
  b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  b.insert(b.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});  // a comment
  for (int f = 0; f < frames; ++f) {
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0});
    b.insert(b.end(), {2, 2, 0x4C, 0x01, 0});
  }
  b.push_back(0x3B);
  return b;
}

struct DetectCase {
  const char* name;
  Bytes data;
  int32_t expected;
};

// The size limits sit one byte apart: a stream header needs 13 bytes (12 is refused), GIF needs 14
// (10 is refused), BMP needs more than 14 and the PCX manufacturer form is given 129. The 5-byte
// "PCX\0?" header is still accepted.
std::vector<DetectCase> DetectCases() {
  return {
      {"Empty", {}, 0},
      {"JpegStreamHeader", Padded(Text(std::string("JFIF\0", 5)), 13), 3},
      {"JpegStreamHeaderTooShort", Padded(Text(std::string("JFIF\0", 5)), 12), 0},
      {"Gif14Bytes", Padded(Text("GIF89a"), 14), 2},
      {"Gif10BytesIsNotGif", Padded(Text("GIF89a"), 10), 0},
      {"PcxStreamHeader", Padded(Text(std::string("PCX2\0", 5)), 13), 4},
      {"PcxShortStreamHeader", Text(std::string("PCX\0?", 5)), 4},
      {"Bmp", Padded(Text("BM"), 15), 5},
      {"Bmp14BytesTooShort", Padded(Text("BM"), 14), 0},
      {"PcxManufacturer", Padded(Bytes{0x0A, 5, 1, 8}, 129), 4},
      {"PcxVersion6IsNot", Padded(Bytes{0x0A, 6, 1, 8}, 129), 0},
      {"TiffStreamHeader", Padded(Text(std::string("TIFF\0", 5)), 13), 1},
      {"HDPhoto", HDPhoto(), 29},
      {"TiffII", Tiff(true, false), 1},
      {"TiffMM", Tiff(false, false), 1},
      {"BigTiffII", Tiff(true, true), 1},
      {"BigTiffMM", Tiff(false, true), 1},
      {"TiffWithoutHeightTag", Tiff(true, false, false), 0},
      {"DngIsNotPlainTiff", Dng(), 0},
      {"OlympusRawHeader", OlympusOrf(), 20},
      {"Png", Padded(Bytes{0x89, 'P', 'N', 'G'}, 9), 8},
      {"Dicom", Cat(Bytes(128, 0), Padded(Text("DICM"), 20)), 28},
      {"Icon", Icon(1, 2), 6},
      {"Cursor", Icon(2), 7},
      {"Tga24", Tga(2, 24), 11},
      {"TgaRleMapped", Tga(9, 8, 1), 11},
      {"TgaDepth15IsNot", Tga(2, 15), 0},
      {"TgaType4IsNot", Tga(4, 8), 0},
      {"PgmWithComment", Text("P2\n# made by hand\n4 3\n255\n0 1 2 3\n"), 12},
      {"PbmRaw", Cat(Text("P4 8 2\n"), Bytes{0xFF, 0x00}), 12},
      {"PamP7IsNot", Text("P7\nWIDTH 4\nHEIGHT 3\n"), 0},
      {"PnmZeroWidthIsNot", Text("P5 0 3 255\n"), 0},
      {"Jp2", Jp2(), 13},
      {"J2k", Padded(Bytes{0xFF, 0x4F, 0xFF, 0x51}, 20), 14},
      {"Avi", Padded(Cat(Text("RIFF"), Cat(Bytes(4, 0), Text("AVI LIST"))), 40), 15},
      {"Dcx", Dcx({16, 0}, 40), 19},
      {"DcxOffsetBeyondTheEnd", Dcx({16, 40, 0}, 40), 0},
      {"DcxTableCutShort", Dcx({16}, 8), 0},
      {"Wmf", Wmf(false), 9},
      {"WmfPlaceable", Wmf(true), 9},
      {"Emf", Emf(), 10},
      {"Psd", Psd(1, 3, 8, 3), 24},
      {"Psb", Psd(2, 4, 16, 9), 24},
      {"PsdTooManyChannels", Psd(1, 25, 8, 3), 0},
      {"Oxv", Padded(Text("OXV1"), 16), 25},
      {"OxvFutureVersionIsNot", Padded(Text("OXV2"), 16), 0},
      {"Oxn", Oxn(3), 26},
      {"OxnVersionZeroIsNot", Oxn(0), 0},
      {"LayersAndObjects", LayersAndObjects(), 27},
      {"JpegPlain", JpegAfter(0), 3},
      {"JpegAfter100Bytes", JpegAfter(100), 3},
      {"JpegAfter149Bytes", JpegAfter(149), 3},
      {"JpegAfter150BytesIsNotFound", JpegAfter(150), 0},
      {"RandomText", Text("hello, world: nothing to see here"), 0},
  };
}

// Each case also has to leave the stream position at 0 afterwards.
TEST(DetectStreamFormatTest, EveryTestInItsOrder) {
  for (const DetectCase& c : DetectCases()) {
    TOXMemoryStream s(c.data);
    EXPECT_EQ(DetectStreamFormat(s), c.expected) << c.name;
    EXPECT_EQ(s.Position(), 0) << c.name << ": position restored";
  }
}

// 37 bytes of 0xEE come before the data, and detection must work from position 37 and return
// there. Rows that expect 0 are skipped because they would show nothing.
TEST(DetectStreamFormatTest, DetectsFromTheCurrentPositionAndRestoresIt) {
  for (const DetectCase& c : DetectCases()) {
    if (c.expected == 0 || c.expected == 28) continue;  // DICOM's own 128-byte preamble is all zeros
    TOXMemoryStream s(Cat(Bytes(37, 0xEE), c.data));
    s.Seek(37, soBeginning);
    EXPECT_EQ(DetectStreamFormat(s), c.expected) << c.name;
    EXPECT_EQ(s.Position(), 37) << c.name;
  }
}

// Damaged copies of every kind of header: detection answers a type, never
// reads outside the data (the sanitizers watch) and restores the position.
TEST(DetectStreamFormatTest, MutatedHeadersAreHandled) {
  // A fixed seed makes the mutations the same on every run, so failures can be reproduced.
  std::mt19937 rng(99);
  for (const DetectCase& c : DetectCases()) {
    if (c.data.empty()) continue;
    for (int round = 0; round < 60; ++round) {
      Bytes bad = c.data;
      // The bound is drawn anew each time it is checked, so the number of changed bytes varies;
      // since f starts at 0 and the bound is at least 1, at least one byte always changes.
      for (int f = 0; f < 1 + int(rng() % 6); ++f) bad[rng() % bad.size()] = uint8_t(rng());
      // Every fourth round also truncates to a random shorter length, which may be zero.
      if (round % 4 == 0) bad.resize(rng() % bad.size());
      TOXMemoryStream s(bad);
      const int32_t type = DetectStreamFormat(s);
      ASSERT_GE(type, 0) << c.name;
      ASSERT_LE(type, 31) << c.name;
      ASSERT_EQ(s.Position(), 0) << c.name;
    }
  }
}

// A stream that claims a size beyond 4 GiB and serves its first bytes.
class HugeStream : public TOXStream {
 public:
  // The stream claims size bytes but stores only head; reads past head return zero bytes.
  HugeStream(Bytes head, int64_t size) : fHead(std::move(head)), fSize(size) {}
  int64_t Read(void* buffer, int64_t count) override {
    // Clamps the count to what is left before the claimed size, and to zero when the position is
    // past the end.
    const int64_t n = std::max<int64_t>(0, std::min(count, fSize - fPos));
    auto* out = static_cast<uint8_t*>(buffer);
    for (int64_t i = 0; i < n; ++i) out[i] = fPos + i < int64_t(fHead.size()) ? fHead[size_t(fPos + i)] : 0;
    fPos += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TOXSeekOrigin origin) override {
    // A negative target is refused with -1 and the position stays put; targets past the end are
    // accepted.
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? fPos : fSize;
    if (base + offset < 0) return -1;
    return fPos = base + offset;
  }
  int64_t Size() override { return fSize; }
  bool SetSize(int64_t) override { return false; }

 private:
  Bytes fHead;
  int64_t fSize;
  int64_t fPos = 0;
};

// Each size is chosen so that its low 32 bits would mislead: 4 GiB + 10 would be 10 and 4 GiB + 5
// would be 5, both below the 15 and 14 bytes BMP and GIF need; 2 GiB + 16 would be negative; 8 GiB
// would be 0, below PCX's length.
TEST(DetectStreamFormatTest, SizesBeyond2And4GiBAreMeasuredIn64Bits) {
  const int64_t GiB = int64_t(1) << 30;
  const struct {
    const char* name;
    Bytes head;
    int64_t size;  // low 32 bits would be tiny or negative
    int32_t expected;
  } cases[] = {
      {"BmpAt4GiBPlus10", Text("BM"), 4 * GiB + 10, 5},
      {"BmpAt2GiBPlus16", Text("BM"), 2 * GiB + 16, 5},
      {"GifAt4GiBPlus5", Text("GIF89a"), 4 * GiB + 5, 2},
      {"PcxAt8GiB", Bytes{0x0A, 5}, 8 * GiB, 4},
  };
  for (const auto& c : cases) {
    HugeStream s(c.head, c.size);
    EXPECT_EQ(DetectStreamFormat(s), c.expected) << c.name;
  }
  // A TIFF whose first directory lies beyond 4 GiB is found there.
  TiffBuilder b(true, true);
  b.NewDirectory().Add(256, 3, {1}).Add(257, 3, {1});
  Bytes dir = b.Build();
  // 5 GiB cannot be written as a classic 32-bit TIFF offset, so the builder is a BigTIFF one and
  // the offset is a 64-bit field.
  const uint64_t far = uint64_t(5) * uint64_t(GiB);
  Bytes head(16, 0);
  // Keeps the first 8 header bytes that the builder wrote and overwrites bytes 8..15 with the
  // little-endian 64-bit offset of the first directory.
  std::memcpy(head.data(), dir.data(), 8);
  for (int i = 0; i < 8; ++i) head[8 + size_t(i)] = uint8_t(far >> (8 * i));
  class FarTiff : public HugeStream {
   public:
    // The claimed size ends right after the directory bytes placed at offset at.
    FarTiff(Bytes head, Bytes ifd, int64_t at) : HugeStream(std::move(head), at + int64_t(ifd.size())), fIfd(std::move(ifd)), fAt(at) {}
    int64_t Read(void* buffer, int64_t count) override {
      // The position is taken before the base read, since that read moves it.
      const int64_t pos = Position();
      const int64_t n = HugeStream::Read(buffer, count);
      for (int64_t i = 0; i < n; ++i)
        if (pos + i >= fAt) static_cast<uint8_t*>(buffer)[i] = fIfd[size_t(pos + i - fAt)];
      return n;
    }
    Bytes fIfd;
    int64_t fAt;
  };
  // The directory bytes are taken from offset 16 onward of the built file, which the builder is
  // assumed to have put there.
  FarTiff tiff(head, Bytes(dir.begin() + 16, dir.end()), int64_t(far));
  EXPECT_EQ(DetectStreamFormat(tiff), 1);
}

// A stream that raises after a number of reads.
class FailingStream : public TOXMemoryStream {
 public:
  // readsBeforeFailure successful reads are allowed; the next read throws, so 0 makes the very
  // first read throw.
  FailingStream(Bytes data, int readsBeforeFailure) : TOXMemoryStream(std::move(data)), fLeft(readsBeforeFailure) {}
  int64_t Read(void* buffer, int64_t count) override {
    if (fLeft-- <= 0) throw std::runtime_error("device gone");
    return TOXMemoryStream::Read(buffer, count);
  }

 private:
  int fLeft;
};

// Every failure point from the first read to the 40th is tried; detection must catch the exception
// itself.
TEST(DetectStreamFormatTest, ExceptionsAreSwallowed) {
  for (int reads = 0; reads < 40; ++reads) {
    FailingStream s(JpegAfter(120), reads);
    int32_t type = -1;
    EXPECT_NO_THROW(type = DetectStreamFormat(s));
    // The answer depends on whether the failure came before or after the JPEG marker was found, so
    // either 0 or 3 is allowed.
    EXPECT_TRUE(type == 0 || type == 3) << reads;
  }
}

// Reads two bytes from the current position, and succeeds only if both arrive and are 'Z'.
bool StartsWithZZ(TOXStream& s, int32_t) {
  char b[2] = {};
  return s.Read(b, 2) == 2 && b[0] == 'Z' && b[1] == 'Z';
}

TEST(DetectStreamFormatTest, RegisteredTryFunctionsRunLastInListOrder) {
  auto plugin = std::make_unique<TOXFileFormatInfo>();
  plugin->FileType = 950;
  plugin->Extensions = "ZZF";
  plugin->TryFunction = StartsWithZZ;
  // The registry takes ownership of the plug-in, and it stays registered for the whole process
  // until UnregisterFileFormat is called.
  RegisterFileFormat(std::move(plugin));
  TOXMemoryStream zz(Cat(Bytes(3, 0), Text("ZZ and more")));
  // The plug-in's test reads from the current position, 3, where the "ZZ" bytes begin; detection
  // must return there afterwards.
  zz.Seek(3, soBeginning);
  EXPECT_EQ(DetectStreamFormat(zz), 950);
  EXPECT_EQ(zz.Position(), 3);
  TOXMemoryStream bmp(Padded(Text("BMZZ"), 20));
  // "BMZZ" matches both, and the built-in BMP test wins because it runs first.
  EXPECT_EQ(DetectStreamFormat(bmp), 5) << "built-in tests come first";
  // Unregistering keeps the plug-in from affecting later tests; after that the same stream detects
  // as 0.
  UnregisterFileFormat(950);
  EXPECT_EQ(DetectStreamFormat(zz), 0);
}

// maxOffsets is the number of starting offsets tried, 0 through maxOffsets - 1. The marker at 149
// is found with 150 tries but not at 150; with one try only offset 0 is looked at, and with zero
// tries nothing is found.
TEST(FindJpegStartTest, SearchesTheFirst150Offsets) {
  const struct {
    size_t junk;
    int32_t maxOffsets;
    int64_t expected;
  } cases[] = {{0, 150, 0}, {1, 150, 1}, {149, 150, 149}, {150, 150, -1}, {0, 1, 0}, {1, 1, -1}, {0, 0, -1}};
  for (const auto& c : cases) {
    TOXMemoryStream s(JpegAfter(c.junk));
    EXPECT_EQ(FindJpegStart(s, c.maxOffsets), c.expected) << c.junk << "/" << c.maxOffsets;
    EXPECT_EQ(s.Position(), 0);
  }
  // The search starts at position 9 and the marker lies 4 bytes further on, so the result is the
  // absolute position 13, and the position is put back to 9.
  TOXMemoryStream shifted(Cat(Bytes(9, 1), JpegAfter(4)));
  shifted.Seek(9, soBeginning);
  EXPECT_EQ(FindJpegStart(shifted), 13) << "the answer is a stream position";
  EXPECT_EQ(shifted.Position(), 9);
  // The data stops at FF D8 at offset 1, and this cut marker is not accepted.
  TOXMemoryStream cut(Bytes{0x00, 0xFF, 0xD8});
  EXPECT_EQ(FindJpegStart(cut), -1);
}

TEST(CameraRawTest, HeaderSignatures) {
  const struct {
    const char* name;
    Bytes head;
    bool expected;
  } cases[] = {
      {"OlympusII", Padded(Text("IIRO"), 20), true},
      {"OlympusMM", Padded(Text("MMOR"), 20), true},
      {"OlympusRS", Padded(Text("IIRS"), 20), true},
      {"Fuji", Padded(Text("FUJIFILMCCD-RAW "), 20), true},
      {"Minolta", Padded(Cat(Bytes{0}, Text("MRM")), 20), true},
      {"Canon CR2", Padded(Cat(Bytes{'I', 'I', 42, 0, 16, 0, 0, 0}, Text("CR")), 20), true},
      {"Canon CRW", Padded(Cat(Bytes{'I', 'I', 26, 0, 0, 0}, Text("HEAPCCDR")), 20), true},
      {"PlainTiff", Padded(Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, 20), false},
      {"FujiButShort", Text("FUJIFILM12345678"), false},  // 16 bytes: Size must exceed 16
      {"CRWithoutByteOrder", Padded(Cat(Bytes{'X', 'X', 42, 0, 16, 0, 0, 0}, Text("CR")), 20), false},
  };
  for (const auto& c : cases) {
    TOXMemoryStream s(c.head);
    EXPECT_EQ(IsCameraRawHeader(s), c.expected) << c.name;
  }
}

// Builds a one-directory TIFF from whatever tags the lambda adds; le chooses the byte order.
TEST(CameraRawTest, TIFFDirectoriesThatMarkRawFiles) {
  auto build = [](const std::function<void(TiffBuilder&)>& add, bool le = true) {
    TiffBuilder b(le, false);
    b.NewDirectory();
    add(b);
    return b.Build();
  };
  // Tag 50706 must have exactly four one-byte values, and tag 262 counts only as a two-byte value.
  // A small 160x120 page with tags 330 and 37398 counts as raw, while the same tags on a 3000-wide
  // page do not.
  const struct {
    const char* name;
    Bytes file;
    bool expected;
  } cases[] = {
      {"DngVersion", Dng(), true},
      {"DngVersionWrongCount", build([](TiffBuilder& b) { b.Add(256, 3, {9}).Add(50706, 1, {1, 4, 0}); }), false},
      {"DngVersionWrongType", build([](TiffBuilder& b) { b.Add(50706, 3, {1, 4, 0, 0}); }), false},
      {"ColourFilterArray", build([](TiffBuilder& b) { b.Add(262, 3, {32803}); }, false), true},
      {"LinearRaw", build([](TiffBuilder& b) { b.Add(262, 3, {34892}); }), true},
      {"RgbPhotometric", build([](TiffBuilder& b) { b.Add(262, 3, {2}); }), false},
      {"PhotometricAsLong", build([](TiffBuilder& b) { b.Add(262, 4, {32803}); }), false},
      {"SmallPreviewWithSubIFDs",
       build([](TiffBuilder& b) { b.Add(256, 3, {160}).Add(257, 3, {120}).Add(330, 4, {8}).Add(37398, 1, {1, 0, 0, 0}); }),
       true},
      {"LargePageWithSubIFDs",
       build([](TiffBuilder& b) { b.Add(256, 3, {3000}).Add(257, 3, {120}).Add(330, 4, {8}).Add(37398, 1, {1, 0, 0, 0}); }),
       false},
      {"PlainTiff", Tiff(true, false), false},
      {"NotTiff", Padded(Text("BM"), 40), false},
  };
  for (const auto& c : cases) {
    TOXMemoryStream s(c.file);
    EXPECT_EQ(IsCameraRawTIFF(s), c.expected) << c.name;
  }
}

TEST(ComponentTests, IconDirectory) {
  Bytes reserved = Icon(1);
  // Byte 3 of the first directory entry is made nonzero.
  reserved[6 + 3] = 1;
  Bytes noData = Icon(1);
  // The first entry's data size is set to 0.
  PutLE32(noData, 6 + 8, 0);
  Bytes overlapping = Icon(1, 2);
  PutLE32(overlapping, 6 + 16 + 12, 6 + 16);  // second entry's data inside the directory
  Bytes tooManyEntries = Icon(1);
  // 60000 entries would need far more bytes than the data holds.
  PutLE16(tooManyEntries, 4, 60000);
  Bytes noEntries = Icon(1);
  PutLE16(noEntries, 4, 0);
  const struct {
    const char* name;
    Bytes data;
    uint16_t type;
    bool expected;
  } cases[] = {
      {"Icon", Icon(1), 1, true},         {"IconAsCursor", Icon(1), 2, false},
      {"Cursor", Icon(2, 3), 2, true},    {"ReservedByteSet", reserved, 1, false},
      {"NoData", noData, 1, false},       {"DataInsideDirectory", overlapping, 1, false},
      {"CountBeyondData", tooManyEntries, 1, false}, {"NoEntries", noEntries, 1, false},
      {"Only22Bytes", Head(Icon(1), 22), 1, false},
  };
  for (const auto& c : cases) {
    TOXMemoryStream s(c.data);
    EXPECT_EQ(IsIconDirectory(s, c.type), c.expected) << c.name;
  }
}

TEST(ComponentTests, TGAAndPNMHeaders) {
  for (uint8_t type : {1, 2, 3, 9, 10, 11})
    for (uint8_t depth : {1, 4, 8, 16, 24, 32}) {
      TOXMemoryStream s(Tga(type, depth));
      EXPECT_TRUE(IsTGAHeader(s)) << int(type) << "/" << int(depth);
    }
  Bytes zeroWidth = Tga(2, 24);
  PutLE16(zeroWidth, 12, 0);
  // Rejected headers: depth 15, image type 0, colour-map type 2, zero width, and a header cut to 3
  // bytes.
  for (const Bytes& bad : {Tga(2, 15), Tga(0, 24), Tga(2, 24, 2), zeroWidth, Bytes{0, 0, 2}}) {
    TOXMemoryStream s(bad);
    EXPECT_FALSE(IsTGAHeader(s));
  }
  const struct {
    const char* text;
    bool expected;
  } pnm[] = {
      {"P2\n# comment line\n4 3\n255\n", true},
      {"# leading comment\nP3 2 2 255", true},
      {"P6#note\n1 1 255", true},
      {"P1\n1 1\n", true},
      {"P4\n8 0\n", false},
      {"P7\nWIDTH 4\n", false},
      {"P5 -4 3 255", true},  // "-" separates: the width token is 4
      {"P5 4x 3 255", false},
      {"P5 99999999999 3 255", false},
      {"P5 4", false},
      {"p5 4 3 255", false},
      {"P56 4 3", false},
      {"", false},
  };
  for (const auto& c : pnm) {
    TOXMemoryStream s(Text(c.text));
    EXPECT_EQ(IsPNMHeader(s), c.expected) << c.text;
  }
  // 501 tokens at most: 500 comments and the magic is the last one read.
  std::string comments;
  // Each "#c\n" is one comment token of 3 bytes.
  for (int i = 0; i < 500; ++i) comments += "#c\n";
  TOXMemoryStream late(Text(comments + "P2 4 3 255"));
  EXPECT_FALSE(IsPNMHeader(late)) << "the size tokens lie beyond the budget";
  // Dropping 9 bytes removes 3 comments; with 497 comments the magic is token 498 and the four
  // header tokens end at 501, inside the budget, while with 500 comments the size tokens would be
  // tokens 502 and 503.
  TOXMemoryStream inBudget(Text(comments.substr(3 * 3) + "P2 4 3 255"));
  EXPECT_TRUE(IsPNMHeader(inBudget));
}

TEST(ComponentTests, TIFFHeader) {
  Bytes smallOffset = Tiff(true, false);
  // A first-directory offset of 0 is rejected.
  PutLE32(smallOffset, 4, 0);
  Bytes farOffset = Tiff(true, false);
  // An offset far beyond the end of the file is rejected.
  PutLE32(farOffset, 4, 0xFFFFFF);
  Bytes badBigHeader = Tiff(true, true);
  // In a BigTIFF header the word at 4 is given the value 4, which must be refused.
  PutLE16(badBigHeader, 4, 4);
  Bytes version7 = Tiff(true, false);
  // The version word at 2 is set to 7, and the header is still accepted.
  PutLE16(version7, 2, 7);
  const struct {
    const char* name;
    Bytes data;
    bool expected;
  } cases[] = {
      {"Classic", Tiff(true, false), true},    {"BigEndianBig", Tiff(false, true), true},
      {"ZeroOffset", smallOffset, false},      {"OffsetBeyondTheEnd", farOffset, false},
      {"BigTiffOffsetSize4", badBigHeader, false}, {"AnyVersionNumber", version7, true},
      {"NoHeightTag", Tiff(false, false, false), false},
      {"Only20Bytes", Head(Tiff(true, false), 20), false},
  };
  for (const auto& c : cases) {
    TOXMemoryStream s(c.data);
    EXPECT_EQ(IsTIFFHeader(s), c.expected) << c.name;
  }
}

// --- named files -----------------------------------------------------------

class TempFiles {
 public:
  // Makes a unique folder under /tmp; if mkdtemp fails, fDir stays empty.
  TempFiles() {
    char pattern[] = "/tmp/ox-detect-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir) fDir = dir;
  }
  // Removes the files first and then the folders, newest first, so each folder is empty when rmdir
  // runs; the root goes last.
  ~TempFiles() {
    for (const std::string& f : fFiles) std::remove(f.c_str());
    for (auto it = fDirs.rbegin(); it != fDirs.rend(); ++it) rmdir(it->c_str());
    if (!fDir.empty()) rmdir(fDir.c_str());
  }
  // The path is returned even when fopen fails, but only files that were created are recorded for
  // removal; an empty data vector creates an empty file.
  std::string Write(const std::string& name, const Bytes& data) {
    const std::string path = fDir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
      fFiles.push_back(path);
    }
    return path;
  }
  // The path is recorded even if mkdir fails, and rmdir in the destructor then simply fails too.
  std::string Folder(const std::string& name) {
    const std::string path = fDir + "/" + name;
    mkdir(path.c_str(), 0700);
    fDirs.push_back(path);
    return path;
  }

 private:
  std::string fDir;
  std::vector<std::string> fFiles, fDirs;
};

Bytes Png() { return Padded(Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 60); }

// With dmContent the content decides, although a .nef extension still turns plain TIFF content
// into 20. dmContentVerifiedByExtension keeps the content type only when the extension agrees (and
// lets .cur or .ico choose between cursor and icon), giving 0 otherwise. dmContentElseExtension
// falls back to the extension when the content says nothing.
TEST(DetectFileFormatTest, ContentAndExtensionRules) {
  TempFiles t;
  const struct {
    const char* name;
    Bytes data;
    TOXDetectMode mode;
    int32_t expected;
  } cases[] = {
      {"png_named.jpg", Png(), dmContent, 8},
      {"icon_named.cur", Icon(1), dmContentVerifiedByExtension, 7},
      {"icon_named2.cur", Icon(1), dmContent, 6},
      {"cursor_named.ico", Icon(2), dmContentVerifiedByExtension, 6},
      {"tiff_named.nef", Tiff(true, false), dmContent, 20},
      {"tiff_named2.NEF", Tiff(false, false), dmContentVerifiedByExtension, 20},
      {"raw.dng", Dng(), dmContentElseExtension, 20},
      {"raw2.dng", Dng(), dmContent, 0},
      {"junk.bmp", Text("no signature at all"), dmContentElseExtension, 5},
      {"junk2.bmp", Text("no signature at all"), dmContent, 0},
      {"junk3.xyz", Text("no signature at all"), dmContentElseExtension, 0},
      {"png_named.bmp", Png(), dmContentVerifiedByExtension, 0},
      {"png_named.png", Png(), dmContentVerifiedByExtension, 8},
      {"png_unregistered.xyz", Png(), dmContentVerifiedByExtension, 0},
      {"png_unregistered2.xyz", Png(), dmContentElseExtension, 8},
      {"movie.avi", Padded(Cat(Text("RIFF"), Cat(Bytes(4, 0), Text("AVI "))), 40), dmContentVerifiedByExtension, 15},
      {"movie.mov", Padded(Cat(Text("RIFF"), Cat(Bytes(4, 0), Text("AVI "))), 40), dmContentVerifiedByExtension, 0},
      {"noextension", Tiff(true, false), dmContentVerifiedByExtension, 0},
      {"noextension2", Tiff(true, false), dmContent, 1},
      {"empty.gif", {}, dmContentElseExtension, 2},
      {"empty2.gif", {}, dmContent, 0},
  };
  for (const auto& c : cases) {
    const std::string path = t.Write(c.name, c.data);
    EXPECT_EQ(DetectFileFormat(path, c.mode), c.expected) << c.name;
  }
  // An empty path, a missing file and a folder all give 0.
  EXPECT_EQ(DetectFileFormat("", dmContent), 0);
  EXPECT_EQ(DetectFileFormat("/nonexistent/ox/file.png", dmContentElseExtension), 0);
  EXPECT_EQ(DetectFileFormat(t.Folder("folder.png"), dmContentElseExtension), 0) << "a directory is not a file";
}

// The plug-in has no content test, yet its registered extension decides even in dmContent mode;
// once it is unregistered the PNG content gives 8.
TEST(DetectFileFormatTest, APlugInNamedByItsExtensionWinsOverTheContent) {
  TempFiles t;
  auto plugin = std::make_unique<TOXFileFormatInfo>();
  plugin->FileType = 960;
  plugin->Extensions = "PLG";
  RegisterFileFormat(std::move(plugin));
  const std::string path = t.Write("image.plg", Png());
  EXPECT_EQ(DetectFileFormat(path, dmContent), 960);
  UnregisterFileFormat(960);
  EXPECT_EQ(DetectFileFormat(path, dmContent), 8);
}

TEST(FileImageCountTest, CountsPagesFramesAndIcons) {
  TempFiles t;
  TiffBuilder pages(false, false);
  for (int p = 0; p < 3; ++p) pages.NewDirectory().Add(256, 3, {8}).Add(257, 3, {8});
  TiffBuilder loop(true, true);
  for (int p = 0; p < 2; ++p) loop.NewDirectory().Add(256, 3, {8}).Add(257, 3, {8});
  // The last directory links back to the first, and the count stops after 2 rather than looping.
  loop.LinkTo(0);
  const Bytes threePages = pages.Build();
  // The TIFF data comes after a 12-byte stream header and still counts 3 pages.
  Bytes withStreamHeader = Padded(Text(std::string("TIFF\0", 5)), 12);
  withStreamHeader = Cat(withStreamHeader, threePages);
  const struct {
    const char* name;
    Bytes data;
    int32_t expected;
  } cases[] = {
      {"three.tif", threePages, 3},
      {"streamheader.tif", withStreamHeader, 3},
      {"loop.tif", loop.Build(), 2},
      {"single.tif", Tiff(true, false), 1},
      {"anim.gif", Gif(3), 3},
      {"still.gif", Gif(1), 1},
      {"noframes.gif", Gif(0), 0},
      {"cut.gif", Head(Gif(2), Gif(2).size() - 4), 2},  // cut inside the last image data
      {"icons.ico", Icon(1, 3), 3},
      {"pages.dcx", Dcx({20, 30, 40, 0}, 60), 3},
      {"picture.bmp", Padded(Text("BM"), 60), 1},
      {"picture.png", Png(), 1},
      {"unknown.xyz", Text("nothing here"), 0},
      {"video.avi", Padded(Cat(Text("RIFF"), Cat(Bytes(4, 0), Text("AVI "))), 40), 0},
  };
  // Every single-image format gives 1, while unknown data and AVI give 0.
  for (const auto& c : cases) EXPECT_EQ(FileImageCount(t.Write(c.name, c.data)), c.expected) << c.name;
  // A missing file counts 0 instead of failing.
  EXPECT_EQ(FileImageCount("/nonexistent/ox/file.tif"), 0);
}

}  // namespace
