// Builder of small Targa files in memory (header, image ID, colour map,
// pixel data, extension area and footer), and run-length packet helpers, so
// that reader tests state their fixtures in code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace oxtest {

using TgaBytes = std::vector<uint8_t>;

struct TgaExtension {
  std::string author, comments, jobName, software;
  uint16_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  uint8_t key[4] = {0, 0, 0, 0};  // blue, green, red, alpha
  uint16_t aspectNum = 0, aspectDen = 0, gammaNum = 0, gammaDen = 0;
};

struct TgaFile {
  std::string id;
  uint8_t colorMapType = 0;
  uint8_t imageType = 2;
  uint16_t cmapFirst = 0, cmapLength = 0;
  uint8_t cmapBits = 0;
  uint16_t xOrigin = 0, yOrigin = 0, width = 0, height = 0;
  uint8_t depth = 24;
  uint8_t descriptor = 0;
  TgaBytes colorMap;  // entries as stored
  TgaBytes pixels;    // raw or already run-length encoded
  std::optional<TgaExtension> extension;
  bool footer = false;  // also written when there is an extension
  std::optional<uint32_t> extensionOffset;  // overrides the real one in the footer

  static void Word(TgaBytes& b, uint32_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
  }
  static void Text(TgaBytes& b, const std::string& s, size_t field) {
    for (size_t i = 0; i < field; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
  }

  TgaBytes Build() const {
    TgaBytes b = {uint8_t(id.size()), colorMapType, imageType};
    Word(b, cmapFirst);
    Word(b, cmapLength);
    b.push_back(cmapBits);
    Word(b, xOrigin);
    Word(b, yOrigin);
    Word(b, width);
    Word(b, height);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), colorMap.begin(), colorMap.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    uint32_t extOffset = 0;
    if (extension) {
      extOffset = uint32_t(b.size());
      const TgaExtension& e = *extension;
      Word(b, 495);
      Text(b, e.author, 41);
      Text(b, e.comments, 324);
      for (uint16_t v : {e.month, e.day, e.year, e.hour, e.minute, e.second}) Word(b, v);
      Text(b, e.jobName, 41);
      Text(b, "", 6);
      Text(b, e.software, 41);
      Text(b, "", 3);
      b.insert(b.end(), e.key, e.key + 4);
      for (uint16_t v : {e.aspectNum, e.aspectDen, e.gammaNum, e.gammaDen}) Word(b, v);
      Text(b, "", 13);  // colour correction, postage stamp, scan line offsets, attributes type
    }
    if (extension || footer) {
      const uint32_t off = extensionOffset.value_or(extOffset);
      Word(b, off & 0xFFFF);
      Word(b, off >> 16);
      Word(b, 0);
      Word(b, 0);
      const std::string sig = "TRUEVISION-XFILE.";
      b.insert(b.end(), sig.begin(), sig.end());
      b.push_back(0);
    }
    return b;
  }
};

// Concatenates byte lists.
inline TgaBytes Cat(std::initializer_list<TgaBytes> parts) {
  TgaBytes out;
  for (const TgaBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A run packet: `count` (1..128) copies of one value.
inline TgaBytes TgaRun(int count, const TgaBytes& value) {
  TgaBytes out = {uint8_t(0x80 | (count - 1))};
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

// A raw packet of values (count = values.size() / unitBytes, 1..128).
inline TgaBytes TgaRawPacket(const TgaBytes& values, int unitBytes) {
  TgaBytes out = {uint8_t(values.size() / size_t(unitBytes) - 1)};
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

// Encodes units greedily (runs of 2 or more become run packets), paying no
// attention to row ends: packets cross rows as encoders may make them.
inline TgaBytes TgaRle(const TgaBytes& units, int unitBytes) {
  const size_t n = units.size() / size_t(unitBytes);
  auto same = [&](size_t a, size_t b) {
    for (int c = 0; c < unitBytes; ++c)
      if (units[a * unitBytes + c] != units[b * unitBytes + c]) return false;
    return true;
  };
  TgaBytes out;
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(0x80 | (run - 1)));
      out.insert(out.end(), units.begin() + long(i * unitBytes), units.begin() + long((i + 1) * unitBytes));
      i += run;
      continue;
    }
    size_t raw = 1;
    while (i + raw < n && raw < 128 && !(i + raw + 1 < n && same(i + raw, i + raw + 1))) ++raw;
    out.push_back(uint8_t(raw - 1));
    out.insert(out.end(), units.begin() + long(i * unitBytes), units.begin() + long((i + raw) * unitBytes));
    i += raw;
  }
  return out;
}

}  // namespace oxtest
