/*
 * Decodes PNG bytes from memory with libpng. DecodePng builds a reader whose read callback and
 * error handler share one Source, and Decode fills DecodedPng with the header values, a pHYs in
 * metres, the palette and the rows as stored. A libpng error longjmps back into Decode, which
 * returns false, and the handler's message lands in Error.
 */
#include "support/png_decode.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace oxtest {

namespace {

// Reached through both the io pointer and the error pointer, which are both &src; Error starts
// zeroed, so it stays empty when nothing fails.
struct Source {
  const std::vector<uint8_t>* Bytes;
  size_t Pos;
  char Error[200];
};

void ReadData(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // png_error goes to OnError, which jumps away, so the memcpy never runs past the end.
  if (s->Pos + n > s->Bytes->size()) png_error(png, "read past the end of the data");
  std::memcpy(out, s->Bytes->data() + s->Pos, n);
  s->Pos += n;
}

void OnError(png_structp png, png_const_charp msg) {
  auto* s = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(s->Error, sizeof s->Error, "%s", msg);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Plain locals only between setjmp and the calls that may jump.
bool Decode(png_structp png, png_infop info, DecodedPng& d) {
  // Nonzero only after OnError jumps; d may already hold some fields then.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  d.Width = png_get_image_width(png, info);
  d.Height = png_get_image_height(png, info);
  d.BitDepth = png_get_bit_depth(png, info);
  d.ColorType = png_get_color_type(png, info);
  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  // A pHYs in any other unit leaves HasPhys false.
  if (png_get_pHYs(png, info, &rx, &ry, &unit) && unit == PNG_RESOLUTION_METER) {
    d.HasPhys = true;
    d.PhysX = rx;
    d.PhysY = ry;
  }
  png_colorp plte = nullptr;
  int plteCount = 0;
  if (png_get_PLTE(png, info, &plte, &plteCount))
    for (int i = 0; i < plteCount; ++i) d.Palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  const size_t rowBytes = png_get_rowbytes(png, info);
  d.Rows.assign(d.Height, std::vector<uint8_t>(rowBytes));
  for (uint32_t y = 0; y < d.Height; ++y) png_read_row(png, d.Rows[y].data(), nullptr);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

DecodedPng DecodePng(const std::vector<uint8_t>& bytes) {
  DecodedPng d;
  Source src{&bytes, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png && info) {
    png_set_read_fn(png, &src, ReadData);
    d.Ok = Decode(png, info, d);
    d.Error = src.Error;
  } else {
    d.Error = "cannot create the libpng reader";
  }
  // Partly created readers are freed too; a null png is passed as a null pointer.
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  return d;
}

}  // namespace oxtest
