// Builders of small PNM (P1..P6) and WBMP files in memory, so that reader
// tests state their fixtures in code instead of carrying binary files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

using PnmBytes = std::vector<uint8_t>;

inline void AppendText(PnmBytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

// "P<n>\n", one "# comment\n" line per comment, "w h\n" and, when maxval is
// not negative, "maxval\n". The final line feed is the single separator
// after which binary data starts.
inline PnmBytes PnmHeader(int magic, int64_t w, int64_t h, int64_t maxval = -1,
                          const std::vector<std::string>& comments = {}) {
  PnmBytes out;
  AppendText(out, "P" + std::to_string(magic) + "\n");
  for (const std::string& c : comments) AppendText(out, "# " + c + "\n");
  AppendText(out, std::to_string(w) + " " + std::to_string(h) + "\n");
  if (maxval >= 0) AppendText(out, std::to_string(maxval) + "\n");
  return out;
}

// A text raster (P1 digits or P2/P3 samples), perLine values per line.
inline PnmBytes PnmPlain(int magic, int64_t w, int64_t h, int64_t maxval, const std::vector<int64_t>& values,
                         size_t perLine = 12) {
  PnmBytes out = PnmHeader(magic, w, h, magic == 1 ? -1 : maxval);
  for (size_t i = 0; i < values.size(); ++i) {
    AppendText(out, std::to_string(values[i]));
    AppendText(out, (i + 1) % perLine == 0 || i + 1 == values.size() ? "\n" : " ");
  }
  return out;
}

// A binary file: header followed by the raster bytes as given.
inline PnmBytes PnmRaw(int magic, int64_t w, int64_t h, int64_t maxval, const PnmBytes& raster) {
  PnmBytes out = PnmHeader(magic, w, h, magic == 4 ? -1 : maxval);
  out.insert(out.end(), raster.begin(), raster.end());
  return out;
}

// Two-byte samples, most significant byte first.
inline PnmBytes PnmRaw16(int magic, int64_t w, int64_t h, int64_t maxval, const std::vector<uint16_t>& samples) {
  PnmBytes raster;
  for (uint16_t s : samples) {
    raster.push_back(uint8_t(s >> 8));
    raster.push_back(uint8_t(s & 0xFF));
  }
  return PnmRaw(magic, w, h, maxval, raster);
}

// Packs rows drawn as text ('X' or '1' = set bit, anything else = clear),
// most significant bit leftmost, each row padded to whole bytes.
inline PnmBytes PackBitRows(const std::vector<std::string>& rows) {
  PnmBytes out;
  for (const std::string& r : rows) {
    const size_t bytes = (r.size() + 7) / 8;
    const size_t start = out.size();
    out.resize(start + bytes, 0);
    for (size_t x = 0; x < r.size(); ++x)
      if (r[x] == 'X' || r[x] == '1') out[start + x / 8] |= uint8_t(0x80 >> (x % 8));
  }
  return out;
}

// P4 from drawn rows, 'X' = black (the file's set bit).
inline PnmBytes PbmRaw(const std::vector<std::string>& rows) {
  return PnmRaw(4, int64_t(rows.empty() ? 0 : rows[0].size()), int64_t(rows.size()), -1, PackBitRows(rows));
}

// A WBMP multi-byte integer: 7 bits per byte, most significant group first,
// the top bit set on every byte but the last.
inline PnmBytes WbmpInt(uint32_t v) {
  PnmBytes groups;
  do {
    groups.insert(groups.begin(), uint8_t(v & 0x7F));
    v >>= 7;
  } while (v);
  for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

// A WBMP from drawn rows, 'X' = white (the file's set bit).
inline PnmBytes Wbmp(const std::vector<std::string>& rows, uint32_t type = 0, uint32_t fixed = 0) {
  PnmBytes out;
  for (uint32_t v : {type, fixed, uint32_t(rows.empty() ? 0 : rows[0].size()), uint32_t(rows.size())}) {
    const PnmBytes b = WbmpInt(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  const PnmBytes raster = PackBitRows(rows);
  out.insert(out.end(), raster.begin(), raster.end());
  return out;
}

}  // namespace oxtest
