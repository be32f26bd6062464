/*
 * Puts a bitmap's rows into the byte layouts the writers emit. PreparedImage takes the bitmap's
 * natural layout and uses the fallback when the writer does not allow that layout. If needed, it
 * converts a private copy to the matching source pixel format, and for Rgba8 it checks the alpha
 * channel. FillRow then reads one scan line from that source and rewrites it. Bits are copied and
 * masked, 16-bit samples are made big-endian, the three colour bytes are reversed into red, green,
 * blue order, and alpha is interleaved.
 */
#include "despeck/row_layout.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "image/conversion.h"

namespace oxtool {

using namespace ox;

namespace {

// The layout a bitmap has without any conversion.
SampleLayout NaturalLayout(TOXBitmap& bitmap, bool alphaWanted) {
  // Alpha counts only when the writer allows Rgba8; otherwise a bitmap is judged by its colour
  // format alone.
  if (alphaWanted && bitmap.HasAlphaChannel()) return SampleLayout::Rgba8;
  switch (bitmap.PixelFormat()) {
    case ox1g: return SampleLayout::Bilevel;
    case ox8g: return SampleLayout::Grey8;
    case ox16g: return SampleLayout::Grey16;
    case ox48RGB: return SampleLayout::Rgb16;
    // Every other pixel format is written as 8-bit RGB after conversion.
    default: return SampleLayout::Rgb8;
  }
}

// The pixel format whose rows FillRow reads for a layout.
TOXPixelFormat SourceFormat(SampleLayout layout) {
  switch (layout) {
    case SampleLayout::Bilevel: return ox1g;
    case SampleLayout::Grey8: return ox8g;
    case SampleLayout::Grey16: return ox16g;
    case SampleLayout::Rgb16: return ox48RGB;
    case SampleLayout::Rgb8:
    // Rgba8 reads its colour from the 24-bit format and its alpha from the separate channel.
    case SampleLayout::Rgba8: return ox24RGB;
  }
  return ox24RGB;
}

inline void PutBigEndian16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v & 0xFF);
}

}  // namespace

int64_t RowBytes(SampleLayout layout, int32_t width) {
  // Widened to 64 bits so that products such as width times 6 cannot overflow.
  const int64_t w = width;
  switch (layout) {
    // Bits rounded up to whole bytes, e.g. width 10 gives 2 bytes.
    case SampleLayout::Bilevel: return (w + 7) / 8;
    case SampleLayout::Grey8: return w;
    case SampleLayout::Grey16: return w * 2;
    case SampleLayout::Rgb8: return w * 3;
    case SampleLayout::Rgb16: return w * 6;
    case SampleLayout::Rgba8: return w * 4;
  }
  return 0;
}

PreparedImage::PreparedImage(TOXBitmap& bitmap, std::initializer_list<SampleLayout> allowed,
                             SampleLayout fallback)
    : fSource(&bitmap), fWidth(bitmap.Width()), fHeight(bitmap.Height()) {
  if (bitmap.PixelFormat() == oxnull || fWidth <= 0 || fHeight <= 0) throw std::runtime_error("there is no image to write");
  const bool alphaWanted = std::find(allowed.begin(), allowed.end(), SampleLayout::Rgba8) != allowed.end();
  fLayout = NaturalLayout(bitmap, alphaWanted);
  // A layout the writer cannot hold is replaced by the fallback, e.g. an ox16g bitmap written as
  // PBM becomes Bilevel.
  if (std::find(allowed.begin(), allowed.end(), fLayout) == allowed.end()) fLayout = fallback;

  const TOXPixelFormat needed = SourceFormat(fLayout);
  if (bitmap.PixelFormat() != needed) {
    // Convert a copy: the caller's image stays as it was loaded.
    fConverted = std::make_unique<TOXBitmap>(bitmap);
    ConvertPixelFormat(*fConverted, needed);
    // Checked afterwards: any format or size other than the one asked for raises an error.
    if (fConverted->PixelFormat() != needed || fConverted->Width() != fWidth || fConverted->Height() != fHeight)
      throw std::runtime_error("cannot convert the image for writing (out of memory?)");
    fSource = fConverted.get();
  }
  if (fLayout == SampleLayout::Rgba8) {
    // The alpha comes from the caller's bitmap, not the converted copy, and must be an 8-bit plane
    // of the same size.
    fAlpha = bitmap.AlphaChannelOpt();
    if (!fAlpha || fAlpha->Width() != fWidth || fAlpha->Height() != fHeight || fAlpha->PixelFormat() != ox8g)
      throw std::runtime_error("the image's alpha channel does not match the image");
    // Sized only for Rgba8, the one layout that reads it.
    fAlphaRow.resize(size_t(fWidth));
  }
}

void PreparedImage::FillRow(int32_t y, uint8_t* dst) {
  // In file storage a row pointer lives only until the next ScanLine of the
  // same bitmap, so the alpha row is copied out before the colour row.
  if (fLayout == SampleLayout::Rgba8) std::memcpy(fAlphaRow.data(), fAlpha->ScanLine(y), fAlphaRow.size());
  const uint8_t* src = fSource->ScanLine(y);
  const int64_t w = fWidth;
  switch (fLayout) {
    case SampleLayout::Bilevel: {
      const int64_t n = (w + 7) / 8;
      std::memcpy(dst, src, size_t(n));
      // Clears the padding bits past the last pixel, e.g. width 13 keeps the top 5 bits of byte 1
      // through the mask 0xF8.
      if (w % 8) dst[n - 1] &= uint8_t(0xFF00 >> (w % 8));
      break;
    }
    case SampleLayout::Grey8:
      std::memcpy(dst, src, size_t(w));
      break;
    case SampleLayout::Grey16:
      // Source samples are read low byte first and written high byte first.
      for (int64_t x = 0; x < w; ++x) PutBigEndian16(dst + 2 * x, uint16_t(src[2 * x] | (src[2 * x + 1] << 8)));
      break;
    case SampleLayout::Rgb8:
      for (int64_t x = 0; x < w; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
      break;
    case SampleLayout::Rgb16:
      for (int64_t x = 0; x < w; ++x) {
        TRGB48 p;
        // Copied into a TRGB48 rather than read through a cast, so the 6-byte pixel needs no
        // particular alignment.
        std::memcpy(&p, src + 6 * x, sizeof p);
        PutBigEndian16(dst + 6 * x, p.r);
        PutBigEndian16(dst + 6 * x + 2, p.g);
        PutBigEndian16(dst + 6 * x + 4, p.b);
      }
      break;
    case SampleLayout::Rgba8:
      for (int64_t x = 0; x < w; ++x) {
        dst[4 * x] = src[3 * x + 2];
        dst[4 * x + 1] = src[3 * x + 1];
        dst[4 * x + 2] = src[3 * x];
        dst[4 * x + 3] = fAlphaRow[size_t(x)];
      }
      break;
  }
}

}  // namespace oxtool
