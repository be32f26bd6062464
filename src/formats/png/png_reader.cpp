#include "formats/png/png_reader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "formats/common/limits.h"
#include "formats/png/png_layout.h"
#include "formats/png/png_metadata.h"
#include "formats/png/png_session.h"
#include "image/settings.h"

namespace ox {

namespace {

// deflate expands at most about 1032 to 1: the image data of a complete
// image cannot be shorter than its filtered rows divided by this.
constexpr int64_t kMaxInflateRatio = 1032;

std::vector<TRGB> PaletteOf(const TPNGChunks& c) {
  std::vector<TRGB> map;
  if (!c.Palette) return map;
  const int count = std::clamp(c.PaletteCount, 0, 256);
  map.reserve(size_t(count));
  for (int i = 0; i < count; ++i) map.push_back(TRGB{c.Palette[i].blue, c.Palette[i].green, c.Palette[i].red});
  return map;
}

int32_t DpiOr(uint32_t pixelsPerMeter, int32_t fallback) {
  const int32_t dpi = PNGDpiFromPixelsPerMeter(pixelsPerMeter);
  return dpi == 0 ? fallback : dpi;
}

void SetTexts(const TPNGChunks& c, TIOParams& p) {
  p.PNG_TextKeys.clear();
  p.PNG_TextValues.clear();
  for (int i = 0; c.Text && i < c.TextCount; ++i) {
    const png_text& t = c.Text[i];
    p.PNG_TextKeys.emplace_back(t.key ? t.key : "");
    p.PNG_TextValues.emplace_back(t.text ? t.text : "");
  }
}

void SetParams(const TPNGHeader& h, const TPNGChunks& c, const std::vector<TRGB>& palette, TIOParams& p) {
  p.Width = int32_t(h.Width);
  p.Height = int32_t(h.Height);
  p.OriginalWidth = p.Width;
  p.OriginalHeight = p.Height;
  p.SetImageCount(1);
  p.BitsPerSample = h.ColorType == kPNGColorPalette ? 8 : h.BitDepth;
  p.SamplesPerPixel = PNGSamplesPerPixel(h.ColorType);
  p.SetDpiX(DpiOr(c.PixelsPerMeterX, OXGlobalSettings().DefaultDPIX()));
  p.SetDpiY(DpiOr(c.PixelsPerMeterY, OXGlobalSettings().DefaultDPIY()));
  p.FreeColorMap();
  if (h.ColorType == kPNGColorPalette) p.SetColorMap(palette);
  p.PNG_Interlaced = h.Interlace != PNG_INTERLACE_NONE;
}

// Fewest bytes of image data (IDAT) a complete image needs: its filtered
// rows (a filter byte each) through deflate at its best ratio. The passes
// of an interlaced image hold every pixel once and more filter bytes, so
// they never need less.
int64_t LeastImageData(const TPNGHeader& h) {
  const int64_t bitsPerPixel = int64_t(h.BitDepth) * PNGSamplesPerPixel(h.ColorType);
  const int64_t filtered = SizeMul(int64_t(h.Height), SizeAdd(SizeRowBytes(int64_t(h.Width), bitsPerPixel), 1));
  return SizeCodedAtLeast(filtered, kMaxInflateRatio);
}

void ClearRows(TOXBitmap& b, int32_t from, int value) {
  for (int32_t y = std::max(from, 0); y < b.Height(); ++y) std::memset(b.ScanLine(y), value, size_t(b.RowLen()));
}

// A row of b, g, r, a pixels into the bitmap row and the alpha row.
void SplitBGRA(const uint8_t* src, TOXBitmap& bitmap, TOXBitmap& alpha, int32_t y, int32_t width) {
  uint8_t* dst = bitmap.ScanLine(y);
  for (int32_t x = 0; x < width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
  uint8_t* a = alpha.ScanLine(y);
  for (int32_t x = 0; x < width; ++x) a[x] = src[x * 4 + 3];
}

// A row of bits into colours 0 and 1. With interlacing only the pixels of
// the running pass are taken: the others in the bit row are left over from
// earlier rows and must not overwrite what earlier passes delivered.
void MapBits(const uint8_t* bits, uint8_t* dst, int32_t width, TRGB c0, TRGB c1, bool interlaced, int pass) {
  for (int32_t x = 0; x < width; ++x) {
    if (interlaced && !PNG_COL_IN_INTERLACE_PASS(x, pass)) continue;
    const TRGB c = (bits[x >> 3] & (0x80 >> (x & 7))) ? c1 : c0;
    dst[x * 3] = c.b;
    dst[x * 3 + 1] = c.g;
    dst[x * 3 + 2] = c.r;
  }
}

// Native palette images: each pixel takes the tRNS value of its index, 255
// beyond the chunk's entries.
bool ApplyPaletteTransparency(TOXBitmap& bitmap, const TPNGTransparency& t) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  bitmap.ReplaceAlphaChannel(TOXBitmap::CreateAsAlphaChannel(w, h, bitmap.Location()));
  TOXBitmap* alpha = bitmap.AlphaChannel();
  if (!alpha || alpha->Width() != w || alpha->Height() != h) {
    bitmap.RemoveAlphaChannel();
    return false;
  }
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = i < t.Count ? t.Alpha[i] : 255;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* idx = bitmap.ScanLine(y);
    uint8_t* a = alpha->ScanLine(y);
    for (int32_t x = 0; x < w; ++x) a[x] = table[idx[x]];
  }
  alpha->SetFull(false);
  return true;
}

class TPNGImageReader {
 public:
  TPNGImageReader(TOXStream& stream, TOXBitmap& bitmap, TIOParams& params, TProgressRec& progress)
      : fStream(stream), fBitmap(bitmap), fParams(params), fProgress(progress) {}

  void Run(bool headerOnly);

 private:
  bool Failed() { return fFailed || fProgress.IsAborting(); }
  void Fail() {
    fFailed = true;
    fProgress.Abort();
  }
  bool PrepareBitmap();
  void ReadRows();
  void ReportRow();

  TOXStream& fStream;
  TOXBitmap& fBitmap;
  TIOParams& fParams;
  TProgressRec& fProgress;
  // Set by libpng's error callback when the caller gave no Aborting flag.
  bool fLocalError = false;
  bool fFailed = false;

  TPNGSession fSession;
  TPNGHeader fHeader;
  TPNGChunks fChunks;
  TPNGLayout fLayout;
  std::vector<TRGB> fPalette;
  int fPasses = 1;
  int fChannels = 0;
  size_t fRowBytes = 0;
  int64_t fRowsDone = 0;
  int fLastPercent = -1;
};

void TPNGImageReader::Run(bool headerOnly) {
  if (!fSession.Create(fStream, fProgress.Aborting ? fProgress.Aborting : &fLocalError) ||
      !fSession.ReadInfo(fHeader) || !fSession.GetChunks(fChunks)) {
    Fail();
    return;
  }
  fPalette = PaletteOf(fChunks);
  SetTexts(fChunks, fParams);
  if (fChunks.HasBackground) {
    const TPNGBackgroundChunk bg{fChunks.Background.index, fChunks.Background.gray, fChunks.Background.red,
                                 fChunks.Background.green, fChunks.Background.blue};
    if (auto c = PNGBackgroundColor(bg, fHeader.ColorType, fHeader.BitDepth, fPalette)) fParams.PNG_Background = *c;
  }
  // The sides before libpng sizes its row buffers from them.
  if (!AcceptImagePlan(fParams, fProgress, int64_t(fHeader.Width), int64_t(fHeader.Height), ox1g)) {
    Fail();
    return;
  }
  fLayout = ChoosePNGLayout(fHeader.ColorType, fHeader.BitDepth, fParams.IsNativePixelFormat);
  if (!fSession.ApplyLayout(fLayout, fPasses, fChannels, fRowBytes)) {
    Fail();
    return;
  }
  SetParams(fHeader, fChunks, fPalette, fParams);
  if (headerOnly) return;

  if (!PrepareBitmap()) {
    Fail();
    return;
  }
  ReadRows();
  if (!Failed() && !fSession.ReadEnd()) Fail();

  if (fLayout.Native && fHeader.ColorType == kPNGColorPalette) {
    TPNGTransparency t;
    if (fSession.GetTransparency(t) && t.Alpha && t.Count > 0 && !ApplyPaletteTransparency(fBitmap, t)) Fail();
  }
}

bool TPNGImageReader::PrepareBitmap() {
  const int32_t w = int32_t(fHeader.Width), h = int32_t(fHeader.Height);
  // The bitmap, an alpha channel beside it, and libpng's row buffer.
  const int64_t alphaBytes = fChannels == 4 ? SizeImageBytes(w, h, ox8g) : 0;
  const int64_t working = SizeAdd(alphaBytes, SizeMul(int64_t(fRowBytes), fPasses > 1 ? 2 : 1));
  if (!AcceptImageData(fParams, fProgress, w, h, fLayout.Format, working, LeastImageData(fHeader),
                       StreamBytesLeft(fStream), "the PNG image data"))
    return false;
  if (!fBitmap.Allocate(w, h, fLayout.Format)) return false;
  // libpng must never write past a row we give it: a bitmap row, the
  // b, g, r, a buffer (exactly 4 bytes a pixel), or the bit buffer (sized
  // from RowBytes).
  if (fChannels == 4 ? fRowBytes != size_t(w) * 4
                     : !fLayout.BitsToPalette && fRowBytes > size_t(fBitmap.RowLen()))
    return false;
  if (fLayout.Format == ox8p) {
    for (int i = 0; i < 256; ++i) fBitmap.SetPalette(i, TRGB{0, 0, 0});
    for (size_t i = 0; i < fPalette.size(); ++i) fBitmap.SetPalette(int32_t(i), fPalette[i]);
    fBitmap.SetPaletteUsed(1 << fParams.BitsPerSample);
  }
  // Passes only add their own pixels: the rows must start out defined.
  if (fPasses > 1) ClearRows(fBitmap, 0, 0);
  if (fChannels == 4) {
    fBitmap.ReplaceAlphaChannel(TOXBitmap::CreateAsAlphaChannel(w, h, fBitmap.Location()));
    TOXBitmap* alpha = fBitmap.AlphaChannel();
    if (!alpha || alpha->Width() != w || alpha->Height() != h) {
      fBitmap.RemoveAlphaChannel();
      return false;
    }
    alpha->SetFull(false);
  }
  return true;
}

void TPNGImageReader::ReportRow() {
  ++fRowsDone;
  const int64_t total = int64_t(fHeader.Height) * fPasses;
  const int percent = int(fRowsDone * 100 / total);
  if (percent != fLastPercent) {
    fLastPercent = percent;
    fProgress.Report(percent);
  }
}

void TPNGImageReader::ReadRows() {
  const int32_t w = int32_t(fHeader.Width), h = int32_t(fHeader.Height);
  const bool interlaced = fPasses > 1;
  fProgress.per1 = 100.0 / (double(h) * fPasses);

  // Rows with alpha go through a buffer of b, g, r, a pixels: one row, or
  // for interlaced images the whole image so that the passes combine in it.
  std::vector<uint8_t> buffer;
  std::vector<uint8_t> bits;
  if (fChannels == 4)
    buffer.assign(size_t(w) * 4 * (interlaced ? size_t(h) : 1), 0);
  else if (fLayout.BitsToPalette)
    bits.assign(std::max(fRowBytes, size_t(w + 7) / 8), 0);
  const TRGB c0 = fPalette.size() > 0 ? fPalette[0] : TRGB{0, 0, 0};
  const TRGB c1 = fPalette.size() > 1 ? fPalette[1] : TRGB{0, 0, 0};
  TOXBitmap* alpha = fChannels == 4 ? fBitmap.AlphaChannel() : nullptr;

  int32_t stoppedAt = h;
  for (int pass = 0; pass < fPasses && stoppedAt == h; ++pass) {
    for (int32_t y = 0; y < h; ++y) {
      bool ok;
      if (alpha) {
        uint8_t* row = buffer.data() + (interlaced ? size_t(y) * size_t(w) * 4 : 0);
        ok = fSession.ReadRow(row);
        if (ok && (!interlaced || PNG_ROW_IN_INTERLACE_PASS(y, pass))) SplitBGRA(row, fBitmap, *alpha, y, w);
      } else if (fLayout.BitsToPalette) {
        ok = fSession.ReadRow(bits.data());
        if (ok && (!interlaced || PNG_ROW_IN_INTERLACE_PASS(y, pass)))
          MapBits(bits.data(), fBitmap.ScanLine(y), w, c0, c1, interlaced, pass);
      } else {
        ok = fSession.ReadRow(fBitmap.ScanLine(y));
      }
      if (!ok) {
        Fail();
        stoppedAt = y;
        break;
      }
      ReportRow();
      if (Failed()) {
        stoppedAt = y + 1;
        break;
      }
    }
  }
  // Rows never reached are black rather than whatever memory held (with
  // interlacing they were cleared before the first pass).
  if (!interlaced && stoppedAt < h) ClearRows(fBitmap, stoppedAt, 0);
}

}  // namespace

void PNGReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& /*AlphaMask*/) {
  try {
    TPNGImageReader reader(Stream, Bitmap, IOParams, Progress);
    reader.Run(HeaderOnly);
  } catch (const std::exception&) {
    // Out of memory, a failing stream outside libpng's calls, or an
    // exception from the progress handler: the read ends as failed.
    Progress.Abort();
  }
}

}  // namespace ox
