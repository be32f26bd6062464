/*
 * Parses and queries the DCX page table. ReadDCXTable peeks at the stream and restores its
 * position, ParseDCXTable does the checks, and PageLength works out where each page ends.
 */
#include "formats/pcx/dcx_table.h"

#include <algorithm>

namespace ox {

namespace {
uint32_t LE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

int64_t TDCXTable::PageLength(int32_t Index, int64_t DataSize) const {
  if (Index < 0 || Index >= PageCount()) return 0;
  const int64_t own = Offsets[size_t(Index)];
  int64_t end = DataSize;
  // Uses the nearest offset above, not the next one in the table, so pages stored out of order
  // still fit: offsets {1000, 300} in 5000 bytes give 4000 and 700.
  for (uint32_t other : Offsets)
    if (int64_t(other) > own) end = std::min<int64_t>(end, other);
  return std::max<int64_t>(end - own, 0);
}

bool ParseDCXTable(const uint8_t* Bytes, int64_t Count, int64_t DataSize, TDCXTable& Table) {
  Table.Offsets.clear();
  if (Count < 4 || LE32(Bytes) != kDCXMagic) return false;
  for (int k = 0; k < kDCXMaxPages; ++k) {
    const int64_t at = 4 + 4 * int64_t(k);
    if (at + 4 > Count) {
      Table.Offsets.clear();
      return false;
    }
    const uint32_t offset = LE32(Bytes + at);
    // A zero offset ends the table, and the offsets before it are kept.
    if (offset == 0) return true;
    if (int64_t(offset) >= DataSize) {
      Table.Offsets.clear();
      return false;
    }
    Table.Offsets.push_back(offset);
  }
  return true;
}

bool ReadDCXTable(TOXStream& Stream, TDCXTable& Table) {
  const int64_t start = Stream.Position();
  uint8_t bytes[4 + 4 * kDCXMaxPages];
  // A short read is fine because ParseDCXTable checks the count; a negative one becomes 0.
  const int64_t got = std::max<int64_t>(Stream.Read(bytes, int64_t(sizeof bytes)), 0);
  Stream.Seek(start, soBeginning);
  return ParseDCXTable(bytes, got, Stream.Size() - start, Table);
}

bool IsDCXStream(TOXStream& Stream) {
  TDCXTable table;
  return ReadDCXTable(Stream, table);
}

}  // namespace ox
