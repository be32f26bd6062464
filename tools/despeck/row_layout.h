// The sample layouts the writers produce, and the rows of a bitmap in them.
// Every writer states which layouts its format can hold; the bitmap is
// converted (on a copy) only when its own layout is not among them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "image/bitmap.h"

namespace oxtool {

enum class SampleLayout : uint8_t {
  Bilevel,  // packed bits, leftmost pixel in the top bit, 1 = white
  Grey8,
  Grey16,   // big-endian samples
  Rgb8,     // red, green, blue
  Rgb16,    // big-endian red, green, blue
  Rgba8,    // red, green, blue, alpha (255 opaque)
};

// Bytes of one row of `width` pixels.
int64_t RowBytes(SampleLayout layout, int32_t width);

// A bitmap made ready for writing: the source (or a converted copy) and its
// alpha channel when the layout carries one.
class PreparedImage {
 public:
  // Allowed: the layouts the format can hold. Fallback: the one to convert
  // to when the bitmap's own layout is not allowed (it must be allowed).
  // Alpha is written only when Rgba8 is allowed. Raises std::runtime_error
  // when the bitmap is empty or cannot be converted.
  PreparedImage(ox::TOXBitmap& bitmap, std::initializer_list<SampleLayout> allowed, SampleLayout fallback);

  SampleLayout Layout() const { return fLayout; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int64_t RowBytes() const { return oxtool::RowBytes(fLayout, fWidth); }
  // Fills dst (RowBytes() bytes) with row y, top row 0. Padding bits of a
  // bilevel row are 0.
  void FillRow(int32_t y, uint8_t* dst);

 private:
  ox::TOXBitmap* fSource;
  std::unique_ptr<ox::TOXBitmap> fConverted;
  ox::TOXBitmap* fAlpha = nullptr;
  SampleLayout fLayout;
  int32_t fWidth;
  int32_t fHeight;
  std::vector<uint8_t> fAlphaRow;
};

}  // namespace oxtool
