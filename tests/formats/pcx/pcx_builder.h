// Builds PCX and DCX files in memory for the reader tests: a header from a
// few fields, plane lines coded raw or run-length, the 256-colour palette
// of 8-bit images, and DCX page tables.
#pragma once

#include <cstdint>
#include <vector>

namespace oxtest {

using PcxBytes = std::vector<uint8_t>;

struct PcxSpec {
  int width = 1, height = 1;
  int bits = 8, planes = 1;
  int bytesPerLine = 0;  // 0: the least that holds a row (rounded up to even, as writers do)
  int encoding = 1;
  int version = 5;
  int hres = 72, vres = 72;
  int xmin = 0, ymin = 0;
  uint8_t manufacturer = 10;
  uint8_t palette16[48] = {};
};

inline void PutLE16(PcxBytes& b, size_t at, int v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

inline int PcxBytesPerLine(const PcxSpec& s) {
  if (s.bytesPerLine) return s.bytesPerLine;
  const int n = (s.width * s.bits + 7) / 8;
  return n + (n & 1);
}

inline PcxBytes PcxHeader(const PcxSpec& s) {
  PcxBytes h(128, 0);
  h[0] = s.manufacturer;
  h[1] = uint8_t(s.version);
  h[2] = uint8_t(s.encoding);
  h[3] = uint8_t(s.bits);
  PutLE16(h, 4, s.xmin);
  PutLE16(h, 6, s.ymin);
  PutLE16(h, 8, s.xmin + s.width - 1);
  PutLE16(h, 10, s.ymin + s.height - 1);
  PutLE16(h, 12, s.hres);
  PutLE16(h, 14, s.vres);
  for (int i = 0; i < 48; ++i) h[16 + i] = s.palette16[i];
  h[65] = uint8_t(s.planes);
  PutLE16(h, 66, PcxBytesPerLine(s));
  return h;
}

// Run-length codes one plane line on its own (runs end with the line).
inline PcxBytes PcxRle(const PcxBytes& line) {
  PcxBytes out;
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
    if (n > 1 || line[i] >= 0xC0) {
      out.push_back(uint8_t(0xC0 | n));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += n;
  }
  return out;
}

// A whole file: `lines` holds every plane line of every row in file order
// (row 0 plane 0, row 0 plane 1, ...), each bytesPerLine long.
inline PcxBytes PcxFile(const PcxSpec& s, const std::vector<PcxBytes>& lines, const PcxBytes& palette768 = {}) {
  PcxBytes f = PcxHeader(s);
  for (const PcxBytes& l : lines) {
    const PcxBytes coded = s.encoding == 1 ? PcxRle(l) : l;
    f.insert(f.end(), coded.begin(), coded.end());
  }
  if (!palette768.empty()) {
    f.push_back(0x0C);
    f.insert(f.end(), palette768.begin(), palette768.end());
  }
  return f;
}

inline void SetPalette16(PcxSpec& s, int index, uint8_t r, uint8_t g, uint8_t b) {
  s.palette16[3 * index] = r;
  s.palette16[3 * index + 1] = g;
  s.palette16[3 * index + 2] = b;
}

// A DCX file: the magic number, the given offsets (a zero one is added
// when `terminate`), then the pages stored one after the other. With
// `offsets` empty the offsets are those of the pages as stored.
inline PcxBytes DcxFile(const std::vector<PcxBytes>& pages, std::vector<uint32_t> offsets = {}, bool terminate = true) {
  const size_t tableEntries = (offsets.empty() ? pages.size() : offsets.size()) + (terminate ? 1 : 0);
  const uint32_t first = uint32_t(4 + 4 * tableEntries);
  if (offsets.empty()) {
    uint32_t at = first;
    for (const PcxBytes& p : pages) {
      offsets.push_back(at);
      at += uint32_t(p.size());
    }
  }
  if (terminate) offsets.push_back(0);
  PcxBytes f = {0xB1, 0x68, 0xDE, 0x3A};
  for (uint32_t o : offsets)
    for (int k = 0; k < 4; ++k) f.push_back(uint8_t(o >> (8 * k)));
  for (const PcxBytes& p : pages) f.insert(f.end(), p.begin(), p.end());
  return f;
}

}  // namespace oxtest
