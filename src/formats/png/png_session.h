// The thin layer between the PNG reader and libpng. libpng reports errors
// by longjmp; every function here that calls into libpng sets its own
// setjmp point first and answers false when libpng raised an error, so that
// a longjmp only ever crosses libpng's frames and our plain callbacks, and
// never a C++ frame that owns something. Buffers handed in are owned by the
// caller and must outlive the call.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>

#include "formats/png/png_layout.h"
#include "image/stream.h"

namespace ox {

struct TPNGHeader {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int BitDepth = 0;
  int ColorType = 0;
  int Interlace = 0;
  int Compression = 0;
  int Filter = 0;
};

// Plain data libpng hands back; the pointers live as long as the session.
struct TPNGChunks {
  png_textp Text = nullptr;
  int TextCount = 0;
  bool HasBackground = false;
  png_color_16 Background{};
  uint32_t PixelsPerMeterX = 0;  // 0 when unknown or not in metres
  uint32_t PixelsPerMeterY = 0;
  png_colorp Palette = nullptr;
  int PaletteCount = 0;
};

struct TPNGTransparency {
  png_bytep Alpha = nullptr;  // palette images: one value per index
  int Count = 0;
};

// Limits that keep a hostile file from making libpng allocate without bound.
// The image's sides are held against the load's limits by the reader, right
// after the header and before libpng sizes a row buffer.
constexpr uint32_t kPNGMaxAncillaryChunks = 1000;
constexpr size_t kPNGMaxChunkBytes = 8u << 20;

// libpng's read and info structures for one image, read from a stream.
// Destroyed by the destructor on every path.
class TPNGSession {
 public:
  TPNGSession() = default;
  ~TPNGSession();
  TPNGSession(const TPNGSession&) = delete;
  TPNGSession& operator=(const TPNGSession&) = delete;

  // Creates the structures with our read, error and warning callbacks. The
  // error callback sets *ErrorFlag (may be null) before unwinding.
  bool Create(TOXStream& Stream, bool* ErrorFlag);
  // Reads the chunks up to the image data and the header.
  bool ReadInfo(TPNGHeader& Header);
  // The text, background, resolution and palette chunks seen so far.
  bool GetChunks(TPNGChunks& Chunks);
  // Requests the layout's transformations and the interlace handling, and
  // updates the info. Passes: the number of interlace passes; Channels and
  // RowBytes describe the rows libpng will now deliver.
  bool ApplyLayout(const TPNGLayout& Layout, int& Passes, int& Channels, size_t& RowBytes);
  // Reads the next row (of the current pass) into Row, which must hold
  // RowBytes; with interlacing, only this pass's pixels are written.
  bool ReadRow(uint8_t* Row);
  // Reads the chunks after the image data.
  bool ReadEnd();
  bool GetTransparency(TPNGTransparency& Transparency);

 private:
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
};

}  // namespace ox
