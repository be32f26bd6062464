// Builds PNG files in memory with libpng's writer, for tests: every colour
// type and depth, interlaced or not, with PLTE, tRNS, bKGD, pHYs and text
// chunks before or after the image data, so that no test needs a binary
// fixture it cannot explain. Header-only; a test target using it links
// PNG::PNG. Rows are given in PNG's own layout (packed bits, 16-bit samples
// big-endian); PackSamples builds them from sample values.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oxtest {

struct PngText {
  std::string key, text;
  int compression = PNG_TEXT_COMPRESSION_NONE;  // _zTXt, PNG_ITXT_COMPRESSION_NONE, ...
};

struct PngPicture {
  uint32_t width = 1;
  uint32_t height = 1;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  std::vector<std::vector<uint8_t>> rows;  // height rows in PNG layout
  std::vector<png_color> palette;
  std::vector<uint8_t> trnsAlpha;          // palette images
  std::optional<png_color_16> trnsColor;   // grey and RGB images
  std::optional<png_color_16> background;
  std::optional<uint32_t> ppmX, ppmY;      // pHYs
  int physUnit = PNG_RESOLUTION_METER;
  std::vector<PngText> texts;              // before the image data
  std::vector<PngText> textsAfter;         // after it
};

// Samples (one value per sample, as many per pixel as the colour type has)
// into one row in PNG layout.
inline std::vector<uint8_t> PackSamples(const std::vector<uint32_t>& samples, int bitDepth) {
  std::vector<uint8_t> row;
  if (bitDepth == 16) {
    for (uint32_t s : samples) {
      row.push_back(uint8_t(s >> 8));
      row.push_back(uint8_t(s));
    }
  } else if (bitDepth == 8) {
    for (uint32_t s : samples) row.push_back(uint8_t(s));
  } else {
    row.assign((samples.size() * size_t(bitDepth) + 7) / 8, 0);
    for (size_t i = 0; i < samples.size(); ++i) {
      const size_t bit = i * size_t(bitDepth);
      const uint32_t mask = (1u << bitDepth) - 1;
      row[bit / 8] |= uint8_t((samples[i] & mask) << (8 - bitDepth - int(bit % 8)));
    }
  }
  return row;
}

namespace png_builder_detail {

inline void Append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void Flush(png_structp) {}
inline void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void OnWarning(png_structp, png_const_charp) {}

// Plain data only between setjmp and the libpng calls: everything C++ is
// built by the caller first.
inline bool Write(const PngPicture& s, std::vector<uint8_t>* out, png_bytepp rows, png_textp before, int nBefore,
                  png_textp after, int nAfter) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.trnsAlpha.empty() || s.trnsColor) {
    png_color_16 color = s.trnsColor ? *s.trnsColor : png_color_16{};
    png_set_tRNS(png, info, s.trnsAlpha.empty() ? nullptr : s.trnsAlpha.data(), int(s.trnsAlpha.size()),
                 s.trnsColor ? &color : nullptr);
  }
  if (s.background) {
    png_color_16 bg = *s.background;
    png_set_bKGD(png, info, &bg);
  }
  if (s.ppmX) png_set_pHYs(png, info, *s.ppmX, s.ppmY ? *s.ppmY : *s.ppmX, s.physUnit);
  if (nBefore) png_set_text(png, info, before, nBefore);
  png_write_info(png, info);
  png_write_image(png, rows);
  if (nAfter) png_set_text(png, info, after, nAfter);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

inline std::vector<png_text> TextArray(const std::vector<PngText>& texts) {
  std::vector<png_text> out;
  for (const PngText& t : texts) {
    png_text p{};
    p.compression = t.compression;
    p.key = const_cast<char*>(t.key.c_str());
    p.text = const_cast<char*>(t.text.c_str());
    p.text_length = t.text.size();
    out.push_back(p);
  }
  return out;
}

}  // namespace png_builder_detail

// The PNG file, or an empty vector when libpng refused the picture.
inline std::vector<uint8_t> BuildPng(const PngPicture& s) {
  std::vector<std::vector<uint8_t>> rows = s.rows;
  const size_t rowBytes = (size_t(s.width) * size_t(s.bitDepth) *
                               size_t(s.colorType == PNG_COLOR_TYPE_RGB         ? 3
                                      : s.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                      : s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                                 : 1) +
                           7) / 8;
  rows.resize(s.height);
  std::vector<png_bytep> pointers;
  for (auto& r : rows) {
    r.resize(rowBytes, 0);
    pointers.push_back(r.data());
  }
  std::vector<png_text> before = png_builder_detail::TextArray(s.texts);
  std::vector<png_text> after = png_builder_detail::TextArray(s.textsAfter);
  std::vector<uint8_t> out;
  if (!png_builder_detail::Write(s, &out, pointers.data(), before.data(), int(before.size()), after.data(),
                                 int(after.size())))
    out.clear();
  return out;
}

}  // namespace oxtest
