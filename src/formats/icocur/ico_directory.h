// The directory at the front of icon and cursor files: a 6-byte header and
// one 16-byte entry per image. Counts and offsets come from the file, so
// everything here is checked against the stream's size.
#pragma once

#include <cstdint>

#include "image/stream.h"
#include "io/io_params.h"

namespace ox {

constexpr int64_t kICODirHeaderSize = 6;
constexpr int64_t kICODirEntrySize = 16;

struct TICODirHeader {
  uint16_t Reserved = 0;
  uint16_t Type = 0;  // 1 icon, 2 cursor
  uint16_t Count = 0;
  bool StartsWithBM = false;  // the "file" is a plain bitmap
};

struct TICODirEntry {
  uint8_t Width = 0;   // 0 means 256
  uint8_t Height = 0;  // 0 means 256
  uint8_t ColorCount = 0;
  uint8_t Reserved = 0;
  uint16_t Planes = 0;    // cursors: hot spot x
  uint16_t BitCount = 0;  // cursors: hot spot y
  uint32_t DataSize = 0;
  uint32_t DataOffset = 0;  // from the start of the file

  int32_t FullWidth() const { return Width == 0 ? 256 : Width; }
  int32_t FullHeight() const { return Height == 0 ? 256 : Height; }
};

// Reads the directory header at the stream's position; false when the
// stream holds fewer than 6 bytes.
bool ReadICODirHeader(TOXStream& Stream, TICODirHeader& Header);

// How many of the header's entries the stream really holds after the
// header that starts at `start`.
int32_t ICOEntriesPresent(TOXStream& Stream, int64_t start, const TICODirHeader& Header);

// Reads entry `index` of the directory that starts at `start`; false when
// the stream does not hold it.
bool ReadICODirEntry(TOXStream& Stream, int64_t start, int32_t index, TICODirEntry& Entry);

// Bits per pixel needed for a palette of `count` colours: k for 2^k, one
// more than the index of the highest set bit otherwise; 0 for 0.
int32_t ICOBitsForColorCount(uint32_t count);

// Fills ICO_Sizes and ICO_BitCount (cleared first) from the first 16 of
// the `present` entries.
void FillICOSizes(TOXStream& Stream, int64_t start, int32_t present, TIOParams& IOParams);

}  // namespace ox
