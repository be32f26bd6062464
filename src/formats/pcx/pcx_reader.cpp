#include "formats/pcx/pcx_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "formats/common/limits.h"
#include "formats/pcx/pcx_header.h"
#include "formats/pcx/pcx_image_decoder.h"
#include "image/settings.h"

namespace ox {

namespace {

// A short coded stream may still stand for a small image (a truncated file
// shows what it holds); for images above this size the data must be able to
// cover the whole picture before we allocate it.
constexpr int64_t kShortDataImageLimit = int64_t(16) << 20;

// Images from this size on have their rows written around the caches: far
// more than a processor's own caches hold, so the rows would not stay
// there until they are used.
constexpr int64_t kStreamedImageBytes = int64_t(16) << 20;

// Coded bytes read from the stream at a time.
constexpr int64_t kCodedWindow = int64_t(64) << 10;

void SetParams(const TPCXHeader& h, const TRGB* palette256, TIOParams& p) {
  p.Width = int32_t(h.Width());
  p.Height = int32_t(h.Height());
  p.OriginalWidth = p.Width;
  p.OriginalHeight = p.Height;
  p.BitsPerSample = h.BitsPerPixel;
  p.SamplesPerPixel = h.Planes;
  p.PCX_Version = h.Version;
  p.PCX_Compression = h.Encoding;
  p.SetImageCount(1);
  if (h.HRes == 0 || h.VRes == 0) {
    p.SetDpiX(OXGlobalSettings().DefaultDPIX());
    p.SetDpiY(OXGlobalSettings().DefaultDPIY());
  } else {
    p.SetDpiX(h.HRes);
    p.SetDpiY(h.VRes);
  }
  TRGB header[16];
  PCXHeaderPalette(h, header);
  const TPCXLayout layout = PCXLayoutOf(h);
  if (layout == pcx8Bit && palette256) {
    p.SetColorMap(std::vector<TRGB>(palette256, palette256 + 256));
  } else if (layout == pcxBitPlanes && h.BitsPerPixel == 1) {
    // Sixteen colours in four planes are one 4-bit index a pixel.
    p.SetColorMap(std::vector<TRGB>(header, header + 16));
    p.BitsPerSample = 4;
    p.SamplesPerPixel = 1;
  } else if (h.BitsPerPixel < 8 && layout != pcxRGBPlanes) {
    // The header holds 16 colours, however many the depth could index.
    const int count = std::min(1 << h.BitsPerPixel, 16);
    p.SetColorMap(std::vector<TRGB>(header, header + count));
  } else {
    // True colour: no palette, and none left over from the previous image.
    p.FreeColorMap();
  }
}

// Fewest coded bytes that can give every plane line of the image.
int64_t MinCodedBytes(const TPCXHeader& h) {
  const int64_t decoded = SizeMul(SizeMul(h.Height(), h.Planes), h.BytesPerLine);
  if (decoded == kSizeOverflow) return kSizeOverflow;
  // A run pair gives at most 63 bytes.
  return h.Encoding == 1 ? (decoded + 62) / 63 * 2 : decoded;
}

// Most coded bytes the plane lines can take: every byte coded as a run
// pair at worst. What lies beyond (trailing data, the palette) is not read.
int64_t MaxCodedBytes(const TPCXHeader& h) {
  const int64_t decoded = SizeMul(SizeMul(h.Height(), h.Planes), h.BytesPerLine);
  return h.Encoding == 1 ? SizeAdd(SizeMul(decoded, 2), 4096) : decoded;
}

void Decode(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress, const TPCXHeader& h,
            const TRGB* palette256, int64_t dataBytes) {
  const int64_t most = MaxCodedBytes(h);
  const int64_t codedBytes = most == kSizeOverflow ? dataBytes : std::min(dataBytes, most);
  const int64_t w = h.Width(), hgt = h.Height();
  const TOXPixelFormat format = PCXLayoutOf(h) == pcxMono ? ox1g : ox24RGB;
  const int64_t lineBytes = SizeMul(h.Planes, h.BytesPerLine);
  if (!AcceptImagePlan(IOParams, Progress, w, hgt, format, SizeAdd(codedBytes, lineBytes))) return;
  const int64_t imageBytes = SizeImageBytes(w, hgt, format);
  if (imageBytes > kShortDataImageLimit &&
      !AcceptDataSize(Progress, MinCodedBytes(h), codedBytes, "the PCX image"))
    return;

  if (!Bitmap.Allocate(int32_t(w), int32_t(hgt), format)) {
    Progress.Fail("the bitmap of the PCX image could not be allocated");
    return;
  }
  // The coded bytes pass through a window rather than a copy of them all:
  // for a large image that copy costs about as much as decoding it.
  std::vector<uint8_t> window(size_t(std::clamp<int64_t>(codedBytes, 2, kCodedWindow)));
  int64_t unreadInStream = codedBytes;
  TPCXImageDecoder decoder(h, nullptr, 0, palette256);
  decoder.SetStreamRows(imageBytes >= kStreamedImageBytes);
  int64_t filled = 0;
  auto feed = [&] {
    // The decoder asks for more only once it has used the window up, but
    // for at most a run count waiting for its value: that moves to the
    // front, the stream fills the rest.
    const int64_t keep = decoder.Unread();
    std::memmove(window.data(), window.data() + (filled - keep), size_t(keep));
    const int64_t want = std::min(int64_t(window.size()) - keep, unreadInStream);
    const int64_t got = want > 0 ? std::max<int64_t>(Stream.Read(window.data() + keep, want), 0) : 0;
    unreadInStream -= got;
    filled = keep + got;
    decoder.Feed(window.data(), filled, unreadInStream == 0 || got < want);
  };
  feed();
  const int32_t rows = int32_t(hgt);
  Progress.per1 = 100.0 / rows;
  Progress.val = -1;
  for (int32_t y = 0; y < rows; ++y) {
    const int per = int(y * Progress.per1);
    if (per != Progress.val) {
      Progress.val = per;
      Progress.Report(per);
    }
    if (Progress.IsAborting()) {
      // The rows not reached show black, never the previous image or
      // whatever the memory held.
      for (; y < rows; ++y) std::memset(Bitmap.ScanLine(y), 0, size_t(Bitmap.RowLen()));
      return;
    }
    uint8_t* row = Bitmap.ScanLine(y);
    while (!decoder.DecodeRow(row)) feed();
  }
  // The rows are all there, but some of them were made of what the data
  // did not hold: the load did not succeed.
  if (decoder.RanShort()) Progress.Fail("the PCX data ends before the last row");
}

}  // namespace

void PCXReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, bool Preview, TProgressRec& Progress,
                   int64_t DataLength) {
  try {
    const int64_t start = Stream.Position();
    const int64_t available = std::max<int64_t>(Stream.Size() - start, 0);
    const int64_t length = std::min(std::max<int64_t>(DataLength, 0), available);
    uint8_t raw[kPCXHeaderSize];
    if (length < kPCXHeaderSize || !Stream.ReadExact(raw, kPCXHeaderSize)) {
      Progress.Fail("the data is too short for a PCX header");
      return;
    }
    const TPCXHeader h = ParsePCXHeader(raw);
    const std::string why = PCXHeaderRefusal(h);
    if (!why.empty()) {
      Progress.Fail(why);
      return;
    }
    const bool has256 = PCXLayoutOf(h) == pcx8Bit;
    TRGB palette256[256];
    if (has256) {
      // The palette is the last 768 bytes of the data; data too short for
      // it has no palette to show the image with.
      uint8_t rawPalette[kPCXPaletteSize];
      if (length < kPCXHeaderSize + kPCXPaletteSize) {
        SetParams(h, nullptr, IOParams);
        Progress.Fail("the 8-bit PCX image is too short to hold its 768-byte palette");
        return;
      }
      Stream.Seek(start + length - kPCXPaletteSize, soBeginning);
      if (!Stream.ReadExact(rawPalette, kPCXPaletteSize)) {
        SetParams(h, nullptr, IOParams);
        Progress.Fail("the palette of the 8-bit PCX image could not be read");
        return;
      }
      PCXPalette256(rawPalette, palette256);
      Stream.Seek(start + kPCXHeaderSize, soBeginning);
    }
    SetParams(h, has256 ? palette256 : nullptr, IOParams);
    if (Preview) return;
    Decode(Stream, Bitmap, IOParams, Progress, h, has256 ? palette256 : nullptr, length - kPCXHeaderSize);
    Stream.Seek(start + length, soBeginning);
  } catch (const std::bad_alloc&) {
    Progress.Fail("out of memory while reading the PCX image");
  } catch (const std::exception& e) {
    Progress.Fail(std::string("the PCX image could not be read: ") + e.what());
  }
}

void PCXReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  (void)AlphaMask;
  const int64_t start = Stream.Position();
  PCXReadStream(Stream, Bitmap, IOParams, HeaderOnly, Progress, Stream.Size() - start);
}

}  // namespace ox
