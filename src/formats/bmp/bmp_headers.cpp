#include "formats/bmp/bmp_headers.h"

#include <cstring>

#include "io/params/bmp_params.h"

namespace ox {

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t LeS32(const uint8_t* p) { return int32_t(Le32(p)); }

// The part of an unusually sized header we interpret; beyond it a header
// only holds fields this reader does not use.
constexpr uint32_t kKeptHeaderBytes = 64;
constexpr uint32_t kCoreHeaderSize = 12;
// The shortest Windows-style header: size, width, height, planes, bit count
// (the OS/2 2.x header may stop there; the rest then reads as zeros).
constexpr uint32_t kMinInfoHeaderSize = 16;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
// Masks live at offset 40 in every header that has them (52 bytes: red,
// green, blue; 56 and more: alpha too). The 64-byte OS/2 2.x header uses
// those bytes for other fields.
constexpr uint32_t kMaskOffset = 40;
constexpr uint32_t kOS2V2HeaderSize = 64;

int32_t VersionForSize(uint32_t size) {
  switch (size) {
    case kCoreHeaderSize: return ioBMP_BMOS2V1;
    case kV4HeaderSize: return ioBMP_V4;
    case kV5HeaderSize: return ioBMP_V5;
    case kOS2V2HeaderSize: return ioBMP_BMOS2V2;
    case 40: return ioBMP_BM3;
    default: return ioBMP_BM;
  }
}

}  // namespace

bool ReadBMPFileHeader(TOXStream& Stream, TBMPFileHeader& Header) {
  uint8_t b[14];
  if (!Stream.ReadExact(b, sizeof b)) return false;
  Header.Type = Le16(b);
  Header.FileSize = Le32(b + 2);
  Header.DataOffset = Le32(b + 10);
  return true;
}

TBMPHeaderStatus ReadBMPInfoHeader(TOXStream& Stream, TBMPInfoHeader& Header) {
  Header = TBMPInfoHeader();
  uint8_t sizeBytes[4];
  if (!Stream.ReadExact(sizeBytes, 4)) return bmphTruncated;
  const uint32_t size = Le32(sizeBytes);
  Header.Size = size;
  if (size < kMinInfoHeaderSize && size != kCoreHeaderSize) return bmphBadSize;
  // A header cannot be longer than what is left of the stream; checking
  // this first keeps the skip below from seeking into nowhere.
  const int64_t left = Stream.Size() - Stream.Position() + 4;
  if (int64_t(size) > left) return bmphTruncated;

  Header.Version = VersionForSize(size);
  if (size == kCoreHeaderSize) {
    uint8_t b[8];
    if (!Stream.ReadExact(b, sizeof b)) return bmphTruncated;
    Header.IsCore = true;
    Header.Width = Le16(b);
    Header.Height = Le16(b + 2);
    Header.Planes = Le16(b + 4);
    Header.BitCount = Le16(b + 6);
    return bmphOK;
  }

  // V4 and V5 are read whole for their masks; any other size is read into a
  // zero-filled area of 64 bytes and the remainder skipped.
  uint8_t b[kV5HeaderSize] = {};
  std::memcpy(b, sizeBytes, 4);
  const uint32_t kept = (size == kV4HeaderSize || size == kV5HeaderSize) ? size
                        : size < kKeptHeaderBytes                         ? size
                                                                          : kKeptHeaderBytes;
  if (!Stream.ReadExact(b + 4, kept - 4)) return bmphTruncated;
  if (size > kept && Stream.Seek(size - kept, soCurrent) < 0) return bmphTruncated;

  Header.Width = LeS32(b + 4);
  const int32_t height = LeS32(b + 8);
  if (height == INT32_MIN) return bmphBadHeight;
  Header.TopDown = height < 0;
  Header.Height = height < 0 ? -height : height;
  Header.Planes = Le16(b + 12);
  Header.BitCount = Le16(b + 14);
  Header.Compression = Le32(b + 16);
  Header.ImageSize = Le32(b + 20);
  Header.XPelsPerMeter = LeS32(b + 24);
  Header.YPelsPerMeter = LeS32(b + 28);
  Header.ColorsUsed = Le32(b + 32);
  Header.ColorsImportant = Le32(b + 36);
  if (size >= kMaskOffset + 12 && size != kOS2V2HeaderSize) {
    Header.HasMasks = true;
    Header.RedMask = Le32(b + kMaskOffset);
    Header.GreenMask = Le32(b + kMaskOffset + 4);
    Header.BlueMask = Le32(b + kMaskOffset + 8);
    if (size >= kMaskOffset + 16) {
      Header.HasAlphaMask = true;
      Header.AlphaMask = Le32(b + kMaskOffset + 12);
    }
  }
  return bmphOK;
}

bool LooksLikeBMPInfoHeader(const uint8_t* Bytes, int64_t Count) {
  if (!Bytes || Count < 16) return false;
  const uint32_t size = Le32(Bytes);
  uint16_t planes = 0, bits = 0;
  switch (size) {
    case kCoreHeaderSize:
      planes = Le16(Bytes + 8);
      bits = Le16(Bytes + 10);
      break;
    case kMinInfoHeaderSize: case 40: case 52: case 56: case kOS2V2HeaderSize: case kV4HeaderSize: case kV5HeaderSize:
      planes = Le16(Bytes + 12);
      bits = Le16(Bytes + 14);
      break;
    default:
      return false;
  }
  const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  return planes == 1 && knownBits;
}

int32_t BMPPaletteCount(const TBMPInfoHeader& Header) {
  if (Header.BitCount > 8) return 0;
  const int32_t full = 1 << Header.BitCount;
  if (Header.IsCore) return full;
  uint32_t count = Header.ColorsUsed;
  if (count > 256) count = 0;
  if (count == 0) count = uint32_t(full);
  return int32_t(count);
}

bool ReadBMPPalette(TOXStream& Stream, const TBMPInfoHeader& Header, std::vector<TRGB>& Palette) {
  Palette.clear();
  const int32_t count = BMPPaletteCount(Header);
  if (count <= 0) return true;
  const int entrySize = Header.IsCore ? 3 : 4;
  uint8_t raw[256 * 4];
  const int64_t got = Stream.Read(raw, int64_t(count) * entrySize);
  const int64_t complete = got < 0 ? 0 : got / entrySize;
  Palette.reserve(size_t(complete));
  for (int64_t i = 0; i < complete; ++i) {
    const uint8_t* e = raw + i * entrySize;
    Palette.push_back(TRGB{e[0], e[1], e[2]});
  }
  return complete == count;
}

}  // namespace ox
