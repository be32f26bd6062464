#include "formats/icocur/ico_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "formats/bmp/bmp_headers.h"
#include "formats/common/limits.h"
#include "image/settings.h"

namespace ox {

namespace {

// A header size this large is not believed over the directory entry.
constexpr int32_t kHeaderSizeTrustLimit = 2048;

constexpr TRGB kBlack{0, 0, 0};
constexpr TRGB kWhite{255, 255, 255};

int32_t DpiFromPelsPerMeter(int32_t ppm, int32_t fallback) {
  // nearbyint rounds halves to even under the default rounding mode.
  const double dpi = std::nearbyint(double(ppm) * 2.54 / 100.0);
  return dpi < 1 ? fallback : int32_t(dpi);
}

void SetSampleFields(TIOParams& p, int32_t bits) {
  if (bits >= 1 && bits <= 8) {
    p.BitsPerSample = bits;
    p.SamplesPerPixel = 1;
  } else if (bits == 24) {
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 3;
  } else if (bits == 32) {
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 4;
  }
}

// The header's bit count, else (icons only) the entry's, else the depth
// its colour count needs; 0 when nothing gives one.
int32_t ChooseBitCount(const TBMPInfoHeader& h, const TICODirEntry& e, bool cursor) {
  if (h.BitCount != 0) return h.BitCount;
  if (!cursor && e.BitCount != 0) return e.BitCount;
  return ICOBitsForColorCount(e.ColorCount);
}

// The entry's size, with 0 meaning "see the header" (whose height counts
// colour and mask rows together). When the two disagree the header wins,
// as it does where icons are drawn: it describes the stored rows. Only a
// header past belief (an absurd size, or rows the data cannot hold while
// the entry's would fit) loses to the entry.
void ChooseSize(const TBMPInfoHeader& h, const TICODirEntry& e, int32_t bits, int64_t available, int32_t& width,
                int32_t& height) {
  width = e.Width != 0 ? e.Width : h.Width;
  height = e.Height != 0 ? e.Height : h.Height / 2;
  const int32_t headerHeight = h.Height / 2;
  if (h.Width <= 0 || headerHeight <= 0 || h.Width >= kHeaderSizeTrustLimit || h.Height >= kHeaderSizeTrustLimit)
    return;
  if (h.Width == width && headerHeight == height) return;
  const int64_t headerBytes = BMPRowLength(h.Width, bits) * headerHeight;
  const int64_t entryBytes = width > 0 && height > 0 ? BMPRowLength(width, bits) * height : INT64_MAX;
  if (headerBytes > available && entryBytes <= available) return;
  width = h.Width;
  height = headerHeight;
}

bool IsDecodable(int32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

bool Allocate(TOXBitmap& bmp, int32_t w, int32_t h, TOXPixelFormat f) {
  try {
    return bmp.Allocate(w, h, f) && !bmp.IsEmpty() && bmp.Width() == w && bmp.Height() == h;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Pixels that the data never reaches must not show stale memory.
void ClearBitmap(TOXBitmap& bmp) {
  const int64_t len = bmp.RowLen();
  for (int32_t y = 0; y < bmp.Height(); ++y) std::memset(bmp.ScanLine(y), 0, size_t(len));
}

void FillBitmap(TOXBitmap& bmp, uint8_t v) {
  for (int32_t y = 0; y < bmp.Height(); ++y) std::memset(bmp.ScanLine(y), v, size_t(bmp.Width()));
}

// An ox8g mask of the image's size, all opaque; reuses the caller's.
bool PrepareMask(std::unique_ptr<TOXBitmap>& mask, int32_t w, int32_t h) {
  try {
    if (!mask) mask = TOXBitmap::CreateAsAlphaChannel(w, h, oxMemory);
    if (!mask) return false;
    if ((mask->Width() != w || mask->Height() != h || mask->PixelFormat() != ox8g) && !Allocate(*mask, w, h, ox8g))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  FillBitmap(*mask, 255);
  return true;
}

bool AllOpaque(TOXBitmap& mask) {
  for (int32_t y = 0; y < mask.Height(); ++y) {
    const uint8_t* m = mask.ScanLine(y);
    for (int32_t x = 0; x < mask.Width(); ++x)
      if (m[x] != 255) return false;
  }
  return true;
}

void PutRGB(uint8_t* dst, int32_t x, TRGB c) {
  uint8_t* p = dst + int64_t(x) * 3;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

// The image's stored bytes: the colour rows and the AND rows, each as far
// as the stream holds them.
struct TICOImageData {
  int32_t width = 0, height = 0, bits = 0;
  bool topDown = false;
  int64_t colorRowLen = 0, maskRowLen = 0;
  std::vector<uint8_t> color;
  std::vector<uint8_t> andMask;  // empty when unusable

  int64_t ColorRows() const { return int64_t(color.size()) / colorRowLen; }
  const uint8_t* ColorRow(int64_t k) const { return color.data() + k * colorRowLen; }
  // A set AND bit marks a transparent (or, over a set 1-bit colour, an
  // inverting) pixel; bytes past the data count as opaque.
  bool Masked(int64_t k, int32_t x) const {
    const int64_t i = k * maskRowLen + (x >> 3);
    return i < int64_t(andMask.size()) && (andMask[size_t(i)] & (0x80 >> (x & 7))) != 0;
  }
  // Stored rows run bottom-up unless the header's height is negative.
  int32_t BitmapRow(int64_t k) const { return topDown ? int32_t(k) : int32_t(height - 1 - k); }
};

int64_t ReadUpTo(TOXStream& s, std::vector<uint8_t>& buf, int64_t want) {
  const int64_t room = std::max<int64_t>(0, s.Size() - s.Position());
  buf.resize(size_t(std::min(want, room)));
  const int64_t got = buf.empty() ? 0 : std::max<int64_t>(0, s.Read(buf.data(), int64_t(buf.size())));
  buf.resize(size_t(got));
  return got;
}

struct TDecoder {
  const TICOImageData& d;
  TOXBitmap& bmp;
  TOXBitmap* mask;  // null when transparency is ignored
  const std::vector<TRGB>& pal;
  const TICOImageOptions& opt;

  TRGB PaletteColor(unsigned i) const { return i < pal.size() ? pal[i] : kBlack; }

  void WriteMaskRow(int32_t y, const std::vector<uint8_t>& a) {
    if (mask) std::memcpy(mask->ScanLine(y), a.data(), a.size());
  }

  // 1 bit: masked pixels show the background (colour bit 0) or its inverse
  // (colour bit 1), in black and white; other pixels their palette colour,
  // which for a (white, black) palette means the stored bit inverted.
  void Row1(int64_t k, std::vector<uint8_t>& a) {
    const bool bgWhite = opt.Background == kWhite;
    const bool invert = pal.size() == 2 && pal[0] == kWhite && pal[1] == kBlack;
    const uint8_t* src = d.ColorRow(k);
    uint8_t* dst = bmp.ScanLine(d.BitmapRow(k));
    for (int32_t x = 0; x < d.width; ++x) {
      const bool bit = (src[x >> 3] & (0x80 >> (x & 7))) != 0;
      const bool masked = d.Masked(k, x);
      const bool white = masked ? (bit != bgWhite) : (bit != invert);
      if (white) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
      if (masked) a[size_t(x)] = 0;
    }
  }

  void RowPalette(int64_t k, std::vector<uint8_t>& a) {
    const uint8_t* src = d.ColorRow(k);
    uint8_t* dst = bmp.ScanLine(d.BitmapRow(k));
    for (int32_t x = 0; x < d.width; ++x) {
      const unsigned idx = d.bits == 4 ? unsigned((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F) : src[x];
      const bool masked = d.Masked(k, x);
      if (opt.Native)
        dst[x] = uint8_t(idx);
      else
        PutRGB(dst, x, masked ? opt.Background : PaletteColor(idx));
      if (masked) a[size_t(x)] = 0;
    }
  }

  void Row24(int64_t k, std::vector<uint8_t>& a) {
    std::memcpy(bmp.ScanLine(d.BitmapRow(k)), d.ColorRow(k), size_t(d.width) * 3);
    for (int32_t x = 0; x < d.width; ++x)
      if (d.Masked(k, x)) a[size_t(x)] = 0;
  }

  // Returns whether any alpha byte was not 0.
  bool Row32(int64_t k, std::vector<uint8_t>& a) {
    const uint8_t* src = d.ColorRow(k);
    uint8_t* dst = bmp.ScanLine(d.BitmapRow(k));
    bool any = false;
    for (int32_t x = 0; x < d.width; ++x) {
      std::memcpy(dst + int64_t(x) * 3, src + int64_t(x) * 4, 3);
      a[size_t(x)] = src[int64_t(x) * 4 + 3];
      any = any || a[size_t(x)] != 0;
    }
    return any;
  }

  void Run() {
    std::vector<uint8_t> a(size_t(d.width));
    bool anyAlpha = false;
    const int64_t rows = std::min<int64_t>(d.ColorRows(), d.height);
    for (int64_t k = 0; k < rows; ++k) {
      std::fill(a.begin(), a.end(), uint8_t(255));
      switch (d.bits) {
        case 1: Row1(k, a); break;
        case 4:
        case 8: RowPalette(k, a); break;
        case 24: Row24(k, a); break;
        case 32: anyAlpha = Row32(k, a) || anyAlpha; break;
        default: break;
      }
      WriteMaskRow(d.BitmapRow(k), a);
    }
    // 32-bit data whose alpha bytes are all 0 carries no alpha at all: its
    // transparency is in the AND mask, and without one it is opaque (an
    // invisible image is never what such a file means).
    if (d.bits == 32 && mask && !anyAlpha) {
      for (int64_t k = 0; k < rows; ++k) {
        for (int32_t x = 0; x < d.width; ++x) a[size_t(x)] = d.Masked(k, x) ? 0 : 255;
        WriteMaskRow(d.BitmapRow(k), a);
      }
    }
  }
};

}  // namespace

void ReadICOImage(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                  const TICODirEntry& Entry, const TICOImageOptions& Options,
                  std::unique_ptr<TOXBitmap>& AlphaMask) {
  TBMPInfoHeader hdr;
  if (ReadBMPInfoHeader(Stream, hdr) != bmphOK) {
    Progress.Abort();
    return;
  }
  const TOXOrvexGlobalSettings& settings = OXGlobalSettings();
  IOParams.SetDpiX(DpiFromPelsPerMeter(hdr.XPelsPerMeter, settings.DefaultDPIX()));
  IOParams.SetDpiY(DpiFromPelsPerMeter(hdr.YPelsPerMeter, settings.DefaultDPIY()));

  const int32_t bits = ChooseBitCount(hdr, Entry, Options.Cursor);
  if (bits <= 0) {
    Progress.Abort();
    return;
  }
  // The palette in front of the pixels is the one the header describes
  // (its colours-used count, else 2^bits), at the bit count in force.
  TBMPInfoHeader palHeader = hdr;
  palHeader.BitCount = uint16_t(std::min<int32_t>(bits, UINT16_MAX));
  std::vector<TRGB> pal;
  const bool paletteComplete = ReadBMPPalette(Stream, palHeader, pal);
  int32_t width = 0, height = 0;
  ChooseSize(hdr, Entry, bits, std::max<int64_t>(0, Stream.Size() - Stream.Position()), width, height);
  IOParams.FreeColorMap();
  IOParams.SetColorMap(pal);
  IOParams.Width = width;
  IOParams.Height = height;
  IOParams.OriginalWidth = width;
  IOParams.OriginalHeight = height;
  SetSampleFields(IOParams, bits);
  if (Options.HeaderOnly) {
    if (!paletteComplete) Progress.Abort();
    return;
  }
  // No image to show: success would leave the previous picture on show as
  // if it were this file's.
  if (width <= 0 || height <= 0) {
    Progress.Abort();
    return;
  }

  const bool decodable = IsDecodable(bits);
  const bool native = Options.Native && (bits == 4 || bits == 8);
  // A native load of a depth we cannot keep is bad data like any other: it
  // fails through Aborting rather than an exception.
  if (Options.Native && !decodable) {
    Progress.Abort();
    return;
  }
  const TOXPixelFormat format = bits == 1 ? ox1g : native ? ox8p : ox24RGB;
  // A header can claim any size: the colour rows must plausibly be there,
  // or the image must be small. The transparency becomes an 8-bit mask of
  // the image's size.
  const int64_t leastData = decodable ? SizeMul(SizeRowBytes(width, bits, 4), height) : kSizeOverflow;
  const int64_t alphaBytes = Options.IgnoreTransparency ? 0 : SizeImageBytes(width, height, ox8g);
  if (!AcceptImageData(IOParams, Progress, width, height, format, alphaBytes, leastData, StreamBytesLeft(Stream),
                       "the icon's colour rows"))
    return;
  if (!Allocate(Bitmap, width, height, format)) {
    Progress.Abort();
    return;
  }
  ClearBitmap(Bitmap);
  if (native) {
    for (int32_t i = 0; i < 256; ++i) Bitmap.SetPalette(i, i < int32_t(pal.size()) ? pal[size_t(i)] : kBlack);
    Bitmap.SetPaletteUsed(1 << bits);
  }
  // A depth we do not decode (2 or 16 bits, say) keeps its blank bitmap of
  // the stated size, but the load must not claim success.
  if (!decodable) {
    Progress.Abort();
    return;
  }

  TOXBitmap* mask = nullptr;
  if (!Options.IgnoreTransparency) {
    if (!PrepareMask(AlphaMask, width, height)) {
      AlphaMask.reset();
      Progress.Abort();
      return;
    }
    mask = AlphaMask.get();
  }

  TICOImageData d;
  d.width = width;
  d.height = height;
  d.bits = bits;
  d.topDown = hdr.TopDown;
  d.colorRowLen = BMPRowLength(width, bits);
  d.maskRowLen = BMPRowLength(width, 1);
  const int64_t colorBytes = d.colorRowLen * height;
  const int64_t maskBytes = d.maskRowLen * height;
  bool complete = paletteComplete;
  try {
    complete = ReadUpTo(Stream, d.color, colorBytes) == colorBytes && complete;
    // Palette images always have their mask rows, used as far as they go;
    // true-colour images often leave them out, so they are used only when
    // whole.
    const int64_t left = std::max<int64_t>(0, Stream.Size() - Stream.Position());
    if (bits <= 8 || left >= maskBytes) ReadUpTo(Stream, d.andMask, maskBytes);
    TDecoder{d, Bitmap, mask, pal, Options}.Run();
  } catch (const std::bad_alloc&) {
    complete = false;
  }
  if (mask && !Options.Cursor && AllOpaque(*mask)) AlphaMask.reset();
  if (!complete) Progress.Abort();
}

}  // namespace ox
