/*
 * Turns one indexed frame into parameters and pixels. StoreGIFHeaderParams and StoreGIFFrameParams
 * copy index values into the load parameters; DecodeGIFFrameIndices checks the frame against data
 * and memory limits, seeks to its data and runs the installed LZW decompressor into a row-major
 * index array prefilled with the background index; FillGIFBitmap turns such an array into a bitmap
 * of the format GIFFrameFormat chose, and can build a transparency mask.
 */
#include "formats/gif/gif_frame.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "formats/common/limits.h"
#include "image/image_limits.h"
#include "image/settings.h"

namespace ox {

namespace {

// One 12-bit code can stand for at most 4096 indices, so a byte of data
// yields at most 8 / 12 * 4096 of them: fewer bytes cannot fill the frame.
constexpr int64_t kMaxIndicesPerDataByte = 2731;

// Negative or out-of-range indices give black.
TRGB TableEntry(const std::vector<TRGB>& Table, int32_t i) {
  return i >= 0 && size_t(i) < Table.size() ? Table[size_t(i)] : TRGB{0, 0, 0};
}

}  // namespace

TOXPixelFormat GIFFrameFormat(const std::vector<TRGB>& Table, bool Native) {
  // Only a table of exactly two entries, black then white, gives ox1g.
  if (Table.size() == 2 && Table[0] == TRGB{0, 0, 0} && Table[1] == TRGB{255, 255, 255}) return ox1g;
  return Native ? ox8p : ox24RGB;
}

void StoreGIFHeaderParams(const TGIFFileIndex& Index, TIOParams& Params) {
  Params.GIF_Version = Index.Version;
  Params.GIF_WinWidth = Index.ScreenWidth;
  Params.GIF_WinHeight = Index.ScreenHeight;
  Params.GIF_Ratio = Index.AspectRatio;
  // Without a global table there is no background colour: black, rather
  // than whatever the previous image left here.
  Params.GIF_Background = Index.HasGlobalTable ? TableEntry(Index.GlobalTable, Index.BackgroundIndex) : TRGB{0, 0, 0};
  Params.GIF_Comments = Index.Comments;
}

void StoreGIFFrameParams(const TGIFFileIndex& Index, const TGIFFrameInfo& Frame, TIOParams& Params) {
  const std::vector<TRGB> table = GIFFrameTable(Index, Frame);
  Params.GIF_XPos = Frame.Left;
  Params.GIF_YPos = Frame.Top;
  Params.Width = Frame.Width;
  Params.Height = Frame.Height;
  Params.OriginalWidth = Frame.Width;
  Params.OriginalHeight = Frame.Height;
  Params.GIF_DelayTime = Frame.DelayTime;
  Params.GIF_Interlaced = Frame.Interlaced;
  // Disposal values 4 to 7 become ioGIF_None.
  Params.GIF_Action = Frame.Disposal() <= 3 ? TOXGIFAction(Frame.Disposal()) : ioGIF_None;
  Params.GIF_FlagTranspColor = Frame.HasTransparency();
  Params.GIF_TranspColor = TableEntry(table, Frame.TransparentIndex);
  int32_t bits = 1;
  while ((size_t(1) << bits) < table.size() && bits < 8) ++bits;
  Params.BitsPerSample = bits;
  Params.SamplesPerPixel = 1;
  Params.SetColorMap(table);
  Params.SetDpiX(OXGlobalSettings().DefaultDPIX());
  Params.SetDpiY(OXGlobalSettings().DefaultDPIY());
}

bool DecodeGIFFrameIndices(TOXStream& Stream, const TGIFFileIndex& Index, const TGIFFrameInfo& Frame,
                           const TIOParams& Params, TProgressRec& Progress, TGIFFrameIndices& Out,
                           int64_t ExtraWorkingBytes) {
  Out = TGIFFrameIndices{};
  const int32_t w = Frame.Width, h = Frame.Height;
  if (w <= 0 || h <= 0) {
    Progress.Fail("the frame has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    return false;
  }
  Out.Table = GIFFrameTable(Index, Frame);
  const TOXPixelFormat format = GIFFrameFormat(Out.Table, Params.IsNativePixelFormat);
  const int64_t pixels = SizeMul(w, h);
  // The fewest bytes that could fill the frame go with the bytes indexed: 100 x 100 pixels need
  // 10000 / 2731 rounded up, 4.
  if (!AcceptDataSize(Progress, (pixels + kMaxIndicesPerDataByte - 1) / kMaxIndicesPerDataByte, Frame.DataBytes,
                      "the frame's image data"))
    return false;
  // Working memory: two bytes a pixel plus what the caller holds besides.
  if (!AcceptImagePlan(Params, Progress, w, h, format, SizeAdd(SizeMul(pixels, 2), ExtraWorkingBytes))) return false;
  TGIFLZWDecompFunc decompress =
      Params.GIF_LZWDecompFunc ? Params.GIF_LZWDecompFunc : OXGlobalSettings().DefGIF_LZWDECOMPFUNC();
  if (!decompress) {
    Progress.Fail("no GIF LZW decompressor is installed");
    return false;
  }
  try {
    // Pixels the decompressor does not reach keep the background index.
    Out.Indices.assign(size_t(pixels), Index.BackgroundIndex);
  } catch (const std::bad_alloc&) {
    Progress.Fail("out of memory for the frame's " + std::to_string(pixels) + " indices");
    return false;
  }
  Out.Width = w;
  Out.Height = h;
  Stream.Seek(Frame.DataOffset, soBeginning);
  decompress(Stream, h, w, Frame.Interlaced, Out.Indices.data());
  // A stream that did not move means nothing was consumed: the indices are dropped and the frame
  // fails.
  if (Stream.Position() == Frame.DataOffset) {
    Out = TGIFFrameIndices{};
    Progress.Fail("the frame's image data cannot be decoded");
    return false;
  }
  // Data cut short is reported through Progress, but the indices decoded are kept and true
  // returned.
  if (!Frame.DataComplete) Progress.Fail("the frame's image data is cut short");
  return true;
}

bool FillGIFBitmap(const TGIFFrameIndices& Frame, TOXPixelFormat Format, TOXBitmap& Bitmap, int32_t TransparentIndex,
                   std::unique_ptr<TOXBitmap>* Mask) {
  const int32_t w = Frame.Width, h = Frame.Height;
  if (!Bitmap.Allocate(w, h, Format)) return false;
  TRGB colors[256];
  // The same colours as four-byte words: one store per pixel, each
  // overlapping the next pixel's first byte.
  uint32_t words[256];
  for (int32_t i = 0; i < 256; ++i) {
    colors[i] = TableEntry(Frame.Table, i);
    words[i] = 0;
    std::memcpy(&words[i], &colors[i], 3);
  }
  if (Format == ox8p) {
    const int32_t count = int32_t(std::min<size_t>(Frame.Table.size(), 256));
    // All 256 entries are set; only the table's own count, at most 256, is marked used.
    for (int32_t i = 0; i < 256; ++i) Bitmap.SetPalette(i, colors[i]);
    Bitmap.SetPaletteUsed(count);
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = Frame.Indices.data() + int64_t(y) * w;
    uint8_t* row = Bitmap.ScanLine(y);
    if (Format == ox1g) {
      std::memset(row, 0, size_t(Bitmap.RowLen()));
      for (int32_t x = 0; x < w; ++x)
        if (src[x] == 1) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    } else if (Format == ox8p) {
      std::memcpy(row, src, size_t(w));
    } else {
      // Each 4-byte store's last byte is overwritten by the next pixel; the last pixel is written
      // with 3 so nothing goes beyond its bytes.
      for (int32_t x = 0; x + 1 < w; ++x) std::memcpy(row + 3 * int64_t(x), &words[src[x]], 4);
      std::memcpy(row + 3 * int64_t(w - 1), &colors[src[w - 1]], 3);
    }
  }
  if (!Mask || TransparentIndex < 0) return true;
  // Only a mask with a transparent pixel is worth keeping.
  const uint8_t t = uint8_t(TransparentIndex);
  // Not one pixel holds the transparent index: Mask is reset and true returned.
  if (std::find(Frame.Indices.begin(), Frame.Indices.end(), t) == Frame.Indices.end()) {
    Mask->reset();
    return true;
  }
  if (!*Mask) *Mask = std::make_unique<TOXBitmap>();
  // A mask that cannot be allocated is dropped as well and false returned.
  if (!(*Mask)->Allocate(w, h, ox8g)) {
    Mask->reset();
    return false;
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = Frame.Indices.data() + int64_t(y) * w;
    uint8_t* row = (*Mask)->ScanLine(y);
    // 0 marks a transparent pixel, 255 an opaque one.
    for (int32_t x = 0; x < w; ++x) row[x] = src[x] == t ? 0 : 255;
  }
  return true;
}

}  // namespace ox
