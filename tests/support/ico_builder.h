// Builds icon and cursor files in memory for tests: the directory, bitmap
// images made of colour rows and AND-mask rows (on top of bmp_builder.h),
// and PNG images given as bytes, so that no test needs a binary fixture it
// cannot explain. Header-only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/types.h"
#include "support/bmp_builder.h"

namespace oxtest {

// One bitmap image of an icon or cursor.
struct IconDib {
  int32_t width = 1;
  int32_t height = 1;
  int bitCount = 24;
  std::vector<ox::TRGB> palette;  // default for bit counts up to 8: a grey ramp
  // Pixels, top row first: a palette index, 0xRRGGBB (24 bits) or
  // 0xAARRGGBB (32 bits).
  std::vector<std::vector<uint32_t>> pixels;
  // AND mask, top row first: 1 = transparent. Empty: all 0.
  std::vector<std::vector<uint32_t>> andMask;
  bool omitMask = false;  // leave the AND rows out altogether
  bool topDown = false;   // negative header height, rows stored top first
  // Header values instead of the real ones (for disagreeing entries).
  std::optional<int32_t> headerWidth, headerHeight;
  std::optional<uint16_t> headerBitCount;
  std::optional<uint32_t> colorsUsed;
  int32_t pelsPerMeter = 0;
};

// The image's bytes: info header, palette, colour rows, AND rows.
inline std::vector<uint8_t> BuildIconDib(const IconDib& d) {
  BmpSpec s;
  s.fileHeader = false;
  s.width = d.headerWidth.value_or(d.width);
  const int32_t h = d.headerHeight.value_or(d.height * 2);
  s.height = d.topDown ? -h : h;
  s.bitCount = d.headerBitCount.value_or(uint16_t(d.bitCount));
  s.xPelsPerMeter = s.yPelsPerMeter = d.pelsPerMeter;
  s.palette = d.palette;
  if (s.palette.empty() && d.bitCount <= 8) s.palette = GreyPalette(1 << d.bitCount);
  s.colorsUsed = d.colorsUsed;
  std::vector<std::vector<uint32_t>> color = d.pixels, mask = d.andMask;
  color.resize(size_t(d.height), std::vector<uint32_t>(size_t(d.width), 0));
  mask.resize(size_t(d.height), std::vector<uint32_t>(size_t(d.width), 0));
  if (!d.topDown) {
    color = std::vector<std::vector<uint32_t>>(color.rbegin(), color.rend());
    mask = std::vector<std::vector<uint32_t>>(mask.rbegin(), mask.rend());
  }
  s.pixels = PackRows(color, d.bitCount);
  if (!d.omitMask) {
    const std::vector<uint8_t> m = PackRows(mask, 1);
    s.pixels.insert(s.pixels.end(), m.begin(), m.end());
  }
  return BuildBmp(s);
}

// One directory entry and the data it points at.
struct IcoEntry {
  uint8_t width = 0;  // 0 means 256
  uint8_t height = 0;
  uint8_t colorCount = 0;
  uint8_t reserved = 0;
  uint16_t planes = 1;    // cursors: hot spot x
  uint16_t bitCount = 0;  // cursors: hot spot y
  std::vector<uint8_t> data;
  std::optional<uint32_t> dataSizeField;    // default: data.size()
  std::optional<uint32_t> dataOffsetField;  // default: where the data is put
};

// The entry an icon writer makes for a bitmap image.
inline IcoEntry IconEntryFor(const IconDib& d) {
  IcoEntry e;
  e.width = uint8_t(d.width >= 256 ? 0 : d.width);
  e.height = uint8_t(d.height >= 256 ? 0 : d.height);
  e.colorCount = uint8_t(d.bitCount < 8 ? 1 << d.bitCount : 0);
  e.bitCount = uint16_t(d.bitCount);
  e.data = BuildIconDib(d);
  return e;
}

// The same for a cursor: the hot spot takes the planes and bit count.
inline IcoEntry CursorEntryFor(const IconDib& d, uint16_t hotX, uint16_t hotY) {
  IcoEntry e = IconEntryFor(d);
  e.colorCount = uint8_t(d.bitCount <= 8 ? (1 << d.bitCount) & 0xFF : 0);
  e.planes = hotX;
  e.bitCount = hotY;
  return e;
}

struct IcoFile {
  uint16_t reserved = 0;
  uint16_t type = 1;  // 1 icon, 2 cursor
  std::optional<uint16_t> countField;  // default: entries.size()
  std::vector<IcoEntry> entries;
  // Image data in reverse entry order (the directory order stays).
  bool reverseData = false;
};

inline std::vector<uint8_t> BuildIco(const IcoFile& f) {
  std::vector<uint8_t> out;
  PutLe16(out, f.reserved);
  PutLe16(out, f.type);
  PutLe16(out, f.countField.value_or(uint16_t(f.entries.size())));
  std::vector<uint32_t> offsets(f.entries.size());
  uint32_t pos = uint32_t(6 + 16 * f.entries.size());
  for (size_t n = 0; n < f.entries.size(); ++n) {
    const size_t i = f.reverseData ? f.entries.size() - 1 - n : n;
    offsets[i] = pos;
    pos += uint32_t(f.entries[i].data.size());
  }
  for (size_t i = 0; i < f.entries.size(); ++i) {
    const IcoEntry& e = f.entries[i];
    out.push_back(e.width);
    out.push_back(e.height);
    out.push_back(e.colorCount);
    out.push_back(e.reserved);
    PutLe16(out, e.planes);
    PutLe16(out, e.bitCount);
    PutLe32(out, e.dataSizeField.value_or(uint32_t(e.data.size())));
    PutLe32(out, e.dataOffsetField.value_or(offsets[i]));
  }
  for (size_t n = 0; n < f.entries.size(); ++n) {
    const size_t i = f.reverseData ? f.entries.size() - 1 - n : n;
    out.insert(out.end(), f.entries[i].data.begin(), f.entries[i].data.end());
  }
  return out;
}

// A resource image: no directory; cursors start with their hot spot.
inline std::vector<uint8_t> BuildIconResource(const IconDib& d) { return BuildIconDib(d); }
inline std::vector<uint8_t> BuildCursorResource(const IconDib& d, uint16_t hotX, uint16_t hotY) {
  std::vector<uint8_t> out;
  PutLe16(out, hotX);
  PutLe16(out, hotY);
  const std::vector<uint8_t> dib = BuildIconDib(d);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

}  // namespace oxtest
