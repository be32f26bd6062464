// Builds JPEG files in memory for the JPEG reader tests with libjpeg's own
// compressor: any colour space, subsampling, progressive scans, restart
// markers, JFIF density, extra APPn/COM markers, abbreviated streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace oxtest {

struct JpegMarker {
  int code;  // JPEG_APP0 + n or JPEG_COM
  std::vector<uint8_t> data;
};

struct JpegSpec {
  int width = 16, height = 16;
  J_COLOR_SPACE in = JCS_RGB;       // samples given by `pixel`
  J_COLOR_SPACE coded = JCS_YCbCr;  // colour space in the file
  int components = 3;               // samples per pixel of `pixel`
  bool subsample420 = false;        // else 4:4:4 for colour
  bool progressive = false;
  int restartRows = 0;              // restart interval in MCU rows
  int quality = 95;
  bool jfif = true;
  int densityUnit = 0, xDensity = 1, yDensity = 1;
  std::vector<JpegMarker> markers;  // written right after the headers
  // Sample c of pixel (x, y).
  std::function<uint8_t(int x, int y, int c)> pixel = [](int x, int y, int c) {
    return uint8_t((x * 13 + y * 7 + c * 60) & 0xFF);
  };
};

inline std::vector<uint8_t> MemDestToVector(unsigned char* buf, unsigned long size) {
  std::vector<uint8_t> out(buf, buf + size);
  std::free(buf);
  return out;
}

inline void ConfigureCompressor(jpeg_compress_struct& c, const JpegSpec& s) {
  c.image_width = JDIMENSION(s.width);
  c.image_height = JDIMENSION(s.height);
  c.input_components = s.components;
  c.in_color_space = s.in;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, s.coded);
  jpeg_set_quality(&c, s.quality, TRUE);
  if (c.num_components >= 3 && s.coded == JCS_YCbCr) {
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = s.subsample420 ? 2 : 1;
    c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
    c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
  }
  if (s.progressive) jpeg_simple_progression(&c);
  c.restart_in_rows = s.restartRows;
  c.write_JFIF_header = s.jfif ? TRUE : FALSE;
  c.density_unit = UINT8(s.densityUnit);
  c.X_density = UINT16(s.xDensity);
  c.Y_density = UINT16(s.yDensity);
}

inline std::vector<uint8_t> EncodeJpeg(const JpegSpec& s) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  ConfigureCompressor(c, s);
  jpeg_start_compress(&c, TRUE);
  for (const JpegMarker& m : s.markers)
    jpeg_write_marker(&c, m.code, m.data.data(), unsigned(m.data.size()));
  std::vector<uint8_t> row(size_t(s.width) * size_t(s.components));
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < s.width; ++x)
      for (int k = 0; k < s.components; ++k) row[size_t(x * s.components + k)] = s.pixel(x, y, k);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return MemDestToVector(buf, size);
}

// An abbreviated pair as TIFF keeps it: the tables alone, and the image
// without them.
inline void EncodeAbbreviated(const JpegSpec& s, std::vector<uint8_t>& tables, std::vector<uint8_t>& image) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  ConfigureCompressor(c, s);
  jpeg_write_tables(&c);
  tables = MemDestToVector(buf, size);
  buf = nullptr;
  size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  jpeg_suppress_tables(&c, TRUE);
  c.write_JFIF_header = FALSE;
  jpeg_start_compress(&c, FALSE);
  std::vector<uint8_t> row(size_t(s.width) * size_t(s.components));
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < s.width; ++x)
      for (int k = 0; k < s.components; ++k) row[size_t(x * s.components + k)] = s.pixel(x, y, k);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  image = MemDestToVector(buf, size);
}

inline std::vector<uint8_t> Bytes(const char* text, size_t n) { return std::vector<uint8_t>(text, text + n); }

}  // namespace oxtest
