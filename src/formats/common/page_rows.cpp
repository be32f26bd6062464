/*
 * Turns a page into rows of one sample layout a writer asks for. The constructor takes the page's
 * own layout and walks its preference list to the first allowed layout (else Fallback). If that
 * layout needs another pixel format, it converts a copy, and for alpha layouts it checks the alpha
 * channel. FillRow then reads the source, or the copy, row by row and reorders, widens or packs
 * samples. PaletteEntriesNeeded scans the same source, so it must follow construction.
 */
#include "formats/common/page_rows.h"

#include <algorithm>
#include <cstring>

#include "image/conversion.h"
#include "image/exceptions.h"
#include "io/builtin_writers.h"

namespace ox {

namespace {

// The layout a page has without any conversion.
TOXRowLayout OwnLayout(TOXBitmap& Page, bool WithAlpha) {
  switch (Page.PixelFormat()) {
    case ox1g:
    // A 1-bit page with alpha goes to grey-alpha, read from an 8-bit grey conversion.
    case ox8g: return WithAlpha ? oxrlGreyAlpha8 : (Page.PixelFormat() == ox1g ? oxrlBilevel : oxrlGrey8);
    case ox16g: return WithAlpha ? oxrlGreyAlpha16 : oxrlGrey16;
    case ox8p: return WithAlpha ? oxrlRgba8 : oxrlPalette8;
    case ox48RGB: return WithAlpha ? oxrlRgba16 : oxrlRgb16;
    default: return WithAlpha ? oxrlRgba8 : oxrlRgb8;
  }
}

// Where a layout goes when the format cannot hold it, nearest first.
std::vector<TOXRowLayout> Preferences(TOXRowLayout Own) {
  switch (Own) {
    case oxrlBilevel: return {oxrlBilevel, oxrlGrey8, oxrlRgb8, oxrlBgr8};
    case oxrlPalette8: return {oxrlPalette8, oxrlRgb8, oxrlBgr8};
    case oxrlGrey8: return {oxrlGrey8, oxrlRgb8, oxrlBgr8};
    case oxrlGrey16: return {oxrlGrey16, oxrlGrey8, oxrlRgb16, oxrlRgb8, oxrlBgr8};
    case oxrlGreyAlpha8: return {oxrlGreyAlpha8, oxrlRgba8, oxrlBgra8, oxrlGrey8, oxrlRgb8, oxrlBgr8};
    case oxrlGreyAlpha16:
      return {oxrlGreyAlpha16, oxrlGreyAlpha8, oxrlRgba16, oxrlRgba8, oxrlBgra8,
              oxrlGrey16,      oxrlGrey8,      oxrlRgb16,  oxrlRgb8,  oxrlBgr8};
    case oxrlRgb16: return {oxrlRgb16, oxrlRgb8, oxrlBgr8};
    case oxrlRgba16: return {oxrlRgba16, oxrlRgba8, oxrlBgra8, oxrlRgb16, oxrlRgb8, oxrlBgr8};
    case oxrlRgba8:
    case oxrlBgra8: return {oxrlRgba8, oxrlBgra8, oxrlRgb8, oxrlBgr8};
    case oxrlRgb8:
    case oxrlBgr8: return {oxrlRgb8, oxrlBgr8};
  }
  // An empty list leaves Fallback in place.
  return {};
}

// The pixel format whose rows FillRow reads for a layout.
TOXPixelFormat SourceFormat(TOXRowLayout Layout) {
  switch (Layout) {
    case oxrlBilevel: return ox1g;
    case oxrlPalette8: return ox8p;
    case oxrlGrey8:
    case oxrlGreyAlpha8: return ox8g;
    case oxrlGrey16:
    case oxrlGreyAlpha16: return ox16g;
    case oxrlRgb16:
    case oxrlRgba16: return ox48RGB;
    // Every 8-bit colour layout, with or without alpha, reads 24-bit rows.
    default: return ox24RGB;
  }
}

// Writes the 16-bit layouts' big-endian samples.
inline void PutBE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v & 0xFF);
}

// Reads through memcpy, so unaligned source words are fine; the word stays in host order.
inline uint16_t HostWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

int64_t RowLayoutBytes(TOXRowLayout Layout, int32_t Width) {
  const int64_t w = Width;
  switch (Layout) {
    // Width 10 needs 2 bytes.
    case oxrlBilevel: return (w + 7) / 8;
    case oxrlPalette8:
    case oxrlGrey8: return w;
    case oxrlGrey16:
    case oxrlGreyAlpha8: return w * 2;
    case oxrlGreyAlpha16:
    case oxrlRgba8:
    case oxrlBgra8: return w * 4;
    case oxrlRgb8:
    case oxrlBgr8: return w * 3;
    case oxrlRgb16: return w * 6;
    case oxrlRgba16: return w * 8;
  }
  // Reached only for values outside the enum.
  return 0;
}

bool RowLayoutHasAlpha(TOXRowLayout Layout) {
  switch (Layout) {
    case oxrlGreyAlpha8:
    case oxrlGreyAlpha16:
    case oxrlRgba8:
    case oxrlRgba16:
    case oxrlBgra8: return true;
    default: return false;
  }
}

TOXPageRows::TOXPageRows(TOXBitmap& Page, std::initializer_list<TOXRowLayout> Allowed, TOXRowLayout Fallback)
    : fSource(&Page), fLayout(Fallback), fWidth(Page.Width()), fHeight(Page.Height()) {
  // A page without pixels or with a zero size cannot be saved.
  if (Page.PixelFormat() == oxnull || fWidth <= 0 || fHeight <= 0) throw EOXWriteError("there is no image to save");
  auto allowed = [&](TOXRowLayout l) { return std::find(Allowed.begin(), Allowed.end(), l) != Allowed.end(); };
  TOXBitmap* alpha = Page.AlphaChannelOpt();
  // An empty alpha channel counts as none.
  const bool withAlpha = alpha && !alpha->IsEmpty();
  for (TOXRowLayout l : Preferences(OwnLayout(Page, withAlpha))) {
    if (allowed(l)) {
      fLayout = l;
      break;
    }
  }

  const TOXPixelFormat needed = SourceFormat(fLayout);
  if (Page.PixelFormat() != needed) {
    // The page itself stays untouched; rows come from the converted copy.
    fConverted = std::make_unique<TOXBitmap>(Page);
    ConvertPixelFormat(*fConverted, needed);
    // A conversion that leaves the wrong format or size is taken as failed.
    if (fConverted->PixelFormat() != needed || fConverted->Width() != fWidth || fConverted->Height() != fHeight)
      throw EOXWriteError("the image cannot be converted for saving (out of memory?)");
    fSource = fConverted.get();
  }
  if (RowLayoutHasAlpha(fLayout)) {
    fAlpha = alpha;
    // FillRow reads one alpha byte per pixel, so the alpha must be ox8g and the page's size.
    if (!fAlpha || fAlpha->Width() != fWidth || fAlpha->Height() != fHeight || fAlpha->PixelFormat() != ox8g)
      throw EOXWriteError("the image's alpha channel does not match the image");
    // One row buffer, reused by every FillRow call.
    fAlphaRow.resize(size_t(fWidth));
  }
}

void TOXPageRows::FillRow(int32_t Y, uint8_t* Dst) {
  // In file storage a row pointer lives only until the next ScanLine of the
  // same bitmap, so the alpha row is copied out before the colour row.
  if (fAlpha) std::memcpy(fAlphaRow.data(), fAlpha->ScanLine(Y), fAlphaRow.size());
  const uint8_t* src = fSource->ScanLine(Y);
  const uint8_t* a = fAlphaRow.data();
  const int64_t w = fWidth;
  switch (fLayout) {
    case oxrlBilevel: {
      const int64_t n = (w + 7) / 8;
      std::memcpy(Dst, src, size_t(n));
      // Clears the padding bits. Width 10: 0xFF00 >> 2 = 0x3FC0, so the last byte is masked with
      // 0xC0 and keeps its 2 pixels.
      if (w % 8) Dst[n - 1] &= uint8_t(0xFF00 >> (w % 8));
      break;
    }
    case oxrlPalette8:
    case oxrlGrey8: std::memcpy(Dst, src, size_t(w)); break;
    case oxrlGrey16:
      for (int64_t x = 0; x < w; ++x) PutBE16(Dst + 2 * x, HostWord(src + 2 * x));
      break;
    case oxrlGreyAlpha8:
      for (int64_t x = 0; x < w; ++x) {
        Dst[2 * x] = src[x];
        Dst[2 * x + 1] = a[x];
      }
      break;
    case oxrlGreyAlpha16:
      for (int64_t x = 0; x < w; ++x) {
        PutBE16(Dst + 4 * x, HostWord(src + 2 * x));
        // Widens 8-bit alpha to 16 bits: 255 gives 65535 and 128 gives 32896.
        PutBE16(Dst + 4 * x + 2, uint16_t(a[x] * 257));
      }
      break;
    case oxrlRgb8:
      for (int64_t x = 0; x < w; ++x) {
        // The source holds blue, green, red, so bytes 0 and 2 swap.
        Dst[3 * x] = src[3 * x + 2];
        Dst[3 * x + 1] = src[3 * x + 1];
        Dst[3 * x + 2] = src[3 * x];
      }
      break;
    case oxrlBgr8: std::memcpy(Dst, src, size_t(w * 3)); break;
    case oxrlRgb16:
    case oxrlRgba16: {
      const int step = fLayout == oxrlRgba16 ? 8 : 6;
      for (int64_t x = 0; x < w; ++x) {
        TRGB48 p;
        // Copied out because a 6-byte pixel at 6 * x may be unaligned.
        std::memcpy(&p, src + 6 * x, sizeof p);
        uint8_t* d = Dst + step * x;
        PutBE16(d, p.r);
        PutBE16(d + 2, p.g);
        PutBE16(d + 4, p.b);
        // Only oxrlRgba16 appends alpha.
        if (step == 8) PutBE16(d + 6, uint16_t(a[x] * 257));
      }
      break;
    }
    case oxrlRgba8:
      for (int64_t x = 0; x < w; ++x) {
        Dst[4 * x] = src[3 * x + 2];
        Dst[4 * x + 1] = src[3 * x + 1];
        Dst[4 * x + 2] = src[3 * x];
        Dst[4 * x + 3] = a[x];
      }
      break;
    case oxrlBgra8:
      for (int64_t x = 0; x < w; ++x) {
        Dst[4 * x] = src[3 * x];
        Dst[4 * x + 1] = src[3 * x + 1];
        Dst[4 * x + 2] = src[3 * x + 2];
        Dst[4 * x + 3] = a[x];
      }
      break;
  }
}

int PaletteEntriesNeeded(TOXPageRows& Rows, TProgressRec& Progress) {
  TOXBitmap& page = Rows.Source();
  int maxIndex = 0;
  for (int32_t y = 0; y < Rows.Height(); ++y) {
    const uint8_t* r = page.ScanLine(y);
    // The constructor guarantees Width > 0, so each row range is non-empty.
    maxIndex = std::max<int>(maxIndex, *std::max_element(r, r + Rows.Width()));
    // Checked once per row, so a large page can be cancelled.
    if (Progress.IsAborting()) throw EOXWriteError("the save was aborted");
  }
  // PaletteUsed 16 with a highest index of 20 gives 21.
  return std::clamp(std::max(page.PaletteUsed(), maxIndex + 1), 1, 256);
}

}  // namespace ox
