#include "formats/bmp/bmp_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "formats/bmp/bit_fields.h"
#include "formats/bmp/bmp_headers.h"
#include "formats/bmp/bmp_rle.h"
#include "formats/common/limits.h"
#include "image/settings.h"

namespace ox {

namespace {

// An RLE pair paints at most 255 pixels: the fewest bytes of run-length
// data that can fill an image (see BMPReadStream's plan).
constexpr int64_t kRlePixelsPerPair = 255;

constexpr TRGB kBlack{0, 0, 0};
constexpr TRGB kWhite{255, 255, 255};

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Pixels per metre to dots per inch, rounded half to even. Files that give
// no resolution (0, or nonsense below 1) get the library's default.
int32_t DpiFromPelsPerMeter(int32_t ppm, int32_t fallback) {
  const double dpi = std::nearbyint(double(ppm) / 100.0 * 2.54);
  return dpi < 1 ? fallback : int32_t(dpi);
}

void SetSampleFields(TIOParams& p, int bitCount) {
  switch (bitCount) {
    case 1: p.BitsPerSample = 1; p.SamplesPerPixel = 1; break;
    case 4: p.BitsPerSample = 4; p.SamplesPerPixel = 1; break;
    case 8: p.BitsPerSample = 8; p.SamplesPerPixel = 1; break;
    case 16: p.BitsPerSample = 5; p.SamplesPerPixel = 3; break;
    case 24: p.BitsPerSample = 8; p.SamplesPerPixel = 3; break;
    case 32: p.BitsPerSample = 8; p.SamplesPerPixel = 4; break;
    default: break;
  }
}

// Which bit count / compression pairs we decode. 24- and 32-bit data is
// read as stored whatever the compression says; 16-bit data with an RLE
// code (which has no meaning there) is read with the 5-5-5 layout.
bool IsDecodable(int bitCount, uint32_t compression) {
  switch (bitCount) {
    case 1: return compression == kBMPCompressionNone;
    case 4: return compression == kBMPCompressionNone || compression == kBMPCompressionRLE4;
    case 8: return compression == kBMPCompressionNone || compression == kBMPCompressionRLE8;
    case 16: return compression <= kBMPCompressionBitFields;
    case 24:
    case 32: return true;
    default: return false;
  }
}

bool IsRle(int bitCount, uint32_t compression) {
  return (bitCount == 8 && compression == kBMPCompressionRLE8) ||
         (bitCount == 4 && compression == kBMPCompressionRLE4);
}

TOXPixelFormat ChoosePixelFormat(int bitCount, bool native, bool grey16) {
  if (bitCount == 1) return ox1g;
  if (native && (bitCount == 4 || bitCount == 8)) return ox8p;
  // Only grey 16-bit data fits ox16g; colour masks decode to triplets.
  if (native && bitCount == 16 && grey16) return ox16g;
  return ox24RGB;
}

// Colour of a palette index; indices past the file's palette give black and
// never read beyond it.
TRGB PaletteColor(const std::vector<TRGB>& pal, unsigned index) {
  return index < pal.size() ? pal[index] : kBlack;
}

void PutRGB(uint8_t* dst, int32_t x, TRGB c) {
  uint8_t* p = dst + int64_t(x) * 3;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

// Native palette images keep all 256 entries defined (black beyond the
// file's), so a stray index shows black as it does in the widened form.
void SetBitmapPalette(TOXBitmap& bmp, const std::vector<TRGB>& pal, int32_t used) {
  for (int32_t i = 0; i < 256; ++i) bmp.SetPalette(i, i < int32_t(pal.size()) ? pal[size_t(i)] : kBlack);
  bmp.SetPaletteUsed(used);
}

// The uninitialised memory of a fresh bitmap must not leak into the
// picture: pixels that RLE skips or a short file never reaches read as 0.
void ClearBitmap(TOXBitmap& bmp) {
  const int64_t len = bmp.RowLen();
  for (int32_t y = 0; y < bmp.Height(); ++y) std::memset(bmp.ScanLine(y), 0, size_t(len));
}

struct TRowPlacement {
  int32_t Height;
  bool TopDown;
  int32_t BitmapRow(int64_t fileRow) const { return TopDown ? int32_t(fileRow) : int32_t(Height - 1 - fileRow); }
};

// Progress of uncompressed rows: reported only when the percentage moves.
struct TRowProgress {
  TProgressRec& rec;
  int last = -1;
  // False when the host asked to stop.
  bool Step(int64_t rowsDone) {
    const int per = int(double(rowsDone) * rec.per1);
    if (per != last) {
      last = per;
      rec.val = per;
      rec.Report(per);
    }
    return !rec.IsAborting();
  }
};

// Decoded alpha of 32-bit data; it only becomes the image's alpha channel
// when it says something (not all 0, not all 255).
struct TAlphaCollector {
  TOXBitmap* mask = nullptr;
  bool anyNonZero = false;
  bool anyNonOpaque = false;
  bool Meaningful() const { return anyNonZero && anyNonOpaque; }
};

class TRleBitmapSink : public TBMPRleSink {
 public:
  TRleBitmapSink(TOXBitmap& bmp, const std::vector<TRGB>& pal, bool native, TRowPlacement place)
      : fBmp(bmp), fPal(pal), fNative(native), fPlace(place) {}
  void SelectRow(int32_t FileRow) override { fRow = fBmp.ScanLine(fPlace.BitmapRow(FileRow)); }
  void Put(int32_t Column, uint8_t Index) override {
    if (fNative)
      fRow[Column] = Index;
    else
      PutRGB(fRow, Column, PaletteColor(fPal, Index));
  }

 private:
  TOXBitmap& fBmp;
  const std::vector<TRGB>& fPal;
  bool fNative;
  TRowPlacement fPlace;
  uint8_t* fRow = nullptr;
};

struct TDecodeContext {
  TOXStream& stream;
  TOXBitmap& bmp;
  TProgressRec& progress;
  const TBMPInfoHeader& hdr;
  const std::vector<TRGB>& pal;
  TBMPMasks masks;
  bool native;
  TRowPlacement place;
  TAlphaCollector alpha;
  int64_t dataSize;  // bytes of RLE data available
};

// Decodes one stored row whose first `got` bytes were read into `src`.
// Only pixels whose bytes are all there are written.
void DecodeRow(TDecodeContext& c, const uint8_t* src, int64_t got, int32_t bitmapRow,
               const TBMP16BitDecoder& d16, const TBMP32BitDecoder& d32) {
  const int32_t w = c.hdr.Width;
  uint8_t* dst = c.bmp.ScanLine(bitmapRow);
  switch (c.hdr.BitCount) {
    case 1:
    case 24:
      // Stored rows have the bitmap's own layout: copied byte for byte.
      std::memcpy(dst, src, size_t(std::min<int64_t>(got, c.bmp.RowLen())));
      break;
    case 4: {
      const int32_t n = int32_t(std::min<int64_t>(w, got * 2));
      for (int32_t x = 0; x < n; ++x) {
        const uint8_t b = src[x >> 1];
        const uint8_t idx = (x & 1) ? uint8_t(b & 0x0F) : uint8_t(b >> 4);
        if (c.native)
          dst[x] = idx;
        else
          PutRGB(dst, x, PaletteColor(c.pal, idx));
      }
      break;
    }
    case 8: {
      const int32_t n = int32_t(std::min<int64_t>(w, got));
      if (c.native) {
        std::memcpy(dst, src, size_t(n));
      } else {
        for (int32_t x = 0; x < n; ++x) PutRGB(dst, x, PaletteColor(c.pal, src[x]));
      }
      break;
    }
    case 16: {
      const int32_t n = int32_t(std::min<int64_t>(w, got / 2));
      const bool toGrey16 = c.bmp.PixelFormat() == ox16g;
      for (int32_t x = 0; x < n; ++x) {
        const uint16_t v = uint16_t(src[2 * x] | (src[2 * x + 1] << 8));
        if (toGrey16) {
          std::memcpy(dst + 2 * int64_t(x), &v, 2);
        } else {
          uint8_t r, g, b;
          d16.Decode(v, r, g, b);
          PutRGB(dst, x, TRGB{b, g, r});
        }
      }
      break;
    }
    case 32: {
      const int32_t n = int32_t(std::min<int64_t>(w, got / 4));
      for (int32_t x = 0; x < n; ++x) {
        uint8_t r, g, b, a;
        d32.Decode(Le32(src + 4 * int64_t(x)), r, g, b, a);
        PutRGB(dst, x, TRGB{b, g, r});
      }
      if (c.alpha.mask) {
        // Separate pass: the mask is another bitmap, and a ScanLine pointer
        // may only be valid until the next ScanLine call.
        uint8_t* m = c.alpha.mask->ScanLine(bitmapRow);
        for (int32_t x = 0; x < n; ++x) {
          uint8_t r, g, b, a;
          d32.Decode(Le32(src + 4 * int64_t(x)), r, g, b, a);
          m[x] = a;
          if (a != 0) c.alpha.anyNonZero = true;
          if (a != 255) c.alpha.anyNonOpaque = true;
        }
      }
      break;
    }
    default: break;
  }
}

// Returns false when the data was cut short.
bool DecodeUncompressed(TDecodeContext& c) {
  const int64_t rowLen = BMPRowLength(c.hdr.Width, c.hdr.BitCount);
  std::vector<uint8_t> row(static_cast<size_t>(rowLen));
  const TBMP16BitDecoder d16(c.masks);
  const TBMP32BitDecoder d32(c.masks);
  TRowProgress prog{c.progress};
  for (int64_t k = 0; k < c.hdr.Height; ++k) {
    if (!prog.Step(k)) return true;
    const int64_t got = std::max<int64_t>(0, c.stream.Read(row.data(), rowLen));
    DecodeRow(c, row.data(), got, c.place.BitmapRow(k), d16, d32);
    if (got < rowLen) return false;
  }
  return true;
}

// Reads the RLE block into memory (never more than the stream holds) and
// decodes it. Returns false when the data was cut short.
bool DecodeRle(TDecodeContext& c) {
  std::vector<uint8_t> data(static_cast<size_t>(c.dataSize));
  const int64_t got = std::max<int64_t>(0, c.stream.Read(data.data(), c.dataSize));
  TRleBitmapSink sink(c.bmp, c.pal, c.native, c.place);
  const TBMPRleResult r =
      DecodeBMPRle(data.data(), got, c.hdr.BitCount == 4, c.hdr.Width, c.hdr.Height, sink, c.progress);
  return !r.Truncated;
}

// The BMP's 1-bit polarity is its palette's; ours is fixed (1 = white).
bool IsWhiteBlackPalette(const std::vector<TRGB>& pal) {
  return pal.size() == 2 && pal[0] == kWhite && pal[1] == kBlack;
}

void InvertBits(TOXBitmap& bmp) {
  const int64_t len = bmp.RowLen();
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    uint8_t* p = bmp.ScanLine(y);
    for (int64_t i = 0; i < len; ++i) p[i] = uint8_t(~p[i]);
  }
}

// Masks of bit-field data: from the header when it holds them, otherwise
// from the words after a header too short to have them. A 32-bit file's
// fourth word is only taken when the pixel data leaves room for it, since
// many writers store just three masks and the pixels right behind them.
bool ReadMasks(TOXStream& s, const TBMPInfoHeader& h, int64_t pixelStart, TBMPMasks& m) {
  if (h.HasMasks) {
    m = TBMPMasks{h.RedMask, h.GreenMask, h.BlueMask, h.HasAlphaMask ? h.AlphaMask : 0u};
    return true;
  }
  int words = h.BitCount == 32 ? 4 : 3;
  if (words == 4 && pixelStart >= 0 && pixelStart - s.Position() < 16) words = 3;
  uint8_t b[16] = {};
  if (!s.ReadExact(b, words * 4)) return false;
  m = TBMPMasks{Le32(b), Le32(b + 4), Le32(b + 8), words == 4 ? Le32(b + 12) : 0u};
  return true;
}

}  // namespace

void BMPReadStream(TOXStream& Stream, TOXBitmap& Bitmap, int64_t BMPSize, TIOParams& IOParams,
                   TProgressRec& Progress, bool HeaderOnly, bool NoFileHeader,
                   std::unique_ptr<TOXBitmap>& AlphaMask, bool IgnoreAlpha) {
  const int64_t start = Stream.Position();
  NoFileHeader = NoFileHeader || IOParams.IsResource;

  TBMPFileHeader fh;
  if (NoFileHeader) {
    fh.Type = kBMPSignature;
    fh.FileSize = uint32_t(std::min<int64_t>(Stream.Size(), UINT32_MAX));
    fh.DataOffset = 0;
  } else if (!ReadBMPFileHeader(Stream, fh)) {
    Progress.Abort();
    return;
  }
  if (BMPSize <= 0 && fh.FileSize > 0) BMPSize = fh.FileSize;
  if (fh.Type != kBMPSignature) {
    Progress.Abort();
    return;
  }

  IOParams.FreeColorMap();
  TBMPInfoHeader hdr;
  if (ReadBMPInfoHeader(Stream, hdr) != bmphOK) {
    Progress.Abort();
    return;
  }
  const int bitCount = hdr.BitCount;
  IOParams.Width = hdr.Width;
  IOParams.Height = hdr.Height;
  IOParams.OriginalWidth = hdr.Width;
  IOParams.OriginalHeight = hdr.Height;
  const TOXOrvexGlobalSettings& settings = OXGlobalSettings();
  IOParams.SetDpiX(hdr.IsCore ? settings.DefaultDPIX() : DpiFromPelsPerMeter(hdr.XPelsPerMeter, settings.DefaultDPIX()));
  IOParams.SetDpiY(hdr.IsCore ? settings.DefaultDPIY() : DpiFromPelsPerMeter(hdr.YPelsPerMeter, settings.DefaultDPIY()));
  IOParams.BMP_Version = hdr.Version;

  std::vector<TRGB> pal;
  bool complete = ReadBMPPalette(Stream, hdr, pal);
  IOParams.SetColorMap(pal);

  const int64_t pixelStart = fh.DataOffset > 0 ? start + int64_t(fh.DataOffset) : -1;
  TBMPMasks masks{0x7C00, 0x03E0, 0x001F, 0};  // 16-bit 5-5-5
  if (bitCount == 32) masks = TBMPMasks{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  if (hdr.Compression == kBMPCompressionBitFields && !hdr.IsCore && (bitCount == 16 || bitCount == 32))
    complete = ReadMasks(Stream, hdr, pixelStart, masks) && complete;

  IOParams.SetImageCount(1);
  if (hdr.Compression == kBMPCompressionNone || hdr.Compression == kBMPCompressionBitFields)
    IOParams.BMP_Compression = ioBMP_UNCOMPRESSED;
  else if (hdr.Compression == kBMPCompressionRLE8 || hdr.Compression == kBMPCompressionRLE4)
    IOParams.BMP_Compression = ioBMP_RLE;

  if (pixelStart >= 0 && Stream.Position() != pixelStart) Stream.Seek(pixelStart, soBeginning);

  // The RLE block: what the BMP's size leaves after the headers, else the
  // header's image size; never more than the stream still holds, and all of
  // that when the fields give nothing usable.
  const int64_t remaining = std::max<int64_t>(0, Stream.Size() - Stream.Position());
  int64_t dataSize = BMPSize > 0 ? BMPSize - (Stream.Position() - start) : int64_t(hdr.ImageSize);
  if (dataSize <= 0 || dataSize > remaining) dataSize = remaining;

  SetSampleFields(IOParams, bitCount);
  if (HeaderOnly) {
    if (!complete) Progress.Abort();
    return;
  }
  // An empty or negative size yields no image; reporting success would
  // leave the previous picture on show as if it were this file.
  if (hdr.Width <= 0 || hdr.Height <= 0) {
    Progress.Abort();
    return;
  }

  const bool decodable = IsDecodable(bitCount, hdr.Compression);
  const bool rle = IsRle(bitCount, hdr.Compression);
  const bool grey16 = bitCount == 16 && TBMP16BitDecoder(masks).IsGrey();
  const TOXPixelFormat format = ChoosePixelFormat(bitCount, IOParams.IsNativePixelFormat, grey16);

  // Fewest bytes of pixel data the whole image needs: its padded rows, or
  // for RLE two bytes per run of at most 255 pixels. Deltas and an early
  // end of bitmap can leave most of an image unpainted in a few bytes; such
  // a file gets only an image within the short-data allowance.
  int64_t leastData = kSizeOverflow;
  if (decodable && rle)
    leastData = SizeMul(SizeMul(hdr.Height, SizeCodedAtLeast(hdr.Width, kRlePixelsPerPair)), 2);
  else if (decodable)
    leastData = SizeMul(SizeRowBytes(hdr.Width, bitCount, 4), hdr.Height);
  const int64_t alphaBytes = bitCount == 32 ? SizeImageBytes(hdr.Width, hdr.Height, ox8g) : 0;
  if (!AcceptImageData(IOParams, Progress, hdr.Width, hdr.Height, format, alphaBytes, leastData, remaining,
                       rle ? "the BMP run-length data" : "the BMP pixel data"))
    return;
  bool allocated = false;
  try {
    allocated = Bitmap.Allocate(hdr.Width, hdr.Height, format);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated || Bitmap.IsEmpty()) {
    Progress.Abort();
    return;
  }
  ClearBitmap(Bitmap);
  Progress.per1 = 100.0 / hdr.Height;
  const bool native = IOParams.IsNativePixelFormat && format == ox8p;
  if (native) SetBitmapPalette(Bitmap, pal, bitCount == 4 ? 16 : 256);

  // A file we cannot decode (bit count 2, embedded JPEG or PNG, a bad bit
  // count) still gets its blank bitmap of the stated size, but the load
  // must not claim success.
  if (!decodable) {
    Progress.Abort();
    return;
  }

  TDecodeContext c{Stream, Bitmap, Progress, hdr, pal, masks, native, TRowPlacement{hdr.Height, hdr.TopDown},
                   TAlphaCollector{}, dataSize};
  if (bitCount == 32 && !IgnoreAlpha) {
    if (!AlphaMask) AlphaMask = TOXBitmap::CreateAsAlphaChannel(hdr.Width, hdr.Height, oxMemory);
    if (AlphaMask->Width() != hdr.Width || AlphaMask->Height() != hdr.Height || AlphaMask->PixelFormat() != ox8g) {
      if (!AlphaMask->Allocate(hdr.Width, hdr.Height, ox8g)) {
        AlphaMask.reset();
        Progress.Abort();
        return;
      }
      for (int32_t y = 0; y < hdr.Height; ++y) std::memset(AlphaMask->ScanLine(y), 255, size_t(hdr.Width));
    }
    c.alpha.mask = AlphaMask.get();
  }

  bool whole = false;
  try {
    whole = rle ? DecodeRle(c) : DecodeUncompressed(c);
  } catch (const std::bad_alloc&) {
    whole = false;
  }
  if (bitCount == 1 && IsWhiteBlackPalette(pal)) InvertBits(Bitmap);
  if (c.alpha.mask && !c.alpha.Meaningful()) AlphaMask.reset();
  if (!whole || !complete) Progress.Abort();
}

void BMPReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  const bool ignoreAlpha = HeaderOnly || !IOParams.BMP_HandleTransparency;
  // We are asked for a bitmap (by the name or by the caller): data that
  // starts with an info header instead of "BM" is a bitmap without its
  // file header (a .dib saved from the clipboard), read as such.
  bool noFileHeader = IOParams.IsResource;
  if (!noFileHeader) {
    const int64_t start = Stream.Position();
    uint8_t head[16] = {};
    const int64_t got = Stream.Read(head, sizeof head);
    Stream.Seek(start, soBeginning);
    noFileHeader = got == int64_t(sizeof head) && !(head[0] == 'B' && head[1] == 'M') &&
                   LooksLikeBMPInfoHeader(head, got);
  }
  BMPReadStream(Stream, Bitmap, 0, IOParams, Progress, HeaderOnly, noFileHeader, AlphaMask, ignoreAlpha);
}

}  // namespace ox
