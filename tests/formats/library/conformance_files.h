// One small valid file per registered reader, built in code, for the
// reader conformance suite. Each picture has a few rows of distinct pixels
// so that a wrong offset or a stale row shows.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/gif/gif_builder.h"
#include "formats/jpeg/jpeg_test_encoder.h"
#include "formats/pcx/pcx_builder.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "support/bmp_builder.h"
#include "support/ico_builder.h"
#include "support/png_builder.h"
#include "support/pnm_builder.h"
#include "support/tga_builder.h"

namespace oxtest {

// Masked to 24 bits. For example, Pattern(1, 0) = 37 * 0x010305 = 0x256FB9, which the builders
// split into 0x25, 0x6F and 0xB9 from the high byte down.
inline uint32_t Pattern(int x, int y) { return uint32_t((x * 37 + y * 91) * 0x010305) & 0xFFFFFF; }

// Indexed rows[y][x], with the top row first.
inline std::vector<std::vector<uint32_t>> PatternRows(int w, int h) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[size_t(y)][size_t(x)] = Pattern(x, y);
  return rows;
}

inline std::vector<uint8_t> SmallBmp() {
  BmpSpec s;
  s.width = 5;
  s.height = 4;
  s.bitCount = 24;
  auto rows = PatternRows(5, 4);
  // The rows are packed in reverse, last pattern row first, the bottom-up order a BMP keeps its
  // rows in.
  s.pixels = PackRows(std::vector<std::vector<uint32_t>>(rows.rbegin(), rows.rend()), 24);
  return BuildBmp(s);
}

inline IconDib SmallIconDib() {
  IconDib d;
  d.width = 6;
  d.height = 5;
  d.bitCount = 24;
  d.pixels = PatternRows(6, 5);
  return d;
}

inline std::vector<uint8_t> SmallIco() {
  IcoFile f;
  // Two entries, 6 x 5 and 3 x 3, so a reader must pick between images of different size.
  f.entries.push_back(IconEntryFor(SmallIconDib()));
  IconDib second = SmallIconDib();
  second.width = second.height = 3;
  second.pixels = PatternRows(3, 3);
  f.entries.push_back(IconEntryFor(second));
  return BuildIco(f);
}

inline std::vector<uint8_t> SmallCur() {
  IcoFile f;
  // Type 2 marks an ICO-format file as a cursor, where 1 would mean an icon.
  f.type = 2;
  f.entries.push_back(CursorEntryFor(SmallIconDib(), 1, 2));
  return BuildIco(f);
}

inline std::vector<uint8_t> SmallPnm() {
  std::vector<uint8_t> raster;
  // Each pattern value becomes three samples, high byte first.
  for (const auto& row : PatternRows(5, 3))
    for (uint32_t v : row) raster.insert(raster.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  return PnmRaw(6, 5, 3, 255, raster);
}

// Three rows of ten characters each.
inline std::vector<uint8_t> SmallWbmp() { return Wbmp({"X.X.XX.X.X", ".X..X.XX..", "XXXX......"}); }

inline std::vector<uint8_t> SmallTga() {
  TgaFile f;
  // TGA image type 10 is run-length coded true colour. Units are stored low byte first, that is
  // blue, green, red.
  f.imageType = 10;
  f.width = 7;
  f.height = 3;
  f.depth = 24;
  TgaBytes units;
  for (const auto& row : PatternRows(7, 3))
    for (uint32_t v : row) units.insert(units.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
  f.pixels = TgaRle(units, 3);
  return f.Build();
}

inline std::vector<uint8_t> SmallTiff() {
  TiffPage page;
  const int w = 6, h = 4;
  page.Tags = [=](TiffBuilder& b) {
    PageTags(b, w, h, 8, 3, 2, 8, 2);
    // 282 and 283 are TIFF's XResolution and YResolution, of type 5 (rational). Each value packs
    // 150 in the low half and 1 in the high half.
    b.Add(282, 5, {uint64_t(150) | uint64_t(1) << 32});
    b.Add(283, 5, {uint64_t(150) | uint64_t(1) << 32});
  };
  std::vector<uint8_t> raw;
  for (const auto& row : PatternRows(w, h))
    for (uint32_t v : row) raw.insert(raw.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  // 6 * 4 * 3 = 72 bytes are split into two blocks of 36, rows 0 to 1 and rows 2 to 3, and each
  // block is deflated on its own.
  const size_t half = raw.size() / 2;
  page.Blocks = {Deflate({raw.begin(), raw.begin() + long(half)}), Deflate({raw.begin() + long(half), raw.end()})};
  // A second, 2 x 2 page with four one-byte samples, so the file holds two pages.
  TiffPage second;
  second.Tags = [](TiffBuilder& b) { PageTags(b, 2, 2, 8, 1, 1, 1, 2); };
  second.Blocks = {{10, 20, 30, 40}};
  return BuildTiffFile({page, second});
}

inline std::vector<uint8_t> SmallPng() {
  PngPicture p;
  p.width = 5;
  p.height = 4;
  p.colorType = PNG_COLOR_TYPE_RGB;
  for (const auto& row : PatternRows(5, 4)) {
    std::vector<uint32_t> samples;
    for (uint32_t v : row) samples.insert(samples.end(), {v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF});
    p.rows.push_back(PackSamples(samples, 8));
  }
  // Only the horizontal density is given: 3780 pixels per metre is about 96 dpi.
  p.ppmX = 3780;
  return BuildPng(p);
}

inline std::vector<uint8_t> SmallJpeg() {
  JpegSpec picture;
  picture.width = 24;
  picture.height = 16;
  // Resolution 96 x 96 dpi. The rest comes from JpegSpec's defaults: RGB input coded as YCbCr,
  // 4:4:4 sampling, quality 95.
  picture.densityUnit = 1;
  picture.xDensity = picture.yDensity = 96;
  return EncodeJpeg(picture);
}

// A different picture (with alpha, a palette, another size and resolution)
// loaded first into the bitmap that the file under test then reuses.
inline std::vector<uint8_t> OtherPicture() {
  PngPicture p;
  p.width = 9;
  p.height = 11;
  p.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < 11; ++y) {
    std::vector<uint32_t> samples;
    // The alpha sample x * 25 runs from 0 to 200. Size and density (2000 and 4000 pixels per
    // metre) differ from every test file.
    for (int x = 0; x < 9; ++x) samples.insert(samples.end(), {uint32_t(x * 20), uint32_t(y * 20), 200, uint32_t(x * 25)});
    p.rows.push_back(PackSamples(samples, 8));
  }
  p.ppmX = 2000;
  p.ppmY = 4000;
  return BuildPng(p);
}

// 5 x 4 pixels of 8 colours, one frame.
inline std::vector<uint8_t> SmallGif() {
  gif::File f;
  f.width = 5;
  f.height = 4;
  for (int i = 0; i < 8; ++i) {
    // The eight colour-table entries come from Pattern(i, i), each split high byte first.
    const uint32_t c = Pattern(i, i);
    f.global.insert(f.global.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  }
  gif::Frame frame = gif::Solid(0, 0, 5, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) frame.indices[size_t(y * 5 + x)] = uint8_t((x + 3 * y) % 8);
  f.frames.push_back(frame);
  return gif::Build(f);
}

// 5 x 4 pixels of 24-bit colour in three run-length coded planes; Shift
// makes another picture for a second DCX page.
inline std::vector<uint8_t> SmallPcx(int Shift = 0) {
  PcxSpec s;
  s.width = 5;
  s.height = 4;
  s.bits = 8;
  s.planes = 3;
  // Bytes past the five pixels of a line stay 0.
  const int line = PcxBytesPerLine(s);
  std::vector<PcxBytes> lines;
  for (int y = 0; y < 4; ++y)
    for (int plane = 0; plane < 3; ++plane) {
      PcxBytes l(size_t(line), 0);
      // Plane 0 takes bits 16 to 23, plane 1 bits 8 to 15, plane 2 bits 0 to 7. Shift moves x so
      // the second page differs.
      for (int x = 0; x < 5; ++x) l[size_t(x)] = uint8_t(Pattern(x + Shift, y) >> (16 - 8 * plane));
      lines.push_back(l);
    }
  // Lines are ordered row by row, with the three planes of each row together.
  return PcxFile(s, lines);
}

// Two pages.
inline std::vector<uint8_t> SmallDcx() { return DcxFile({SmallPcx(), SmallPcx(2)}); }

}  // namespace oxtest
