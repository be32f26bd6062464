/*
 * Reads the icon and cursor directory byte by byte as little-endian values, so nothing rests on
 * host byte order or struct layout. Entry i lies at start + 6 + 16 * i and is read only when all
 * 16 bytes are inside the stream. FillICOSizes reports each listed image's size and depth. It
 * takes the entry's bit count, else the depth its colour count needs, else 24.
 */
#include "formats/icocur/ico_directory.h"

#include <algorithm>

namespace ox {

namespace {

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A slot the directory leaves without a bit count or a colour count: true
// colour is the likeliest content.
constexpr int32_t kUnknownBitCount = 24;

}  // namespace

bool ReadICODirHeader(TOXStream& Stream, TICODirHeader& Header) {
  uint8_t b[kICODirHeaderSize];
  if (!Stream.ReadExact(b, sizeof b)) return false;
  Header.Reserved = Le16(b);
  Header.Type = Le16(b + 2);
  Header.Count = Le16(b + 4);
  Header.StartsWithBM = b[0] == 'B' && b[1] == 'M';
  return true;
}

int32_t ICOEntriesPresent(TOXStream& Stream, int64_t start, const TICODirHeader& Header) {
  // For a directory at 0 in a 100-byte stream, room is 94 and 94 / 16 gives 5, even if Count says
  // 10.
  const int64_t room = Stream.Size() - start - kICODirHeaderSize;
  if (room <= 0) return 0;
  return int32_t(std::min<int64_t>(Header.Count, room / kICODirEntrySize));
}

bool ReadICODirEntry(TOXStream& Stream, int64_t start, int32_t index, TICODirEntry& Entry) {
  if (index < 0) return false;
  const int64_t pos = start + kICODirHeaderSize + int64_t(index) * kICODirEntrySize;
  if (pos + kICODirEntrySize > Stream.Size() || Stream.Seek(pos, soBeginning) != pos) return false;
  uint8_t b[kICODirEntrySize];
  if (!Stream.ReadExact(b, sizeof b)) return false;
  Entry.Width = b[0];
  Entry.Height = b[1];
  Entry.ColorCount = b[2];
  Entry.Reserved = b[3];
  Entry.Planes = Le16(b + 4);
  Entry.BitCount = Le16(b + 6);
  Entry.DataSize = Le32(b + 8);
  Entry.DataOffset = Le32(b + 12);
  return true;
}

int32_t ICOBitsForColorCount(uint32_t count) {
  if (count == 0) return 0;
  int32_t high = 31;
  while (!(count & (1u << high))) --high;
  // 16 gives 4; 17 has its top bit at 4 and gives 5.
  return (count & (count - 1)) == 0 ? high : high + 1;
}

void FillICOSizes(TOXStream& Stream, int64_t start, int32_t present, TIOParams& IOParams) {
  IOParams.ICO_Sizes.fill(TSize{});
  IOParams.ICO_BitCount.fill(0);
  const int32_t n = std::min<int32_t>(present, int32_t(IOParams.ICO_Sizes.size()));
  for (int32_t i = 0; i < n; ++i) {
    TICODirEntry e;
    if (!ReadICODirEntry(Stream, start, i, e)) break;
    IOParams.ICO_Sizes[size_t(i)] = TSize{e.FullWidth(), e.FullHeight()};
    int32_t bits = e.BitCount;
    if (bits == 0) bits = ICOBitsForColorCount(e.ColorCount);
    if (bits == 0) bits = kUnknownBitCount;
    IOParams.ICO_BitCount[size_t(i)] = bits;
  }
}

}  // namespace ox
