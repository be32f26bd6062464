// TOXBitmap: construction, shape, palette, pixel-format plumbing, filling
// and change notification. Storage lives in bitmap_storage.cpp, copies in
// bitmap_copy.cpp and the alpha channel in bitmap_alpha.cpp.
#include "image/bitmap.h"

#include <algorithm>
#include <cmath>

#include "image/conversion.h"
#include "image/pixel_access.h"
#include "image/settings.h"

namespace ox {

namespace {

// Holds the routine SetPixelFormat runs; SetPixelFormatConverter may replace it, and a null value
// makes SetPixelFormat leave the format unchanged.
TOXPixelFormatConverter& Converter() {
  // Named here so that the conversion module is always linked in.
  static TOXPixelFormatConverter converter = &ConvertPixelFormat;
  return converter;
}

// The settings value wins unless it is -1. Otherwise the size is physical memory divided by 1.1:
// for example, 8589934592 bytes gives 7808122356. When physical memory is not known (0 or less),
// the size is 33554432.
int64_t DefaultMinFileSize() {
  const int64_t def = OXGlobalSettings().DefMinFileSize();
  if (def != -1) return def;
  const int64_t physical = TOXOrvexGlobalSettings::PhysicalMemorySize();
  if (physical <= 0) return 33554432;
  return int64_t(double(physical) / 1.1);
}

}  // namespace

void SetPixelFormatConverter(TOXPixelFormatConverter converter) { Converter() = converter; }

// Every other constructor delegates here, so each bitmap owns a file buffer and a minimum file
// size.
TOXBitmap::TOXBitmap() : fmemmap(std::make_unique<TOXFileBuffer>()), fMinFileSize(DefaultMinFileSize()) {}

TOXBitmap::TOXBitmap(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat) : TOXBitmap() {
  Allocate(ImageWidth, ImageHeight, ImagePixelFormat);
  // Cleared after Allocate so that a freshly built bitmap reads as unmodified.
  fModified = false;
}

TOXBitmap::TOXBitmap(TOXBitmap& image) : TOXBitmap() {
  Assign(image);
  fModified = false;
}

TOXBitmap::TOXBitmap(TOXBitmap& image, const TRect& Rect) : TOXBitmap() {
  // Right and bottom are inclusive: Left 10 and Right 19 give w = 10. The sums are done in 64 bits
  // so that extreme coordinates cannot overflow.
  const int64_t w = int64_t(Rect.Right) - Rect.Left + 1;
  const int64_t h = int64_t(Rect.Bottom) - Rect.Top + 1;
  // An empty, inverted or oversized rectangle, or a failed allocation, leaves the bitmap empty.
  if (w > 0 && h > 0 && w < INT32_MAX && h < INT32_MAX && Allocate(int32_t(w), int32_t(h), image.PixelFormat())) {
    image.CopyPaletteTo(*this);
    image.CopyRectTo(*this, Rect.Left, Rect.Top, 0, 0, int32_t(w), int32_t(h), true);
  }
  fModified = false;
}

TOXBitmap::~TOXBitmap() {
  // Mapped rows are released before the alpha channel and the storage that back them.
  UnMapAllRows();
  fAlphaChannel.reset();
  ReleaseStorage();
}

std::unique_ptr<TOXBitmap> TOXBitmap::CreateAsAlphaChannel(int32_t ImageWidth, int32_t ImageHeight,
                                                           TOXLocation ImageLocation) {
  auto alpha = std::make_unique<TOXBitmap>();
  alpha->fIsAlpha = true;
  // An alpha channel never lives in a platform bitmap; oxTBitmap is redirected to memory.
  alpha->fLocation = ImageLocation == oxTBitmap ? oxMemory : ImageLocation;
  // Filling with 255 makes the channel opaque, and because the fill covers the whole image it also
  // sets Full.
  if (alpha->Allocate(ImageWidth, ImageHeight, ox8g)) alpha->Fill(255);
  alpha->fModified = false;
  return alpha;
}

// ---------------------------------------------------------------- Shape

int32_t TOXBitmap::Width() {
  // Every shape getter re-reads the platform bitmap first, because it can change outside this
  // object.
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  return fWidth;
}

int32_t TOXBitmap::Height() {
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  return fHeight;
}

int32_t TOXBitmap::BitCount() {
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  return fBitCount;
}

int32_t TOXBitmap::ChannelCount() {
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  return fChannelCount;
}

int64_t TOXBitmap::RowLen() {
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  return fRowLen;
}

TOXPixelFormat TOXBitmap::PixelFormat() {
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  return fPixelFormat;
}

void TOXBitmap::SetPixelFormatNoConvert(TOXPixelFormat f) { fPixelFormat = f; }

void TOXBitmap::SetPixelFormat(TOXPixelFormat Value) {
  // PixelFormat() refreshes from the platform bitmap before the comparison.
  if (Value == PixelFormat()) return;
  // An empty bitmap has no pixels to convert, so only the label changes.
  if (IsEmpty()) {
    fPixelFormat = Value;
    return;
  }
  if (Converter()) {
    Converter()(*this, Value);
    return;
  }
  // Without the conversion module only a same-size reallocation is possible;
  // it would lose the pixels, so the format stays.
}

bool TOXBitmap::CheckFormat(TOXPixelFormatSet Allowed, bool AutoConvert) {
  return ox::CheckFormat(*this, Allowed, AutoConvert);
}

void TOXBitmap::CopyAndConvertFormat(TOXBitmap& Source) { ox::CopyAndConvertFormat(*this, Source); }

TRGB TOXBitmap::Pixels(int32_t x, int32_t y) { return ox::Pixels(*this, x, y); }

void TOXBitmap::SetPixels(int32_t x, int32_t y, TRGB Value) { ox::SetPixels(*this, x, y, Value); }

// ---------------------------------------------------------------- Palette

TRGB TOXBitmap::GetPalette(int32_t index) {
  // An index outside the palette, or no palette at all, yields black.
  if (index < 0 || index >= fRGBPaletteLen || !fRGBPalette) return TRGB{0, 0, 0};
  return fRGBPalette[index];
}

void TOXBitmap::SetPalette(int32_t index, TRGB Value) {
  if (index < 0 || index >= fRGBPaletteLen || !fRGBPalette) return;
  fRGBPalette[index] = Value;
  // Keeps the encapsulated platform bitmap's colour table in step with the palette.
  if (fLocation == oxTBitmap && fBitmap) fBitmap->SetColor(index, Value);
}

void TOXBitmap::FreePalette() {
  fRGBPalette.reset();
  fRGBPaletteLen = 0;
  // Used returns to 256, the same as a new bitmap.
  fPaletteUsed = 256;
}

void TOXBitmap::ReplacePalette(const TRGB* entries, int32_t count, int32_t used) {
  FreePalette();
  // A null or non-positive count leaves the bitmap without a palette.
  if (!entries || count <= 0) return;
  fRGBPalette.reset(new TRGB[size_t(count)]);
  std::copy(entries, entries + count, fRGBPalette.get());
  fRGBPaletteLen = count;
  fPaletteUsed = used;
  // Only as many entries as the platform bitmap's colour table holds are pushed to it.
  if (fLocation == oxTBitmap && fBitmap)
    for (int32_t i = 0; i < count && i < fBitmap->ColorCount(); ++i) fBitmap->SetColor(i, fRGBPalette[i]);
}

void TOXBitmap::CopyPaletteTo(TOXBaseBitmap& Dest) {
  // Copying to itself would free the palette before reading it.
  if (&Dest == this) return;
  Dest.FreePalette();
  if (fRGBPalette) Dest.ReplacePalette(fRGBPalette.get(), fRGBPaletteLen, fPaletteUsed);
}

// ---------------------------------------------------------------- Filling

namespace {

// The fill pattern of one pixel for the byte-sized formats.
std::vector<uint8_t> FillPattern(TOXPixelFormat f, double Value, bool& full) {
  // The value is truncated toward zero. Clamping keeps it inside int64, NaN and infinities become
  // 0, and only its low 32 bits are used.
  const int64_t iv = std::isfinite(Value) ? int64_t(std::trunc(std::clamp(Value, -9.2e18, 9.2e18))) : 0;
  const uint32_t u = uint32_t(iv);
  std::vector<uint8_t> p;
  switch (f) {
    case ox8p:
    case ox8g:
      p = {uint8_t(u)};
      // Full marks the maximum value, the same value SetPixels_ox8 treats as full.
      full = uint8_t(u) == 255;
      break;
    case ox16g:
      p = {uint8_t(u), uint8_t(u >> 8)};
      full = uint16_t(u) == 65535;
      break;
    case ox24RGB: {
      const TRGB c = TColor2TRGB(u);
      p = {c.b, c.g, c.r};
      full = c.b == 255 && c.g == 255 && c.r == 255;
      break;
    }
    case ox32RGB: {
      // The colour in the low three bytes, alpha in the high byte.
      const TRGB c = TColor2TRGB(u);
      // The byte above the colour, u >> 24, becomes the fourth (alpha) byte.
      p = {c.b, c.g, c.r, uint8_t(u >> 24)};
      full = u == 0xFFFFFFFFu;
      break;
    }
    case ox32f: {
      const float fv = float(Value);
      p.resize(4);
      std::memcpy(p.data(), &fv, 4);
      // The float itself is the pattern; full holds for any value of 1 or above.
      full = fv >= 1.0f;
      break;
    }
    case oxCMYK:
      // c, m, y, k from the value's bytes, lowest first.
      p = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
      full = u == 0xFFFFFFFFu;
      break;
    case ox48RGB: {
      const TRGB c = TColor2TRGB(u);
      // Multiplying by 257 stretches 0..255 onto 0..65535 (255 becomes 65535, 128 becomes 32896),
      // stored little-endian.
      const uint16_t r = uint16_t(c.r * 257), g = uint16_t(c.g * 257), b = uint16_t(c.b * 257);
      p = {uint8_t(r), uint8_t(r >> 8), uint8_t(g), uint8_t(g >> 8), uint8_t(b), uint8_t(b >> 8)};
      full = c.b == 255 && c.g == 255 && c.r == 255;
      break;
    }
    case oxCIELab:
      p = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16)};
      // Full only when all three low bytes are 255.
      full = (u & 0xFFFFFF) == 0xFFFFFF;
      break;
    // Other formats give an empty pattern, and FillRect then returns without writing or notifying.
    default:
      full = false;
      break;
  }
  return p;
}

// Byte-aligned stretches of at least 8 bits are set with memset; the rest are set bit by bit. For
// example, x1 = 3 and x2 = 20 set bits 3..7 singly, byte 1 whole, then bits 16..20 singly, since
// 16 + 7 > 20.
void FillBits(uint8_t* row, int32_t x1, int32_t x2, bool set) {
  for (int32_t x = x1; x <= x2;) {
    if ((x & 7) == 0 && x + 7 <= x2) {
      int32_t bytes = (x2 - x + 1) / 8;
      std::memset(row + x / 8, set ? 0xFF : 0x00, size_t(bytes));
      x += bytes * 8;
      continue;
    }
    const uint8_t m = uint8_t(0x80 >> (x & 7));
    if (set)
      row[x >> 3] |= m;
    else
      row[x >> 3] &= uint8_t(~m);
    ++x;
  }
}

}  // namespace

void TOXBitmap::Fill(double Value) {
  if (IsEmpty()) return;
  FillRect(0, 0, fWidth - 1, fHeight - 1, Value);
}

void TOXBitmap::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double Value) {
  if (IsEmpty()) return;
  // Corners may come in either order and are clipped to the bitmap.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, fWidth - 1);
  y2 = std::min(y2, fHeight - 1);
  // A rectangle wholly outside the bitmap changes nothing and raises no notification.
  if (x1 > x2 || y1 > y2) return;
  const bool whole = x1 == 0 && y1 == 0 && x2 == fWidth - 1 && y2 == fHeight - 1;
  bool full = false;
  if (fPixelFormat == ox1g) {
    // For ox1g, any non-zero value sets the bits.
    const bool set = Value != 0;
    full = set;
    for (int32_t y = y1; y <= y2; ++y) FillBits(ScanLine(y), x1, x2, set);
  } else {
    const std::vector<uint8_t> pattern = FillPattern(fPixelFormat, Value, full);
    if (pattern.empty()) return;
    const size_t n = pattern.size();
    const size_t count = size_t(x2 - x1 + 1);
    std::vector<uint8_t> line(n * count);
    for (size_t i = 0; i < count; ++i) std::memcpy(line.data() + i * n, pattern.data(), n);
    // One row of repeated pattern is built once and copied at byte offset x1 × pattern size into
    // each row.
    for (int32_t y = y1; y <= y2; ++y) std::memcpy(ScanLine(y) + size_t(x1) * n, line.data(), line.size());
  }
  // A whole-image fill decides Full outright; a partial fill can only clear it, never set it.
  if (whole)
    fFull = full;
  else if (!full)
    fFull = false;
  Changed();
}

// ---------------------------------------------------------------- Notification

void TOXBitmap::Changed() {
  fModified = true;
  // The handler, when set, receives this bitmap.
  if (fOnChanged) fOnChanged(this);
}

void TOXBitmap::SetParamsEnabled(bool v) {
  // Parameters are created only when absent, so enabling twice keeps the existing ones; disabling
  // discards them.
  if (v && !fIOParams)
    fIOParams = CreateBitmapParams();
  else if (!v)
    fIOParams.reset();
}

}  // namespace ox
