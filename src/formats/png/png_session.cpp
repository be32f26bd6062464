#include "formats/png/png_session.h"

#include <csetjmp>
#include <cstring>

namespace ox {

namespace {

// libpng's read callback: exactly `length` bytes or a libpng error. The
// stream is C++ and may throw; the exception is caught here and turned into
// the error after the handler has ended, so no exception and no longjmp
// ever meet.
void ReadCallback(png_structp png, png_bytep data, size_t length) {
  auto* stream = static_cast<TOXStream*>(png_get_io_ptr(png));
  size_t got = 0;
  bool failed = false;
  try {
    while (got < length) {
      const int64_t n = stream->Read(data + got, int64_t(length - got));
      if (n <= 0) break;
      got += size_t(n);
    }
  } catch (...) {
    failed = true;
  }
  if (failed) png_error(png, "stream read failed");
  if (got < length) png_error(png, "unexpected end of data");
}

// libpng allocates some chunks whole, from the length the file claims,
// before it reads them. Chunks this reader never looks at are skipped
// unread; the text chunks it keeps are skipped too when one of them claims
// more bytes than the stream still holds.
const png_byte kUnusedChunks[] = "cHRM\0gAMA\0iCCP\0sBIT\0sRGB\0hIST\0sPLT\0tIME\0pCAL\0sCAL\0oFFs\0eXIf\0sTER\0";
constexpr int kUnusedChunkCount = 13;
const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt\0";
constexpr int kTextChunkCount = 3;

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Walks the chunk headers after the signature (the stream is left where it
// was): does a text chunk claim more than the rest of the stream?
bool TextChunkOverruns(TOXStream& Stream) {
  const int64_t start = Stream.Position(), size = Stream.Size();
  bool overruns = false;
  int64_t at = start + 8;
  for (int chunks = 0; chunks < 100000 && at <= size - 12; ++chunks) {
    uint8_t head[8];
    if (Stream.Seek(at, soBeginning) != at || Stream.Read(head, 8) != 8) break;
    const int64_t length = BigEndian32(head);
    const bool text = std::memcmp(head + 4, "tEXt", 4) == 0 || std::memcmp(head + 4, "zTXt", 4) == 0 ||
                      std::memcmp(head + 4, "iTXt", 4) == 0;
    if (length > size - at - 12) {
      overruns = text;
      break;
    }
    if (std::memcmp(head + 4, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  Stream.Seek(start, soBeginning);
  return overruns;
}

// Every libpng error ends the read: mark it and unwind to the setjmp point
// of the running session call. Returning would make libpng print the
// message and unwind anyway.
void ErrorCallback(png_structp png, png_const_charp /*message*/) {
  if (auto* flag = static_cast<bool*>(png_get_error_ptr(png))) *flag = true;
  png_longjmp(png, 1);
}

// Warnings (and benign errors, which libpng turns into warnings while
// reading) change nothing.
void WarningCallback(png_structp /*png*/, png_const_charp /*message*/) {}

}  // namespace

// Each call below sets its setjmp point before calling libpng and reads no
// local variable after a longjmp, so no value can be clobbered.

TPNGSession::~TPNGSession() {
  if (fPng) png_destroy_read_struct(&fPng, fInfo ? &fInfo : nullptr, nullptr);
}

bool TPNGSession::Create(TOXStream& Stream, bool* ErrorFlag) {
  const bool textOverruns = TextChunkOverruns(Stream);
  // Errors inside creation are handled by libpng itself (it answers null).
  fPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, ErrorFlag, ErrorCallback, WarningCallback);
  if (!fPng) return false;
  fInfo = png_create_info_struct(fPng);
  if (!fInfo) return false;
  if (setjmp(png_jmpbuf(fPng))) return false;
  png_set_read_fn(fPng, &Stream, ReadCallback);
  png_set_user_limits(fPng, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_cache_max(fPng, kPNGMaxAncillaryChunks);
  png_set_chunk_malloc_max(fPng, kPNGMaxChunkBytes);
  png_set_keep_unknown_chunks(fPng, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, kUnusedChunkCount);
  if (textOverruns) png_set_keep_unknown_chunks(fPng, PNG_HANDLE_CHUNK_NEVER, kTextChunks, kTextChunkCount);
  return true;
}

bool TPNGSession::ReadInfo(TPNGHeader& Header) {
  if (setjmp(png_jmpbuf(fPng))) return false;
  png_read_info(fPng, fInfo);
  png_uint_32 w = 0, h = 0;
  png_get_IHDR(fPng, fInfo, &w, &h, &Header.BitDepth, &Header.ColorType, &Header.Interlace, &Header.Compression,
               &Header.Filter);
  Header.Width = w;
  Header.Height = h;
  return true;
}

bool TPNGSession::GetChunks(TPNGChunks& Chunks) {
  if (setjmp(png_jmpbuf(fPng))) return false;
  if (!png_get_text(fPng, fInfo, &Chunks.Text, &Chunks.TextCount)) {
    Chunks.Text = nullptr;
    Chunks.TextCount = 0;
  }
  png_color_16p bg = nullptr;
  Chunks.HasBackground = png_get_bKGD(fPng, fInfo, &bg) != 0 && bg;
  if (Chunks.HasBackground) Chunks.Background = *bg;
  Chunks.PixelsPerMeterX = png_get_x_pixels_per_meter(fPng, fInfo);
  Chunks.PixelsPerMeterY = png_get_y_pixels_per_meter(fPng, fInfo);
  if (!png_get_PLTE(fPng, fInfo, &Chunks.Palette, &Chunks.PaletteCount)) {
    Chunks.Palette = nullptr;
    Chunks.PaletteCount = 0;
  }
  return true;
}

bool TPNGSession::ApplyLayout(const TPNGLayout& Layout, int& Passes, int& Channels, size_t& RowBytes) {
  if (setjmp(png_jmpbuf(fPng))) return false;
  if (Layout.PaletteToRGB) png_set_palette_to_rgb(fPng);
  if (Layout.GrayTo8) png_set_expand_gray_1_2_4_to_8(fPng);
  if (Layout.Strip16) png_set_strip_16(fPng);
  if (Layout.Packing) png_set_packing(fPng);
  if (Layout.GrayToRGB) png_set_gray_to_rgb(fPng);
  if (Layout.BGR) png_set_bgr(fPng);
  if (Layout.Swap16) png_set_swap(fPng);
  if (Layout.TRNSToAlpha) png_set_tRNS_to_alpha(fPng);
  Passes = png_set_interlace_handling(fPng);
  png_read_update_info(fPng, fInfo);
  Channels = png_get_channels(fPng, fInfo);
  RowBytes = png_get_rowbytes(fPng, fInfo);
  return true;
}

bool TPNGSession::ReadRow(uint8_t* Row) {
  if (setjmp(png_jmpbuf(fPng))) return false;
  png_read_row(fPng, Row, nullptr);
  return true;
}

bool TPNGSession::ReadEnd() {
  if (setjmp(png_jmpbuf(fPng))) return false;
  png_read_end(fPng, nullptr);
  return true;
}

bool TPNGSession::GetTransparency(TPNGTransparency& Transparency) {
  if (setjmp(png_jmpbuf(fPng))) return false;
  png_color_16p values = nullptr;
  if (!png_get_tRNS(fPng, fInfo, &Transparency.Alpha, &Transparency.Count, &values)) {
    Transparency.Alpha = nullptr;
    Transparency.Count = 0;
  }
  return true;
}

}  // namespace ox
