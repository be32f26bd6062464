// The page table of a DCX file: a 32-bit magic number, then up to 1024
// 32-bit page offsets ending with a zero one. Offsets count from the start
// of the DCX data.
#pragma once

#include <cstdint>
#include <vector>

#include "image/stream.h"

namespace ox {

inline constexpr uint32_t kDCXMagic = 0x3ADE68B1u;
inline constexpr int kDCXMaxPages = 1024;

struct TDCXTable {
  std::vector<uint32_t> Offsets;  // one a page, in table order

  int32_t PageCount() const { return int32_t(Offsets.size()); }
  // Bytes of page Index: up to the nearest offset above its own, or to the
  // end of the data (DataSize bytes) for the page stored last.
  int64_t PageLength(int32_t Index, int64_t DataSize) const;
};

// Parses the table from Bytes (the first bytes of the DCX data) for data
// of DataSize bytes. False when the magic number is wrong, the table is
// cut before its zero offset, or an offset does not lie inside the data.
// A table of 1024 offsets needs no zero one after it.
bool ParseDCXTable(const uint8_t* Bytes, int64_t Count, int64_t DataSize, TDCXTable& Table);

// Reads and parses the table at the stream's position; the position is
// left where it was.
bool ReadDCXTable(TOXStream& Stream, TDCXTable& Table);

// The content test of DCX files: ReadDCXTable without keeping the table.
bool IsDCXStream(TOXStream& Stream);

}  // namespace ox
