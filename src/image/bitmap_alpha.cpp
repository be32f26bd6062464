// TOXBitmap: the alpha channel and the Full bookkeeping.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/bitmap.h"

namespace ox {

// Returns null when this bitmap is itself an alpha channel, so channels never nest. Otherwise it
// creates the channel on first use, at the image's current size and location, and keeps ownership
// of it.
TOXBitmap* TOXBitmap::AlphaChannel() {
  if (fIsAlpha) return nullptr;
  if (!fAlphaChannel) fAlphaChannel = CreateAsAlphaChannel(Width(), Height(), fLocation);
  return fAlphaChannel.get();
}

void TOXBitmap::RemoveAlphaChannel(bool Merge, TColor BackgroundColor) {
  if (!fAlphaChannel) return;
  // Merging runs only for a non-empty 24-bit RGB image whose channel is 8-bit grey of the same
  // size. In every case the channel is dropped afterwards and Changed fires.
  if (Merge && PixelFormat() == ox24RGB && !IsEmpty() && fAlphaChannel->Width() == fWidth &&
      fAlphaChannel->Height() == fHeight && fAlphaChannel->PixelFormat() == ox8g) {
    const TRGB bg = TColor2TRGB(BackgroundColor);
    // Ordered blue, green, red to match the byte order of a 24-bit row.
    const int bgc[3] = {bg.b, bg.g, bg.r};
    for (int32_t y = 0; y < fHeight; ++y) {
      uint8_t* row = GetRow(y);
      const uint8_t* a = fAlphaChannel->GetRow(y);
      for (int32_t x = 0; x < fWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
          // bg + floor((c - bg) * alpha / 256), with a true floor for negatives.
          const int d = (int(row[x * 3 + c]) - bgc[c]) * int(a[x]);
          // Example: pixel 10 on background 200 with alpha 100 gives d = -19000. Truncating
          // division would give -74; this form gives (19000+255)/256 = 75, so q = -75 and the
          // result is 125.
          const int q = d >= 0 ? d / 256 : -((-d + 255) / 256);
          row[x * 3 + c] = uint8_t(bgc[c] + q);
        }
      }
      // File-backed rows are mapped on demand, so both rows are released before moving on.
      fAlphaChannel->FreeRow(y);
      FreeRow(y);
    }
  }
  fAlphaChannel.reset();
  Changed();
}

void TOXBitmap::ReplaceAlphaChannel(std::unique_ptr<TOXBitmap> Value) {
  // Equal pointers, including both null, leave the channel as it is.
  if (Value.get() == fAlphaChannel.get()) return;
  fAlphaChannel = std::move(Value);
  // The flag makes the adopted bitmap refuse an alpha channel of its own.
  if (fAlphaChannel) fAlphaChannel->fIsAlpha = true;
}

std::unique_ptr<TOXBitmap> TOXBitmap::DetachAlphaChannel(bool CreateIfNotExists) {
  if (!fAlphaChannel && CreateIfNotExists) AlphaChannel();
  // Ownership passes to the caller and this bitmap is left with no channel; a later AlphaChannel
  // call creates a blank one.
  return std::move(fAlphaChannel);
}

// Brings the channel in line with the image: 8-bit grey, the image's size, and a fresh Full flag.
// A missing channel is simply created.
void TOXBitmap::SyncAlphaChannel(bool AntiAlias) {
  if (fIsAlpha) return;
  if (!fAlphaChannel) {
    AlphaChannel();
    return;
  }
  TOXBitmap& a = *fAlphaChannel;
  if (a.PixelFormat() != ox8g) a.SetPixelFormat(ox8g);
  // SetPixelFormat may leave the format unchanged, so the result is checked again.
  if (a.PixelFormat() != ox8g) {
    // Nothing converted it: an alpha channel of another format is unusable.
    fAlphaChannel.reset();
    AlphaChannel();
    return;
  }
  const int32_t w = Width(), h = Height();
  if (a.Width() != w || a.Height() != h) {
    auto resized = CreateAsAlphaChannel(w, h, a.Location());
    const int32_t sw = a.Width(), sh = a.Height();
    if (!resized->IsEmpty() && sw > 0 && sh > 0) {
      for (int32_t y = 0; y < h; ++y) {
        uint8_t* d = resized->GetRow(y);
        if (!AntiAlias) {
          // Nearest neighbour. Scaling 4 source rows to 10, row 7 reads source row 7*4/10 = 2.
          const uint8_t* s = a.GetRow(int32_t(int64_t(y) * sh / h));
          for (int32_t x = 0; x < w; ++x) d[x] = s[int64_t(x) * sw / w];
          a.FreeRow(int32_t(int64_t(y) * sh / h));
        } else {
          // Bilinear between the four nearest source samples.
          const double fy = std::max(0.0, (y + 0.5) * sh / h - 0.5);
          const int32_t y0 = std::min(int32_t(fy), sh - 1), y1 = std::min(y0 + 1, sh - 1);
          const double wy = fy - y0;
          const uint8_t* s0 = a.GetRow(y0);
          const uint8_t* s1 = a.GetRow(y1);
          for (int32_t x = 0; x < w; ++x) {
            const double fx = std::max(0.0, (x + 0.5) * sw / w - 0.5);
            const int32_t x0 = std::min(int32_t(fx), sw - 1), x1 = std::min(x0 + 1, sw - 1);
            const double wx = fx - x0;
            const double top = s0[x0] * (1 - wx) + s0[x1] * wx;
            const double bottom = s1[x0] * (1 - wx) + s1[x1] * wx;
            d[x] = uint8_t(std::lround(top * (1 - wy) + bottom * wy));
          }
          a.FreeRow(y0);
          // At the bottom edge y1 is clamped to y0, and the same mapped row must not be freed
          // twice.
          if (y1 != y0) a.FreeRow(y1);
        }
        resized->FreeRow(y);
      }
    }
    fAlphaChannel = std::move(resized);
  }
  // Runs on the channel after any conversion or resize, because both change its pixels.
  fAlphaChannel->SyncFull();
}

// Sets fFull only when every pixel bit of every row is 1; padding bits past the last pixel are
// ignored.
void TOXBitmap::SyncFull() {
  if (IsEmpty()) {
    fFull = false;
    return;
  }
  const int64_t fullBytes = (int64_t(fWidth) * fBitCount) / 8;
  const int restBits = int((int64_t(fWidth) * fBitCount) % 8);
  // The mask selects the leading bits of the last partial byte. For 5 pixels at 1 bit, fullBytes
  // is 0, restBits is 5 and the mask is 0xF8.
  const uint8_t restMask = uint8_t(0xFF00 >> restBits);
  const TOXDataAccess keep = fAccess;
  // Read-only access keeps file-backed rows from being written back while they are scanned.
  fAccess = TOXDataAccess{oxdRead};
  bool full = true;
  // The scan stops at the first row that is not full.
  for (int32_t y = 0; y < fHeight && full; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int64_t i = 0; i < fullBytes; ++i)
      if (row[i] != 0xFF) {
        full = false;
        break;
      }
    if (full && restBits && (row[fullBytes] & restMask) != restMask) full = false;
  }
  fAccess = keep;
  fFull = full;
}

}  // namespace ox
