// Before decoding: does the page keep within the load's limits and can its
// data plausibly fill it, does it carry alpha, and which pixel format does
// the bitmap get.
#include <algorithm>

#include "formats/common/limits.h"
#include "formats/tiff/tiff_reader_context.h"

namespace ox {

namespace {

// How many bytes of decoded data one byte of coded data can at most become.
constexpr int64_t kDeflateMaxRatio = 1032;   // zlib's best case
constexpr int64_t kLZWMaxRatio = 4096;       // one code of 9 or more bits, a string of at most 4096 bytes
constexpr int64_t kPackBitsMaxRatio = 64;    // two bytes repeat one byte 128 times
constexpr int64_t kJPEGMaxPixelsPerByte = 1024;  // a bit per 8 x 8 block at the least, with room

}  // namespace

int64_t TTIFFReaderContext::LeastPageData() const {
  const int64_t w = ImageWidth, h = ImageHeight;
  const int64_t raw = SizeMul(SizeRowBytes(w, int64_t(SamplesPerPixel) * BitsPerSample), h);
  switch (Compression) {
    case 1: return raw;
    // Modified Huffman rows start on a byte; the fax codings spend at least
    // one bit on a row (a blank row against a blank reference).
    case 2: return h;
    case 3: case 4: return SizeCodedAtLeast(h, 8);
    case 5: return SizeCodedAtLeast(raw, kLZWMaxRatio);
    case 8: case 32946: return SizeCodedAtLeast(raw, kDeflateMaxRatio);
    case 32773: return SizeCodedAtLeast(raw, kPackBitsMaxRatio);
    case 6: case 7: return SizeCodedAtLeast(SizeMul(w, h), kJPEGMaxPixelsPerByte);
    default: return kSizeOverflow;  // no decoder: only a small blank page
  }
}

bool TTIFFReaderContext::AcceptPagePlan() {
  // Every buffer of the read is sized from the page's numbers: the bitmap
  // in the format it will get, an alpha mask, a few decoded rows of a strip
  // or tile (at most 48 bits a pixel once converted), and a whole block
  // where its decoder works on one (inflated Deflate data, a JPEG tile).
  const TOXPixelFormat format = PageFormat();
  const int64_t sampleBits = int64_t(SamplesPerPixel) * BitsPerSample;
  const bool tiled = TileWidth > 0 || TileLength > 0;
  const int64_t blockWidth = tiled ? std::max(TileWidth, 1) : ImageWidth;
  const int64_t blockRows = tiled ? std::max(TileLength, 1)
                                  : std::clamp<int64_t>(RowsPerStrip, 1, std::max(ImageHeight, 1));
  int64_t block = SizeMul(SizeRowBytes(blockWidth, std::max<int64_t>(48, sampleBits)), 4);
  if (Compression == 8 || Compression == 32946)
    block = SizeAdd(block, SizeMul(SizeRowBytes(blockWidth, sampleBits), blockRows));
  if (Compression == 6 || Compression == 7) block = SizeAdd(block, SizeImageBytes(blockWidth, blockRows, ox24RGB));
  const int64_t alpha = SamplesPerPixel >= 2 && !IgnoreAlpha ? SizeImageBytes(ImageWidth, ImageHeight, ox8g) : 0;
  const int64_t size = fStream->Size();
  const int64_t available = size < 0 ? -1 : std::max<int64_t>(size - fStreamBase, 0);
  return AcceptImageData(*RefParams, *fProgress, ImageWidth, ImageHeight, format, SizeAdd(alpha, block),
                         LeastPageData(), available, "the TIFF page's data");
}

void TTIFFReaderContext::DecideAlpha(std::unique_ptr<TOXMask>& AlphaChannelArg) {
  bool hasAlpha = false;
  if (!IgnoreAlpha) {
    const int32_t spp = SamplesPerPixel;
    hasAlpha = (spp == 4 && ExtraSamples == 2) || (spp >= 4 && ExtraSamplesCount >= 1) ||
               (spp == 2 && BitsPerSample == 8) ||
               (spp >= 2 && ExtraSamplesCount >= 1 && ExtraSamplesVal[0] == 1) ||
               (spp == 4 && PhotometricInterpretation == 2);
  }
  if (hasAlpha && !AlphaChannelArg) AlphaChannelArg = std::make_unique<TOXMask>();
  if (AlphaChannelArg) {
    AlphaChannelArg->AllocateBits(std::max(ImageWidth, 0), std::max(ImageHeight, 0), 8);
    AlphaChannelArg->Fill(255);
    AlphaChannel = AlphaChannelArg.get();
  } else {
    AlphaChannel = nullptr;
    IgnoreAlpha = true;
  }
}

TOXPixelFormat TTIFFReaderContext::PageFormat() const {
  const int32_t spp = SamplesPerPixel, bps = BitsPerSample, pi = PhotometricInterpretation;
  const bool grey = pi == 0 || pi == 1;
  TOXPixelFormat f;
  if (spp == 1 && bps == 1 && pi != 3)
    f = ox1g;
  else if (!RefParams->IsNativePixelFormat)
    f = ox24RGB;
  else if (bps == 8 && spp == 1 && pi == 3)
    f = ox8p;
  else if (bps == 8 && spp == 1 && grey)
    f = ox8g;
  else if (bps == 16 && grey)
    f = ox16g;
  else if (bps == 12 && spp == 1 && grey)
    f = ox16g;
  else if (bps == 8 && spp > 3 && pi == 5)
    f = oxCMYK;
  else if (bps == 16 && spp == 4 && pi == 5)
    f = oxCMYK;
  else if (bps == 16 && spp == 3 && pi == 2)
    f = ox48RGB;
  else
    f = ox24RGB;
  return f;
}

bool TTIFFReaderContext::AllocatePage(bool IsExifThumb) {
  (void)IsExifThumb;
  if (ImageWidth <= 0 || ImageHeight <= 0) return false;
  const TOXPixelFormat f = PageFormat();
  if (!fBitmap->Allocate(ImageWidth, ImageHeight, f)) return false;
  fFormat = f;
  if (f == ox8p) {
    for (int32_t i = 0; i < 256; ++i)
      fBitmap->SetPalette(i, size_t(i) < ColorMap.size() ? ColorMap[size_t(i)] : TRGB{0, 0, 0});
  }
  // Rows that get no data (a damaged or truncated block) show as blank
  // paper: white for bilevel pages, black otherwise, never stale memory.
  fBitmap->Fill(f == ox1g ? 1 : 0);
  return true;
}

}  // namespace ox
