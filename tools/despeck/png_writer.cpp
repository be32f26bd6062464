#include "despeck/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "despeck/output_buffer.h"
#include "despeck/row_layout.h"

namespace oxtool {

using namespace ox;

namespace {

using L = SampleLayout;

// What libpng's callbacks need; plain data, because libpng leaves its
// functions with longjmp and nothing with a destructor may be jumped over.
struct PngContext {
  TOXStream* Stream;
  int WriteErrno;
  bool WriteFailed;
  char Message[256];
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(ctx->Message, sizeof ctx->Message, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  errno = 0;
  if (ctx->Stream->Write(data, int64_t(length)) != int64_t(length)) {
    ctx->WriteFailed = true;
    ctx->WriteErrno = errno;
    png_error(png, "write failed");
  }
}

void OnPngFlush(png_structp) {}

struct PngHeader {
  int BitDepth;
  int ColorType;
};

PngHeader HeaderFor(L layout) {
  switch (layout) {
    case L::Bilevel: return {1, PNG_COLOR_TYPE_GRAY};
    case L::Grey8: return {8, PNG_COLOR_TYPE_GRAY};
    case L::Grey16: return {16, PNG_COLOR_TYPE_GRAY};
    case L::Rgb8: return {8, PNG_COLOR_TYPE_RGB};
    case L::Rgb16: return {16, PNG_COLOR_TYPE_RGB};
    case L::Rgba8: return {8, PNG_COLOR_TYPE_RGB_ALPHA};
  }
  return {8, PNG_COLOR_TYPE_RGB};
}

// The part of the work that libpng may leave with longjmp: only plain
// locals here. Answers false when libpng reported an error.
bool EncodeRows(png_structp png, png_infop info, PreparedImage& img, uint8_t* row, const PngWriteOptions& options) {
  if (setjmp(png_jmpbuf(png))) return false;
  const PngHeader h = HeaderFor(img.Layout());
  png_set_IHDR(png, info, png_uint_32(img.Width()), png_uint_32(img.Height()), h.BitDepth, h.ColorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (options.DpiX >= 1 && options.DpiY >= 1) {
    // PNG counts pixels per metre.
    png_set_pHYs(png, info, png_uint_32(std::lround(options.DpiX / 0.0254)),
                 png_uint_32(std::lround(options.DpiY / 0.0254)), PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  int lastPercent = -1;
  for (int32_t y = 0; y < img.Height(); ++y) {
    // An exception from FillRow or the progress callback leaves through
    // our own frames only, never through libpng's.
    img.FillRow(y, row);
    png_write_row(png, row);
    if (options.Progress) {
      const int percent = int(int64_t(y + 1) * 100 / img.Height());
      if (percent != lastPercent) options.Progress(lastPercent = percent);
    }
  }
  png_write_end(png, info);
  return true;
}

// Frees libpng's structures on every path out of WritePng.
struct PngWriteGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~PngWriteGuard() { png_destroy_write_struct(&Png, Info ? &Info : nullptr); }
};

}  // namespace

void WritePng(TOXBitmap& bitmap, TOXStream& stream, const std::string& FileName, const PngWriteOptions& options) {
  PreparedImage img(bitmap, {L::Bilevel, L::Grey8, L::Grey16, L::Rgb8, L::Rgb16, L::Rgba8}, L::Rgb8);
  if (img.Width() > int32_t(PNG_UINT_31_MAX) || img.Height() > int32_t(PNG_UINT_31_MAX))
    throw std::runtime_error("the image is too large for PNG");
  std::vector<uint8_t> row(size_t(img.RowBytes()));

  PngContext ctx{};
  ctx.Stream = &stream;
  PngWriteGuard guard;
  guard.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnPngError, OnPngWarning);
  if (!guard.Png) throw std::bad_alloc();
  guard.Info = png_create_info_struct(guard.Png);
  if (!guard.Info) throw std::bad_alloc();
  png_set_write_fn(guard.Png, &ctx, OnPngWrite, OnPngFlush);
  // Large images: fewer, larger IDAT chunks and write calls.
  png_set_compression_buffer_size(guard.Png, 1 << 17);
  if (!EncodeRows(guard.Png, guard.Info, img, row.data(), options)) {
    if (ctx.WriteFailed) throw std::runtime_error(WriteErrorText(FileName, ctx.WriteErrno));
    throw std::runtime_error("cannot write \"" + FileName + "\" as PNG: " + ctx.Message);
  }
}

}  // namespace oxtool
