/*
 * Holds the composed image as two row-major arrays of fWidth x fHeight: an RGB colour and a
 * coverage byte per pixel, 0 where nothing was drawn or after a clear, 255 where a frame drew.
 * Draw, Clear and Save clip their rectangle with Clip before touching rows. Save copies one
 * rectangle into side buffers that a single Restore writes back, and ToBitmap turns the top left
 * part into a bitmap.
 */
#include "formats/gif/gif_canvas.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "formats/gif/gif_frame.h"

namespace ox {

namespace {

uint32_t Key(TRGB c) { return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16); }

}  // namespace

bool TGIFCanvas::Allocate(int32_t Width, int32_t Height, TRGB Background) {
  // Zeroed first, so a failed allocation leaves a 0 x 0 canvas and drops any saved rectangle.
  fWidth = fHeight = 0;
  fHasSaved = false;
  const size_t n = size_t(Width) * size_t(Height);
  try {
    fPixels.assign(n, Background);
    fAlpha.assign(n, 0);
  } catch (const std::bad_alloc&) {
    fPixels.clear();
    fAlpha.clear();
    return false;
  }
  fWidth = Width;
  fHeight = Height;
  return true;
}

// Clamps each edge on its own; an area wholly outside is left inverted, e.g. {-5, 0, -1, 4}
// becomes {0, 0, -1, 4} and gives false.
bool TGIFCanvas::Clip(TRect& a) const {
  a.Left = std::max(a.Left, 0);
  a.Top = std::max(a.Top, 0);
  a.Right = std::min(a.Right, fWidth);
  a.Bottom = std::min(a.Bottom, fHeight);
  return a.Left < a.Right && a.Top < a.Bottom;
}

void TGIFCanvas::Draw(const TGIFFrameIndices& Frame, int32_t Left, int32_t Top, int32_t TransparentIndex) {
  TRect a{Left, Top, Left + Frame.Width, Top + Frame.Height};
  if (!Clip(a)) return;
  TRGB colors[256];
  for (size_t i = 0; i < 256; ++i) colors[i] = i < Frame.Table.size() ? Frame.Table[i] : TRGB{0, 0, 0};
  for (int32_t y = a.Top; y < a.Bottom; ++y) {
    // Shifted back by Left so src[x] reads frame column x - Left: Left 10, x 12 reads column 2.
    const uint8_t* src = Frame.Indices.data() + int64_t(y - Top) * Frame.Width - Left;
    TRGB* px = fPixels.data() + int64_t(y) * fWidth;
    uint8_t* alpha = fAlpha.data() + int64_t(y) * fWidth;
    for (int32_t x = a.Left; x < a.Right; ++x) {
      const uint8_t i = src[x];
      if (int32_t(i) == TransparentIndex) continue;
      px[x] = colors[i];
      alpha[x] = 255;
    }
  }
}

void TGIFCanvas::Clear(const TRect& Area, TRGB Background) {
  TRect a = Area;
  if (!Clip(a)) return;
  for (int32_t y = a.Top; y < a.Bottom; ++y) {
    std::fill_n(fPixels.data() + int64_t(y) * fWidth + a.Left, a.Right - a.Left, Background);
    std::fill_n(fAlpha.data() + int64_t(y) * fWidth + a.Left, a.Right - a.Left, uint8_t(0));
  }
}

void TGIFCanvas::Save(const TRect& Area) {
  fHasSaved = false;
  fSavedArea = Area;
  // The clipped rectangle is what is kept, so Restore's row width matches the saved rows; an area
  // clipped to nothing leaves fHasSaved false.
  if (!Clip(fSavedArea)) return;
  const int32_t w = fSavedArea.Right - fSavedArea.Left;
  fSavedPixels.clear();
  fSavedAlpha.clear();
  for (int32_t y = fSavedArea.Top; y < fSavedArea.Bottom; ++y) {
    const int64_t at = int64_t(y) * fWidth + fSavedArea.Left;
    // Rows go back to back, w entries each, so row y starts at (y - Top) * w.
    fSavedPixels.insert(fSavedPixels.end(), fPixels.begin() + at, fPixels.begin() + at + w);
    fSavedAlpha.insert(fSavedAlpha.end(), fAlpha.begin() + at, fAlpha.begin() + at + w);
  }
  fHasSaved = true;
}

void TGIFCanvas::Restore() {
  if (!fHasSaved) return;
  const int32_t w = fSavedArea.Right - fSavedArea.Left;
  for (int32_t y = fSavedArea.Top; y < fSavedArea.Bottom; ++y) {
    const int64_t at = int64_t(y) * fWidth + fSavedArea.Left;
    const int64_t from = int64_t(y - fSavedArea.Top) * w;
    std::copy_n(fSavedPixels.begin() + from, w, fPixels.begin() + at);
    std::copy_n(fSavedAlpha.begin() + from, w, fAlpha.begin() + at);
  }
  fHasSaved = false;
}

bool TGIFCanvas::ToBitmap(TOXBitmap& Bitmap, TOXPixelFormat Format, int32_t Width, int32_t Height) const {
  const int32_t w = std::clamp(Width, 0, fWidth), h = std::clamp(Height, 0, fHeight);
  // An exact palette when the image holds few enough colours.
  // Neighbours mostly share their colour: the last one found is tried
  // before the table.
  std::unordered_map<uint32_t, uint8_t> palette;
  if (Format == ox8p) {
    uint32_t last = 0xFFFFFFFF;
    // This condition and the break below stop the scan once a 257th colour is added, marking too
    // many colours.
    for (int32_t y = 0; y < h && palette.size() <= 256; ++y) {
      const TRGB* px = fPixels.data() + int64_t(y) * fWidth;
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t key = Key(px[x]);
        if (key == last) continue;
        last = key;
        if (palette.size() > 256) break;
        palette.try_emplace(key, uint8_t(palette.size()));
      }
    }
  }
  const bool exact8p = Format == ox8p && palette.size() <= 256;
  // ox1g and an exact ox8p are filled directly; anything else is filled as RGB and converted
  // afterwards.
  const TOXPixelFormat first = Format == ox1g || exact8p ? Format : ox24RGB;
  if (!Bitmap.Allocate(w, h, first)) return false;
  if (exact8p) {
    for (const auto& [key, i] : palette)
      Bitmap.SetPalette(i, TRGB{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
    Bitmap.SetPaletteUsed(int32_t(palette.size()));
  }
  bool opaque = true;
  for (int32_t y = 0; y < h; ++y) {
    const TRGB* px = fPixels.data() + int64_t(y) * fWidth;
    const uint8_t* alpha = fAlpha.data() + int64_t(y) * fWidth;
    opaque = opaque && std::all_of(alpha, alpha + w, [](uint8_t a) { return a == 255; });
    uint8_t* row = Bitmap.ScanLine(y);
    if (first == ox1g) {
      std::memset(row, 0, size_t(Bitmap.RowLen()));
      for (int32_t x = 0; x < w; ++x) {
        // Weights summing to 100, threshold 128: pure green gives 181 and sets its bit, pure red
        // gives 53; x 9 is 0x40 of byte 1.
        const int grey = (px[x].r * 21 + px[x].g * 71 + px[x].b * 8) / 100;
        if (grey >= 128) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
      }
    } else if (first == ox8p) {
      uint32_t last = 0xFFFFFFFF;
      uint8_t index = 0;
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t key = Key(px[x]);
        if (key != last) {
          last = key;
          // Always found: exact8p means the scan above took every pixel of these rows and columns.
          index = palette.find(key)->second;
        }
        row[x] = index;
      }
    } else {
      std::memcpy(row, px, size_t(w) * 3);
    }
  }
  if (first != Format) Bitmap.SetPixelFormat(Format);
  if (opaque) {
    Bitmap.RemoveAlphaChannel(false);
    return true;
  }
  // The coverage bytes become the alpha channel, 0 where nothing was drawn; false without an alpha
  // channel of the same size.
  TOXBitmap* alpha = Bitmap.AlphaChannel();
  if (!alpha || alpha->Width() != w || alpha->Height() != h) return false;
  for (int32_t y = 0; y < h; ++y) std::memcpy(alpha->ScanLine(y), fAlpha.data() + int64_t(y) * fWidth, size_t(w));
  alpha->SyncFull();
  return true;
}

}  // namespace ox
