/*
 * Turns one bitmap row into the file's sample bytes for the plan's layout. It also tells whether a
 * page's alpha is wholly opaque, which decides whether the planner adds an alpha sample. The
 * colour bytes of each bitmap pixel are reversed into red, green, blue order. 16-bit samples are
 * written low byte first to match the little-endian file.
 */
#include "formats/tiff/tiff_writer_rows.h"

#include <algorithm>
#include <cstring>

namespace ox {

namespace {
void PutWord(uint8_t* Out, uint16_t Value) {
  Out[0] = uint8_t(Value);
  Out[1] = uint8_t(Value >> 8);
}
// memcpy reads the word in host order without needing alignment.
uint16_t WordAt(const uint8_t* In) {
  uint16_t v;
  std::memcpy(&v, In, 2);
  return v;
}
}  // namespace

// Out must hold Plan.RowBytes bytes, and Row must be a row of the page.
void TIFFPageRow(TOXBitmap& Page, const TTIFFPagePlan& Plan, int32_t Row, uint8_t* Out) {
  const uint8_t* in = Page.ScanLine(Row);
  const int32_t w = Plan.Width;
  switch (Plan.Layout) {
    case trlBilevel:
    case trlBilevelInv: {
      const int64_t n = Plan.RowBytes;
      std::memcpy(Out, in, size_t(n));
      // Padding bits are white whatever the bitmap holds there.
      if (w % 8) Out[n - 1] |= uint8_t(0xFF >> (w % 8));
      // The inversion also flips those padding bits.
      if (Plan.Layout == trlBilevelInv)
        for (int64_t i = 0; i < n; ++i) Out[i] = uint8_t(~Out[i]);
      break;
    }
    case trlIndex8:
    case trlGrey8:
      std::memcpy(Out, in, size_t(w));
      break;
    case trlGreyAlpha8: {
      const uint8_t* alpha = Page.AlphaChannel()->ScanLine(Row);
      for (int32_t x = 0; x < w; ++x) {
        Out[2 * x] = in[x];
        Out[2 * x + 1] = alpha[x];
      }
      break;
    }
    case trlGrey16:
      for (int32_t x = 0; x < w; ++x) PutWord(Out + 2 * x, WordAt(in + 2 * x));
      break;
    case trlRGB8: {
      // ox32RGB pixels take 4 bytes; the fourth is skipped because the plan picks this layout for
      // ox32RGB only when its alpha is opaque.
      const int step = Page.PixelFormat() == ox32RGB ? 4 : 3;
      for (int32_t x = 0; x < w; ++x, in += step, Out += 3) {
        Out[0] = in[2];
        Out[1] = in[1];
        Out[2] = in[0];
      }
      break;
    }
    case trlRGBAlpha8: {
      const uint8_t* alpha = Page.AlphaChannel()->ScanLine(Row);
      for (int32_t x = 0; x < w; ++x, in += 3, Out += 4) {
        Out[0] = in[2];
        Out[1] = in[1];
        Out[2] = in[0];
        Out[3] = alpha[x];
      }
      break;
    }
    case trlRGBA8:
      for (int32_t x = 0; x < w; ++x, in += 4, Out += 4) {
        Out[0] = in[2];
        Out[1] = in[1];
        Out[2] = in[0];
        Out[3] = in[3];
      }
      break;
    case trlRGB16:
      for (int32_t i = 0; i < 3 * w; ++i) PutWord(Out + 2 * i, WordAt(in + 2 * i));
      break;
    case trlBilevelGreyAlpha8: {
      const uint8_t* alpha = Page.AlphaChannel()->ScanLine(Row);
      for (int32_t x = 0; x < w; ++x) {
        // Bits run most significant first: x = 10 reads byte 1, shifted right by 5.
        Out[2 * x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;  // a set bit is white
        Out[2 * x + 1] = alpha[x];
      }
      break;
    }
    case trlIndexRGBA8: {
      // Indexes past the palette are black, as in the colour map written
      // for palette pages.
      TRGB palette[256] = {};
      // A full 256-entry table means any 8-bit index reads inside it.
      const int32_t n = std::min(256, Page.PaletteLength());
      for (int32_t i = 0; i < n; ++i) palette[i] = Page.Palette(i);
      const uint8_t* alpha = Page.AlphaChannel()->ScanLine(Row);
      for (int32_t x = 0; x < w; ++x, Out += 4) {
        const TRGB c = palette[in[x]];
        Out[0] = c.r;
        Out[1] = c.g;
        Out[2] = c.b;
        Out[3] = alpha[x];
      }
      break;
    }
    case trlGrey16Alpha8: {
      const uint8_t* alpha = Page.AlphaChannel()->ScanLine(Row);
      for (int32_t x = 0; x < w; ++x) {
        // Keeps the high byte only: 0x1234 becomes 0x12.
        Out[2 * x] = uint8_t(WordAt(in + 2 * x) >> 8);
        Out[2 * x + 1] = alpha[x];
      }
      break;
    }
    case trlRGB16Alpha8: {
      const uint8_t* alpha = Page.AlphaChannel()->ScanLine(Row);
      for (int32_t x = 0; x < w; ++x, in += 6, Out += 4) {
        Out[0] = uint8_t(WordAt(in) >> 8);
        Out[1] = uint8_t(WordAt(in + 2) >> 8);
        Out[2] = uint8_t(WordAt(in + 4) >> 8);
        Out[3] = alpha[x];
      }
      break;
    }
  }
}

bool TIFFPageIsOpaque(TOXBitmap& Page) {
  const int32_t w = Page.Width();
  // ox32RGB keeps its alpha in each pixel's fourth byte, not in a separate channel.
  if (Page.PixelFormat() == ox32RGB) {
    for (int32_t y = 0; y < Page.Height(); ++y) {
      const uint8_t* p = Page.ScanLine(y);
      for (int32_t x = 0; x < w; ++x)
        if (p[4 * x + 3] != 255) return false;
    }
    return true;
  }
  TOXBitmap* alpha = Page.AlphaChannelOpt();
  if (!alpha) return true;
  // An alpha channel of another size or format counts as opaque, so no alpha sample is planned
  // from it.
  if (alpha->Width() != w || alpha->Height() != Page.Height() || alpha->PixelFormat() != ox8g) return true;
  for (int32_t y = 0; y < Page.Height(); ++y) {
    const uint8_t* p = alpha->ScanLine(y);
    for (int32_t x = 0; x < w; ++x)
      if (p[x] != 255) return false;
  }
  return true;
}

}  // namespace ox
