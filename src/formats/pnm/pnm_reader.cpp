#include "formats/pnm/pnm_reader.h"

#include <cstring>

#include "formats/common/limits.h"
#include "formats/pnm/pnm_header.h"
#include "formats/pnm/pnm_raster.h"
#include "image/settings.h"
#include "io/file_streams.h"

namespace ox {

namespace {

// The token reader takes single bytes: buffer them.
constexpr int32_t kReadBufferSize = 8192;

struct TVariantShape {
  int32_t BitsPerSample;
  int32_t SamplesPerPixel;
  TOXPixelFormat Format;        // what we allocate
  int64_t MinBytesPerSample;    // least file bytes one sample can take
};

TVariantShape ShapeOf(TPNMVariant v, bool native) {
  switch (v) {
    case pnmP1:
      return {1, 1, ox1g, 1};
    case pnmP4:
      return {1, 1, ox1g, 0};  // counted per row below
    case pnmP2:
      return {8, 1, ox24RGB, 2};  // a digit and a separator
    case pnmP3:
      return {8, 3, ox24RGB, 2};
    case pnmP5_8:
      return {8, 1, ox24RGB, 1};
    case pnmP5_16:
      return {16, 1, native ? ox16g : ox24RGB, 2};
    case pnmP6_8:
      return {8, 3, ox24RGB, 1};
    case pnmP6_16:
      return {16, 3, native ? ox48RGB : ox24RGB, 2};
    default:
      return {0, 0, oxnull, 0};
  }
}

// Least number of raster bytes a complete image of this variant takes.
int64_t MinRasterBytes(TPNMVariant v, const TVariantShape& s, int64_t w, int64_t h) {
  if (v == pnmP4) return SizeMul(SizeRowBytes(w, 1), h);
  const int64_t samples = SizeMul(SizeMul(w, h), s.SamplesPerPixel);
  // The last text sample needs no separator after it.
  if (v == pnmP2 || v == pnmP3) {
    const int64_t twice = SizeMul(samples, 2);
    return twice == kSizeOverflow ? kSizeOverflow : twice - 1;
  }
  return SizeMul(samples, s.MinBytesPerSample);
}

// Allocates Format and clears every row, so that whatever the data does not
// reach is black rather than stale memory.
bool AllocateCleared(TOXBitmap& Bitmap, int32_t w, int32_t h, TOXPixelFormat Format) {
  if (!Bitmap.Allocate(w, h, Format)) return false;
  for (int32_t y = 0; y < h; ++y) std::memset(Bitmap.ScanLine(y), 0, size_t(Bitmap.RowLen()));
  return true;
}

}  // namespace

void PXMReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  (void)AlphaMask;
  TOXBufferedReadStream in(Stream, kReadBufferSize, true);
  TPNMTokenReader tokens(in);
  TPNMHeader header = ReadPNMHeader(tokens);
  IOParams.PXM_Comments = std::move(header.Comments);

  if (header.Width <= 0 || header.Height <= 0) {
    Progress.Abort();
    return;
  }
  const int32_t w = int32_t(header.Width), h = int32_t(header.Height);
  IOParams.Width = w;
  IOParams.Height = h;
  IOParams.OriginalWidth = w;
  IOParams.OriginalHeight = h;
  IOParams.SetDpiX(OXGlobalSettings().DefaultDPIX());
  IOParams.SetDpiY(OXGlobalSettings().DefaultDPIY());
  IOParams.SetImageCount(1);
  IOParams.FreeColorMap();
  Progress.per1 = 100.0 / h;

  // Refused before the header-only return as well: asking for the
  // parameters of a file we cannot read must not look like success.
  const TPNMVariant variant = PNMVariantOf(header);
  if (variant == pnmUnsupported) {
    Progress.Abort();
    return;
  }
  const TVariantShape shape = ShapeOf(variant, IOParams.IsNativePixelFormat);
  IOParams.BitsPerSample = shape.BitsPerSample;
  IOParams.SamplesPerPixel = shape.SamplesPerPixel;
  if (HeaderOnly) return;

  const int64_t available = in.Size() - in.Position();
  const int64_t needed = MinRasterBytes(variant, shape, w, h);
  if (!AcceptImageData(IOParams, Progress, w, h, shape.Format, 0, needed, available, "the PNM raster")) return;
  if (!AllocateCleared(Bitmap, w, h, shape.Format)) {
    Progress.Abort();
    return;
  }

  TPNMRasterJob job{in, tokens, Bitmap, Progress, w, h, header.MaxVal};
  bool whole = false;
  switch (variant) {
    case pnmP1:
      whole = DecodePNMPlainBits(job);
      break;
    case pnmP2:
      whole = DecodePNMPlainSamples(job, 1);
      break;
    case pnmP3:
      whole = DecodePNMPlainSamples(job, 3);
      break;
    case pnmP4:
      whole = DecodePNMRawBits(job);
      break;
    case pnmP5_8:
      whole = DecodePNMRaw8(job, 1);
      break;
    case pnmP6_8:
      whole = DecodePNMRaw8(job, 3);
      break;
    case pnmP5_16:
      whole = DecodePNMRaw16(job, 1, IOParams.IsNativePixelFormat);
      break;
    case pnmP6_16:
      whole = DecodePNMRaw16(job, 3, IOParams.IsNativePixelFormat);
      break;
    default:
      break;
  }
  // A raster cut short is bad data, even though its decoded part is kept.
  if (!whole) Progress.Abort();
}

}  // namespace ox
