#include "formats/png/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>

#include "formats/common/page_rows.h"
#include "image/exceptions.h"
#include "io/atomic_file.h"
#include "io/builtin_writers.h"

namespace ox {

namespace {

// What libpng's callbacks need; plain data, because libpng leaves its
// functions with longjmp and nothing with a destructor may be jumped over.
struct TPNGWriteContext {
  TOXStream* Stream;
  int WriteErrno;
  bool WriteFailed;
  char Message[256];
};

void OnPNGError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<TPNGWriteContext*>(png_get_error_ptr(png));
  std::snprintf(ctx->Message, sizeof ctx->Message, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}

void OnPNGWarning(png_structp, png_const_charp) {}

void OnPNGWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* ctx = static_cast<TPNGWriteContext*>(png_get_io_ptr(png));
  errno = 0;
  if (ctx->Stream->Write(data, int64_t(length)) != int64_t(length)) {
    ctx->WriteFailed = true;
    ctx->WriteErrno = errno;
    png_error(png, "write failed");
  }
}

void OnPNGFlush(png_structp) {}

struct TPNGHeader {
  int BitDepth;
  int ColorType;
};

TPNGHeader HeaderFor(TOXRowLayout layout) {
  switch (layout) {
    case oxrlBilevel: return {1, PNG_COLOR_TYPE_GRAY};
    case oxrlPalette8: return {8, PNG_COLOR_TYPE_PALETTE};
    case oxrlGrey8: return {8, PNG_COLOR_TYPE_GRAY};
    case oxrlGrey16: return {16, PNG_COLOR_TYPE_GRAY};
    case oxrlGreyAlpha8: return {8, PNG_COLOR_TYPE_GRAY_ALPHA};
    case oxrlGreyAlpha16: return {16, PNG_COLOR_TYPE_GRAY_ALPHA};
    case oxrlRgb16: return {16, PNG_COLOR_TYPE_RGB};
    case oxrlRgba8: return {8, PNG_COLOR_TYPE_RGB_ALPHA};
    case oxrlRgba16: return {16, PNG_COLOR_TYPE_RGB_ALPHA};
    default: return {8, PNG_COLOR_TYPE_RGB};
  }
}

// A palette page: the palette to write (at least as many entries as the
// largest index used, so that no index points outside it) and the bit
// depth that holds them.
struct TPNGPalette {
  std::vector<png_color> Colors;
  int BitDepth = 8;
};

TPNGPalette PaletteFor(TOXPageRows& rows, TProgressRec& Progress) {
  TOXBitmap& page = rows.Source();
  const int used = PaletteEntriesNeeded(rows, Progress);
  TPNGPalette p;
  p.Colors.resize(size_t(used));
  for (int i = 0; i < used; ++i) {
    const TRGB c = i < page.PaletteLength() ? page.Palette(i) : TRGB{0, 0, 0};
    p.Colors[size_t(i)] = png_color{c.r, c.g, c.b};
  }
  p.BitDepth = used <= 2 ? 1 : used <= 4 ? 2 : used <= 16 ? 4 : 8;
  return p;
}

// Packs one index a byte into BitDepth bits, leftmost pixel in the top bits.
void PackIndexes(uint8_t* row, int32_t width, int bitDepth) {
  if (bitDepth == 8) return;
  const int perByte = 8 / bitDepth;
  for (int32_t x = 0; x < width; x += perByte) {
    uint8_t b = 0;
    for (int k = 0; k < perByte; ++k) {
      const uint8_t v = x + k < width ? row[x + k] : 0;
      b = uint8_t(b | (v << (8 - bitDepth * (k + 1))));
    }
    row[x / perByte] = b;
  }
}

struct TPNGJob {
  TOXPageRows* Rows;
  TIOParams* Params;
  TProgressRec* Progress;
  TPNGPalette* Palette;
  uint8_t* Row;
};

// The part of the work that libpng may leave with longjmp: only plain
// locals here. Answers false when libpng reported an error; exceptions
// from our own code (progress, abort) leave through our frames only,
// never through libpng's.
bool EncodeRows(png_structp png, png_infop info, const TPNGJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  TOXPageRows& rows = *job.Rows;
  TPNGHeader h = HeaderFor(rows.Layout());
  if (job.Palette) h.BitDepth = job.Palette->BitDepth;
  png_set_IHDR(png, info, png_uint_32(rows.Width()), png_uint_32(rows.Height()), h.BitDepth, h.ColorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.Palette) png_set_PLTE(png, info, job.Palette->Colors.data(), int(job.Palette->Colors.size()));
  const int32_t dpiX = job.Params->DpiX(), dpiY = job.Params->DpiY();
  if (dpiX >= 1 && dpiY >= 1) {
    // PNG counts pixels per metre.
    png_set_pHYs(png, info, png_uint_32(std::lround(dpiX / 0.0254)), png_uint_32(std::lround(dpiY / 0.0254)),
                 PNG_RESOLUTION_METER);
  }
  png_set_compression_level(png, std::clamp<int>(job.Params->PNG_Compression, 0, 9));
  png_write_info(png, info);
  for (int32_t y = 0; y < rows.Height(); ++y) {
    rows.FillRow(y, job.Row);
    if (job.Palette) PackIndexes(job.Row, rows.Width(), job.Palette->BitDepth);
    png_write_row(png, job.Row);
    WriterRowDone(*job.Progress, 0, 1, y, rows.Height());
  }
  png_write_end(png, info);
  return true;
}

// Frees libpng's structures on every path out of the writer.
struct TPNGWriteGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPNGWriteGuard() { png_destroy_write_struct(&Png, Info ? &Info : nullptr); }
};

}  // namespace

void PNGWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                    TProgressRec& Progress) {
  if (Pages.empty() || !Pages.front()) throw EOXWriteError("there is no image to save");
  TOXPageRows rows(*Pages.front(),
                   {oxrlBilevel, oxrlPalette8, oxrlGrey8, oxrlGrey16, oxrlGreyAlpha8, oxrlGreyAlpha16, oxrlRgb8,
                    oxrlRgb16, oxrlRgba8, oxrlRgba16},
                   oxrlRgb8);
  if (rows.Width() > int32_t(PNG_UINT_31_MAX) || rows.Height() > int32_t(PNG_UINT_31_MAX))
    throw EOXWriteError("the image is too large for PNG");
  TPNGPalette palette;
  const bool isPalette = rows.Layout() == oxrlPalette8;
  if (isPalette) palette = PaletteFor(rows, Progress);
  std::vector<uint8_t> row(size_t(rows.RowBytes()));

  TPNGWriteContext ctx{};
  ctx.Stream = &Stream;
  TPNGWriteGuard guard;
  guard.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnPNGError, OnPNGWarning);
  if (!guard.Png) throw std::bad_alloc();
  guard.Info = png_create_info_struct(guard.Png);
  if (!guard.Info) throw std::bad_alloc();
  png_set_write_fn(guard.Png, &ctx, OnPNGWrite, OnPNGFlush);
  // Large images: fewer, larger IDAT chunks and write calls.
  png_set_compression_buffer_size(guard.Png, 1 << 17);
  const TPNGJob job{&rows, &IOParams, &Progress, isPalette ? &palette : nullptr, row.data()};
  if (!EncodeRows(guard.Png, guard.Info, job)) {
    if (ctx.WriteFailed) throw EOXWriteError(WriteFailureText(ctx.WriteErrno));
    throw EOXWriteError(std::string("PNG encoding failed: ") + ctx.Message);
  }
}

}  // namespace ox
