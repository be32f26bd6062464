// Builds BMP files in memory for tests: every info-header size, palettes,
// bit fields, raw rows and RLE streams, so that no test needs a binary
// fixture it cannot explain. Header-only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "image/types.h"

namespace oxtest {

inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

struct BmpSpec {
  int32_t width = 1;
  int32_t height = 1;  // as stored: negative for top-down rows
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  // 12 (OS/2 1.x), 16 or 64 (OS/2 2.x), 40, 52, 56, 108 (V4), 124 (V5), or
  // any other size (zero-filled past the 40-byte fields).
  uint32_t headerSize = 40;
  uint16_t planes = 1;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  std::vector<ox::TRGB> palette;          // 3-byte entries for size 12, else 4
  std::optional<uint32_t> colorsUsed;     // default: palette size (0 for size 12)
  // Masks: written inside headers of 52 bytes and more (not 64); for
  // shorter headers written after the header when masksAfterHeader > 0
  // (the number of 32-bit words, 3 or 4).
  uint32_t masks[4] = {0, 0, 0, 0};       // red, green, blue, alpha
  int masksAfterHeader = 0;
  int gapBeforePixels = 0;                // extra bytes between headers and pixels
  std::vector<uint8_t> pixels;            // stored rows or the RLE stream
  bool fileHeader = true;
  std::optional<uint32_t> fileSizeField;  // default: the real size
  std::optional<uint32_t> dataOffsetField;
  std::optional<uint32_t> imageSizeField; // default: pixels.size()
  uint8_t signature[2] = {'B', 'M'};
};

inline std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
  std::vector<uint8_t> info;
  PutLe32(info, s.headerSize);
  if (s.headerSize == 12) {
    PutLe16(info, uint32_t(s.width));
    PutLe16(info, uint32_t(s.height));
    PutLe16(info, s.planes);
    PutLe16(info, s.bitCount);
  } else {
    PutLe32(info, uint32_t(s.width));
    PutLe32(info, uint32_t(s.height));
    PutLe16(info, s.planes);
    PutLe16(info, s.bitCount);
    PutLe32(info, s.compression);
    PutLe32(info, s.imageSizeField.value_or(uint32_t(s.pixels.size())));
    PutLe32(info, uint32_t(s.xPelsPerMeter));
    PutLe32(info, uint32_t(s.yPelsPerMeter));
    PutLe32(info, s.colorsUsed.value_or(uint32_t(s.palette.size())));
    PutLe32(info, 0);  // colours important
    if (s.headerSize >= 52 && s.headerSize != 64) {
      for (int i = 0; i < 3; ++i) PutLe32(info, s.masks[i]);
      if (s.headerSize >= 56) PutLe32(info, s.masks[3]);
    }
    info.resize(s.headerSize, 0);  // cuts a 16-byte header, pads the rest
  }
  std::vector<uint8_t> extra;
  for (const ox::TRGB& c : s.palette) {
    extra.push_back(c.b);
    extra.push_back(c.g);
    extra.push_back(c.r);
    if (s.headerSize != 12) extra.push_back(0);
  }
  for (int i = 0; i < s.masksAfterHeader; ++i) PutLe32(extra, s.masks[i]);
  extra.resize(extra.size() + size_t(s.gapBeforePixels), 0);

  const uint32_t fileHeaderSize = s.fileHeader ? 14 : 0;
  const uint32_t offset = fileHeaderSize + uint32_t(info.size() + extra.size());
  const uint32_t total = offset + uint32_t(s.pixels.size());
  std::vector<uint8_t> out;
  if (s.fileHeader) {
    out.push_back(s.signature[0]);
    out.push_back(s.signature[1]);
    PutLe32(out, s.fileSizeField.value_or(total));
    PutLe32(out, 0);
    PutLe32(out, s.dataOffsetField.value_or(offset));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

// Stored rows (file order) from one value per pixel: a palette index for
// 1/4/8 bits, the 16- or 32-bit word, or 0xRRGGBB for 24 bits. Each row is
// padded with zeros to whole 32-bit words.
inline std::vector<uint8_t> PackRows(const std::vector<std::vector<uint32_t>>& rows, int bitCount) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    std::vector<uint8_t> r;
    if (bitCount < 8) {
      r.assign((row.size() * size_t(bitCount) + 7) / 8, 0);
      const int perByte = 8 / bitCount;
      for (size_t x = 0; x < row.size(); ++x) {
        const int shift = 8 - bitCount * (int(x % size_t(perByte)) + 1);
        r[x / size_t(perByte)] |= uint8_t((row[x] & ((1u << bitCount) - 1)) << shift);
      }
    } else {
      for (uint32_t v : row) {
        if (bitCount == 8) r.push_back(uint8_t(v));
        if (bitCount == 16) PutLe16(r, v);
        if (bitCount == 24) {
          r.push_back(uint8_t(v));
          r.push_back(uint8_t(v >> 8));
          r.push_back(uint8_t(v >> 16));
        }
        if (bitCount == 32) PutLe32(r, v);
      }
    }
    while (r.size() % 4) r.push_back(0);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// RLE commands, appended to a stream.
struct Rle {
  std::vector<uint8_t> bytes;
  Rle& Run(uint8_t n, uint8_t v) { return Add({n, v}); }
  Rle& EndOfLine() { return Add({0, 0}); }
  Rle& EndOfBitmap() { return Add({0, 1}); }
  Rle& Delta(uint8_t dx, uint8_t dy) { return Add({0, 2, dx, dy}); }
  // Absolute run of 8-bit indices (3 or more), padded to an even length.
  Rle& Absolute8(const std::vector<uint8_t>& v) {
    Add({0, uint8_t(v.size())});
    bytes.insert(bytes.end(), v.begin(), v.end());
    if (v.size() & 1) bytes.push_back(0);
    return *this;
  }
  // Absolute run of 4-bit indices, packed high nibble first; the data bytes
  // are padded to an even count.
  Rle& Absolute4(const std::vector<uint8_t>& v) {
    Add({0, uint8_t(v.size())});
    std::vector<uint8_t> packed((v.size() + 1) / 2, 0);
    for (size_t i = 0; i < v.size(); ++i) packed[i / 2] |= uint8_t((v[i] & 15) << ((i & 1) ? 0 : 4));
    if (packed.size() & 1) packed.push_back(0);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return *this;
  }
  Rle& Add(std::initializer_list<uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
};

// A grey ramp palette of n entries (entry i = i * 255 / (n - 1)).
inline std::vector<ox::TRGB> GreyPalette(int n) {
  std::vector<ox::TRGB> p;
  for (int i = 0; i < n; ++i) {
    const uint8_t v = uint8_t(n > 1 ? i * 255 / (n - 1) : 0);
    p.push_back(ox::TRGB{v, v, v});
  }
  return p;
}

}  // namespace oxtest
