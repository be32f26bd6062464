// Small files whose headers claim huge images, built in code: a few hundred
// bytes that say 100000 x 100000 pixels (the formats' own maxima where
// they are smaller). Each is otherwise well formed, so that only the claim
// against the data can stop it.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_test_encoder.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "support/bmp_builder.h"
#include "support/pnm_builder.h"
#include "support/tga_builder.h"

namespace oxtest {

inline void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

inline void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// An RGB PNG of Width x Height whose image data is RawBytes of zeros,
// deflated (far too few for the claim; libpng reads them without complaint).
inline std::vector<uint8_t> PngBomb(uint32_t width, uint32_t height, size_t rawBytes = 4096) {
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  PngChunk(out, "IHDR", ihdr);
  PngChunk(out, "IDAT", Deflate(std::vector<uint8_t>(rawBytes, 0)));
  PngChunk(out, "IEND", {});
  return out;
}

// A Group 4 bilevel page of Width x Height in one strip of Bytes bytes of
// all-V0 codes (every row blank, a bit each).
inline std::vector<uint8_t> FaxBomb(uint32_t width, uint32_t height, size_t bytes = 256) {
  TiffPage page;
  page.Tags = [=](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 0, 4, height); };
  page.Blocks = {std::vector<uint8_t>(bytes, 0xFF)};
  return BuildTiffFile({page});
}

// An 8-bit RLE BMP of Width x Height with a few runs and no end.
inline std::vector<uint8_t> BmpRleBomb(int32_t width, int32_t height) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bitCount = 8;
  s.compression = 1;
  s.palette.assign(256, ox::TRGB{10, 20, 30});
  Rle rle;
  for (int i = 0; i < 64; ++i) rle.Run(255, uint8_t(i));
  s.pixels = rle.bytes;
  return BuildBmp(s);
}

// A run-length true-colour TGA of the format's largest size.
inline std::vector<uint8_t> TgaRleBomb() {
  TgaFile f;
  f.imageType = 10;
  f.width = 65535;
  f.height = 65535;
  f.depth = 24;
  for (int i = 0; i < 64; ++i) f.pixels.insert(f.pixels.end(), {0xFF, uint8_t(i), 0, 0});
  return f.Build();
}

// A small baseline JPEG whose frame header then claims Width x Height.
inline std::vector<uint8_t> JpegBomb(uint16_t width, uint16_t height) {
  JpegSpec picture;
  std::vector<uint8_t> file = EncodeJpeg(picture);
  for (size_t i = 2; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC1 || file[i + 1] == 0xC2)) {
      file[i + 5] = uint8_t(height >> 8);
      file[i + 6] = uint8_t(height);
      file[i + 7] = uint8_t(width >> 8);
      file[i + 8] = uint8_t(width);
      break;
    }
  }
  return file;
}

inline std::vector<uint8_t> PnmBomb(int64_t width, int64_t height) {
  return PnmRaw(6, width, height, 255, std::vector<uint8_t>(300, 0x80));
}

inline std::vector<uint8_t> WbmpBomb(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out{0, 0};
  const std::vector<uint8_t> w = WbmpInt(width), h = WbmpInt(height);
  out.insert(out.end(), w.begin(), w.end());
  out.insert(out.end(), h.begin(), h.end());
  out.resize(out.size() + 300, 0xFF);
  return out;
}

}  // namespace oxtest
