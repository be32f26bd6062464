// GIF files built in code for the reader tests: an LZW encoder (with or
// without a clear code when the table fills), data sub-blocks, colour
// tables, graphic control and comment extensions, and whole files with any
// number of frames.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace oxtest::gif {

using Bytes = std::vector<uint8_t>;

class BitWriter {
 public:
  void Put(uint32_t code, int width) {
    fBuffer |= code << fBits;
    fBits += width;
    while (fBits >= 8) {
      fOut.push_back(uint8_t(fBuffer & 0xFF));
      fBuffer >>= 8;
      fBits -= 8;
    }
  }
  Bytes Finish() {
    if (fBits > 0) fOut.push_back(uint8_t(fBuffer & 0xFF));
    fBits = 0;
    fBuffer = 0;
    return fOut;
  }

 private:
  Bytes fOut;
  uint32_t fBuffer = 0;
  int fBits = 0;
};

// Plain GIF LZW of `indices` with minimum code size m. ClearWhenFull sends a
// clear code when the table reaches 4096 entries (as most encoders do);
// without it the table stays full and codes stay 12 bits wide.
inline Bytes LzwEncode(const std::vector<uint8_t>& indices, int m, bool ClearWhenFull = true, bool EndCode = true) {
  BitWriter out;
  const uint32_t clear = 1u << m, end = clear + 1;
  int width = m + 1;
  uint32_t next = end + 1;
  std::unordered_map<uint32_t, uint32_t> table;
  out.Put(clear, width);
  // Every code after the first of a run adds an entry on the decoder's
  // side; the width follows the decoder's table.
  auto counted = [&] {
    if (next < 4096) ++next;
    if (next > (1u << width) && width < 12) ++width;
  };
  if (!indices.empty()) {
    uint32_t prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      const uint8_t c = indices[i];
      const uint32_t key = (prefix << 8) | c;
      auto it = table.find(key);
      if (it != table.end()) {
        prefix = it->second;
        continue;
      }
      out.Put(prefix, width);
      if (next < 4096) table[key] = next;
      counted();
      prefix = c;
      if (next >= 4096 && ClearWhenFull) {
        out.Put(clear, width);
        table.clear();
        width = m + 1;
        next = end + 1;
      }
    }
    out.Put(prefix, width);
    counted();
  }
  if (EndCode) out.Put(end, width);
  return out.Finish();
}

// Data sub-blocks of up to 255 bytes, with the terminator.
inline Bytes SubBlocks(const Bytes& data, bool Terminate = true) {
  Bytes out;
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
  }
  if (Terminate) out.push_back(0);
  return out;
}

inline void Put16(Bytes& b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}

// Colour tables as red, green, blue triples.
using Table = std::vector<uint8_t>;
inline Table BlackWhite() { return {0, 0, 0, 255, 255, 255}; }
inline Table WhiteBlack() { return {255, 255, 255, 0, 0, 0}; }

// The table's size field (entries 2^(s+1)); the table is padded to it.
inline int TableSizeField(const Table& t) {
  int s = 0;
  while ((size_t(2) << s) * 3 < t.size() && s < 7) ++s;
  return s;
}

inline void PutTable(Bytes& b, const Table& t) {
  const size_t n = (size_t(2) << TableSizeField(t)) * 3;
  b.insert(b.end(), t.begin(), t.end());
  b.insert(b.end(), n - t.size(), 0);
}

struct Frame {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> indices;  // rows top first
  Table local;                   // none when empty
  bool interlaced = false;
  int disposal = 0;
  int transparent = -1;
  int delay = 0;
  bool control = true;  // write a graphic control extension
  int codeSize = 0;     // 0: from the table size (at least 2)
  Bytes rawData;        // when set: the image data as written (code size byte and sub-blocks)
};

// Rows in the order the data carries them.
inline std::vector<uint8_t> StoredOrder(const Frame& f) {
  if (!f.interlaced) return f.indices;
  std::vector<uint8_t> out;
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p)
    for (int y = starts[p]; y < f.height; y += steps[p])
      out.insert(out.end(), f.indices.begin() + long(y) * f.width, f.indices.begin() + long(y + 1) * f.width);
  return out;
}

inline Bytes GraphicControl(int disposal, int transparent, int delay) {
  Bytes b = {0x21, 0xF9, 4};
  b.push_back(uint8_t((disposal << 2) | (transparent >= 0 ? 1 : 0)));
  Put16(b, delay);
  b.push_back(uint8_t(transparent >= 0 ? transparent : 0));
  b.push_back(0);
  return b;
}

inline Bytes Comment(const std::vector<std::string>& lines) {
  Bytes b = {0x21, 0xFE};
  for (const std::string& s : lines) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
  b.push_back(0);
  return b;
}

inline Bytes LoopingExtension() {
  Bytes b = {0x21, 0xFF, 11};
  for (char c : std::string("NETSCAPE2.0")) b.push_back(uint8_t(c));
  b.insert(b.end(), {3, 1, 0, 0, 0});
  return b;
}

inline Bytes ImageBlock(const Frame& f) {
  Bytes b = {0x2C};
  Put16(b, f.left);
  Put16(b, f.top);
  Put16(b, f.width);
  Put16(b, f.height);
  uint8_t packed = f.interlaced ? 0x40 : 0;
  if (!f.local.empty()) packed |= uint8_t(0x80 | TableSizeField(f.local));
  b.push_back(packed);
  if (!f.local.empty()) PutTable(b, f.local);
  if (!f.rawData.empty()) {
    b.insert(b.end(), f.rawData.begin(), f.rawData.end());
    return b;
  }
  int m = f.codeSize;
  if (m == 0) m = std::max(2, f.local.empty() ? 8 : TableSizeField(f.local) + 1);
  b.push_back(uint8_t(m));
  const Bytes data = SubBlocks(LzwEncode(StoredOrder(f), m));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

struct File {
  std::string version = "GIF89a";
  int width = 1, height = 1;
  Table global;  // none when empty
  int background = 0;
  int aspect = 0;
  std::vector<Frame> frames;
  Bytes beforeFrames;  // extensions written after the header
  bool trailer = true;
};

inline Bytes Header(const File& f) {
  Bytes b(f.version.begin(), f.version.end());
  Put16(b, f.width);
  Put16(b, f.height);
  b.push_back(uint8_t(f.global.empty() ? 0 : 0x80 | TableSizeField(f.global)));
  b.push_back(uint8_t(f.background));
  b.push_back(uint8_t(f.aspect));
  if (!f.global.empty()) PutTable(b, f.global);
  return b;
}

inline Bytes Build(const File& f) {
  Bytes b = Header(f);
  b.insert(b.end(), f.beforeFrames.begin(), f.beforeFrames.end());
  for (const Frame& fr : f.frames) {
    if (fr.control) {
      const Bytes gce = GraphicControl(fr.disposal, fr.transparent, fr.delay);
      b.insert(b.end(), gce.begin(), gce.end());
    }
    const Bytes img = ImageBlock(fr);
    b.insert(b.end(), img.begin(), img.end());
  }
  if (f.trailer) b.push_back(0x3B);
  return b;
}

// A frame of one index everywhere.
inline Frame Solid(int left, int top, int w, int h, uint8_t index) {
  Frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.indices.assign(size_t(w) * size_t(h), index);
  return f;
}

// An animation on a w x h screen whose global table holds 0 black, 1 red,
// 2 green, 3 blue, 4 white (the background) and 5 yellow.
inline File Animation(std::vector<Frame> frames, int w = 4, int h = 4) {
  File file;
  file.width = w;
  file.height = h;
  file.global = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0};
  file.background = 4;
  file.frames = std::move(frames);
  return file;
}

// The frame with a disposal method and a transparent index (-1: none).
inline Frame With(Frame f, int disposal, int transparent = -1) {
  f.disposal = disposal;
  f.transparent = transparent;
  return f;
}

}  // namespace oxtest::gif
