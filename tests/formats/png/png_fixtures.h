// Generated PNG images for the reader tests: a pattern for every colour
// type and depth, and the picture each must decode to (8-bit RGBA, 16-bit
// samples by their high byte, as the reader's documented behaviour gives it).
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/png_builder.h"

namespace oxtest {

enum class PngTrns { None, Present };

struct PngFixture {
  PngPicture picture;
  std::vector<uint8_t> bytes;
  // Raw samples per pixel (as many as the colour type has), row-major.
  std::vector<std::vector<uint32_t>> samples;
  // r, g, b, a the pixel should show when converted; alpha 255 without
  // transparency.
  std::vector<std::array<uint8_t, 4>> expected;
  bool hasTransparency = false;
};

inline int ChannelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// Samples that deflate cannot squeeze much: for data spread over several
// IDAT chunks.
inline uint32_t NoiseSample(uint32_t x, uint32_t y, int c, int bitDepth) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ uint32_t(c) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return bitDepth == 16 ? h & 0xFFFFu : h & ((1u << bitDepth) - 1);
}

// A sample of the pattern: varied over x, y and channel, with 16-bit high
// and low bytes that differ. Depths below 8 take noise: a linear pattern's
// low bits repeat from row to row and would hide rows mixed up.
inline uint32_t PatternSample(uint32_t x, uint32_t y, int c, int bitDepth) {
  if (bitDepth < 8) return NoiseSample(x, y, c, bitDepth);
  if (bitDepth == 16) return (x * 3001u + y * 977u + uint32_t(c) * 12345u + x * y * 31u) & 0xFFFFu;
  return (x * 7u + y * 13u + uint32_t(c) * 29u + x * y) & ((1u << bitDepth) - 1);
}

inline png_color PaletteColor(int i) {
  return png_color{uint8_t(i * 37 + 5), uint8_t(255 - i * 11), uint8_t(i * 73 + 1)};
}

inline uint8_t To8(uint32_t v, int bitDepth) {
  if (bitDepth == 16) return uint8_t(v >> 8);
  return uint8_t(v * 255u / ((1u << bitDepth) - 1));
}

inline PngFixture MakePngFixture(int colorType, int bitDepth, bool interlaced, PngTrns trns = PngTrns::None,
                                 uint32_t width = 13, uint32_t height = 11, bool noisy = false) {
  PngFixture f;
  PngPicture& s = f.picture;
  s.width = width;
  s.height = height;
  s.bitDepth = bitDepth;
  s.colorType = colorType;
  s.interlaced = interlaced;
  const int channels = ChannelsOf(colorType);
  const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
  if (palette)
    for (int i = 0; i < (1 << bitDepth); ++i) s.palette.push_back(PaletteColor(i));
  for (uint32_t y = 0; y < height; ++y) {
    std::vector<uint32_t> rowSamples;
    for (uint32_t x = 0; x < width; ++x) {
      std::vector<uint32_t> px;
      for (int c = 0; c < channels; ++c)
        px.push_back(noisy ? NoiseSample(x, y, c, bitDepth) : PatternSample(x, y, c, bitDepth));
      rowSamples.insert(rowSamples.end(), px.begin(), px.end());
      f.samples.push_back(px);
    }
    s.rows.push_back(PackSamples(rowSamples, bitDepth));
  }
  if (trns == PngTrns::Present) {
    f.hasTransparency = true;
    if (palette) {
      s.trnsAlpha = {0, 128, 200};
    } else {
      // The colour of pixel (0, 0) becomes transparent.
      png_color_16 c{};
      const auto& p = f.samples[0];
      if (colorType == PNG_COLOR_TYPE_GRAY) {
        c.gray = uint16_t(p[0]);
      } else {
        c.red = uint16_t(p[0]);
        c.green = uint16_t(p[1]);
        c.blue = uint16_t(p[2]);
      }
      s.trnsColor = c;
    }
  }
  if (colorType & PNG_COLOR_MASK_ALPHA) f.hasTransparency = true;

  for (const auto& p : f.samples) {
    std::array<uint8_t, 4> e{0, 0, 0, 255};
    if (palette) {
      const png_color c = s.palette[p[0]];
      e = {c.red, c.green, c.blue, 255};
      if (p[0] < s.trnsAlpha.size()) e[3] = s.trnsAlpha[p[0]];
    } else if (channels <= 2) {
      const uint8_t g = To8(p[0], bitDepth);
      e = {g, g, g, channels == 2 ? To8(p[1], bitDepth) : uint8_t(255)};
      if (s.trnsColor && p[0] == s.trnsColor->gray) e[3] = 0;
    } else {
      e = {To8(p[0], bitDepth), To8(p[1], bitDepth), To8(p[2], bitDepth),
           channels == 4 ? To8(p[3], bitDepth) : uint8_t(255)};
      if (s.trnsColor && p[0] == s.trnsColor->red && p[1] == s.trnsColor->green && p[2] == s.trnsColor->blue)
        e[3] = 0;
    }
    f.expected.push_back(e);
  }
  f.bytes = BuildPng(s);
  return f;
}

}  // namespace oxtest
