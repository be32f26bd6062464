// Reference decodes for the corpus tests: loads a PNG (with libpng) into a
// plain RGBA buffer, turns a TOXBitmap into the same shape, and compares the
// two the way the corpus README asks (common mode, missing alpha = opaque,
// colour under pixels transparent in both ignored). Header-only; a test
// target using it links PNG::PNG.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace oxtest {

struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  bool hasColor = false;  // not grey
  bool hasAlpha = false;
  std::vector<uint8_t> pixels;  // r, g, b, a per pixel, rows top first

  const uint8_t* At(int32_t x, int32_t y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

// Loads a PNG of any colour type and depth as 8-bit RGBA (grey and bilevel
// expanded, 16-bit samples cut to their high byte). False with a message in
// `error` when the file cannot be decoded.
inline bool LoadPngRgba(const std::string& path, RgbaImage& out, std::string* error = nullptr) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    if (error) *error = img.message;
    return false;
  }
  out.width = int32_t(img.width);
  out.height = int32_t(img.height);
  out.hasColor = (img.format & PNG_FORMAT_FLAG_COLOR) != 0;
  out.hasAlpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  out.pixels.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
    if (error) *error = img.message;
    png_image_free(&img);
    return false;
  }
  return true;
}

// Our bitmap as RGBA: ox1g as 0/255 grey, palette formats through their
// palette, 16-bit samples by their high byte; the alpha channel when there
// is one, otherwise opaque.
inline RgbaImage BitmapToRgba(ox::TOXBitmap& bmp) {
  RgbaImage out;
  out.width = bmp.Width();
  out.height = bmp.Height();
  const ox::TOXPixelFormat f = bmp.PixelFormat();
  out.hasColor = !(f == ox::ox1g || f == ox::ox8g || f == ox::ox16g || f == ox::ox32f);
  out.hasAlpha = bmp.HasAlphaChannel();
  out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 255);
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      uint8_t* p = out.pixels.data() + (size_t(y) * size_t(out.width) + size_t(x)) * 4;
      uint8_t r = 0, g = 0, b = 0;
      switch (f) {
        case ox::ox1g: r = g = b = bmp.Pixels_ox1g(x, y) ? 255 : 0; break;
        case ox::ox8g: r = g = b = bmp.Pixels_ox8(x, y); break;
        case ox::ox16g: r = g = b = uint8_t(bmp.Pixels_ox16g(x, y) >> 8); break;
        case ox::ox8p: {
          const ox::TRGB c = bmp.Palette(bmp.Pixels_ox8(x, y));
          r = c.r; g = c.g; b = c.b;
          break;
        }
        case ox::ox24RGB: {
          const ox::TRGB c = bmp.Pixels_ox24RGB(x, y);
          r = c.r; g = c.g; b = c.b;
          break;
        }
        case ox::ox32RGB: {
          const ox::TRGBA c = bmp.Pixels_ox32RGB(x, y);
          r = c.r; g = c.g; b = c.b;
          break;
        }
        case ox::ox48RGB: {
          const ox::TRGB48 c = bmp.Pixels_ox48RGB(x, y);
          r = uint8_t(c.r >> 8); g = uint8_t(c.g >> 8); b = uint8_t(c.b >> 8);
          break;
        }
        default: break;
      }
      p[0] = r;
      p[1] = g;
      p[2] = b;
    }
    if (out.hasAlpha) {
      ox::TOXBitmap* a = bmp.AlphaChannel();
      for (int32_t x = 0; x < out.width && x < a->Width() && y < a->Height(); ++x)
        out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + 3] = a->Pixels_ox8(x, y);
    }
  }
  return out;
}

struct CompareOptions {
  // Compare colour only: for decodes where our documented behaviour drops
  // an alpha the reference keeps (or the other way round).
  bool colorOnly = false;
};

struct CompareResult {
  bool sameSize = false;
  double meanAbsDiff = 0;  // over every compared channel value
  int maxAbsDiff = 0;
  int64_t differingPixels = 0;
  int32_t firstX = -1, firstY = -1;  // first differing pixel

  std::string Describe() const {
    std::ostringstream s;
    if (!sameSize) return "sizes differ";
    s << "mean abs diff " << meanAbsDiff << ", max " << maxAbsDiff << ", " << differingPixels
      << " pixels differ";
    if (firstX >= 0) s << ", first at (" << firstX << ", " << firstY << ")";
    return s.str();
  }
};

// Brings both images to a common mode (RGBA when either has alpha and
// colorOnly is off, else RGB when either has colour, else grey) and compares
// them channel by channel. Colour is not compared where both are fully
// transparent.
inline CompareResult CompareRgba(const RgbaImage& ours, const RgbaImage& ref, CompareOptions opt = {}) {
  CompareResult r;
  r.sameSize = ours.width == ref.width && ours.height == ref.height;
  if (!r.sameSize) return r;
  const bool alpha = !opt.colorOnly && (ours.hasAlpha || ref.hasAlpha);
  const bool color = ours.hasColor || ref.hasColor;
  int64_t sum = 0, count = 0;
  for (int32_t y = 0; y < ours.height; ++y) {
    for (int32_t x = 0; x < ours.width; ++x) {
      const uint8_t* a = ours.At(x, y);
      const uint8_t* b = ref.At(x, y);
      int diffs[4] = {0, 0, 0, 0};
      int n = 0;
      const bool bothTransparent = alpha && a[3] == 0 && b[3] == 0;
      if (!bothTransparent) {
        if (color) {
          for (int c = 0; c < 3; ++c) diffs[n++] = std::abs(int(a[c]) - int(b[c]));
        } else {
          // Grey: the reference's and ours are r = g = b; compare one.
          diffs[n++] = std::abs(int(a[0]) - int(b[0]));
        }
      }
      if (alpha) diffs[n++] = std::abs(int(a[3]) - int(b[3]));
      bool differs = false;
      for (int i = 0; i < n; ++i) {
        sum += diffs[i];
        if (diffs[i] > r.maxAbsDiff) r.maxAbsDiff = diffs[i];
        if (diffs[i]) differs = true;
      }
      count += n;
      if (differs) {
        if (r.differingPixels == 0) {
          r.firstX = x;
          r.firstY = y;
        }
        ++r.differingPixels;
      }
    }
  }
  r.meanAbsDiff = count ? double(sum) / double(count) : 0;
  return r;
}

}  // namespace oxtest
