#include "formats/tga/tga_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "formats/common/limits.h"
#include "formats/tga/tga_byte_reader.h"
#include "formats/tga/tga_extension.h"
#include "formats/tga/tga_header.h"
#include "formats/tga/tga_palette.h"
#include "formats/tga/tga_row_decoder.h"
#include "image/settings.h"

namespace ox {

namespace {

void SetParams(const TTGAHeader& h, const TTGAPalette& palette, const std::string& id, TIOParams& p) {
  p.Width = h.Width;
  p.Height = h.Height;
  p.OriginalWidth = h.Width;
  p.OriginalHeight = h.Height;
  p.SetDpiX(OXGlobalSettings().DefaultDPIX());
  p.SetDpiY(OXGlobalSettings().DefaultDPIY());
  p.SetImageCount(1);
  switch (h.Depth) {
    case 1: p.BitsPerSample = 1; p.SamplesPerPixel = 1; break;
    case 8: p.BitsPerSample = 8; p.SamplesPerPixel = 1; break;
    case 16:
      // Grey with alpha, or 5-5-5 colour.
      p.BitsPerSample = h.GreyAlpha() ? 8 : 5;
      p.SamplesPerPixel = h.GreyAlpha() ? 2 : 3;
      break;
    case 24: p.BitsPerSample = 8; p.SamplesPerPixel = 3; break;
    case 32: p.BitsPerSample = 8; p.SamplesPerPixel = 4; break;
    default: break;
  }
  // A file without a colour map must not show the previous image's.
  if (h.HasColorMap())
    p.SetColorMap(std::vector<TRGB>(palette.Colors, palette.Colors + std::min<int>(h.CMapLength, 256)));
  else
    p.FreeColorMap();
  p.TGA_XPos = h.XOrigin;
  p.TGA_YPos = h.YOrigin;
  p.TGA_Compressed = h.Compressed();
  p.TGA_Descriptor = id;
  p.TGA_GrayLevel = palette.GrayLevel || h.GreyAlpha();
}

// Least number of bytes the pixel data of a complete image takes.
int64_t MinPixelBytes(const TTGAHeader& h) {
  const int64_t units = h.Depth == 1 ? (int64_t(h.Width) + 7) / 8 * h.Height
                        : h.Depth == 4 ? (int64_t(h.Width) + 1) / 2 * h.Height
                                       : int64_t(h.Width) * h.Height;
  const int64_t unitBytes = h.Depth <= 8 ? 1 : h.Depth / 8;
  // A packet covers at most 128 units with a header byte and one value.
  return h.Compressed() ? (units + 127) / 128 * (1 + unitBytes) : units * unitBytes;
}

void ClearRows(TOXBitmap& b, int value) {
  for (int32_t y = 0; y < b.Height(); ++y) std::memset(b.ScanLine(y), value, size_t(b.RowLen()));
}

// Mirrors the first Width pixels of a row (and its alpha) left to right.
void MirrorRow(uint8_t* row, uint8_t* alpha, int32_t width, int depth) {
  std::reverse(alpha, alpha + width);
  if (depth != 1) {
    for (int32_t l = 0, r = width - 1; l < r; ++l, --r)
      for (int c = 0; c < 3; ++c) std::swap(row[l * 3 + c], row[r * 3 + c]);
    return;
  }
  std::vector<uint8_t> bits(row, row + (width + 7) / 8);
  std::memset(row, 0, bits.size());
  for (int32_t x = 0; x < width; ++x) {
    const int32_t s = width - 1 - x;
    if (bits[size_t(s >> 3)] & (0x80 >> (s & 7))) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
}

bool AllZero(TOXBitmap& mask) {
  for (int32_t y = 0; y < mask.Height(); ++y) {
    const uint8_t* row = mask.ScanLine(y);
    for (int32_t x = 0; x < mask.Width(); ++x)
      if (row[x]) return false;
  }
  return true;
}

}  // namespace

void TGAReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  TGAReadStreamEx(Stream, Bitmap, IOParams, Progress, false, HeaderOnly, AlphaMask);
}

void TGAReadStreamEx(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                     bool IgnoreAlpha, bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  const int64_t start = Stream.Position();
  ReadTGAExtension(Stream, start, IOParams);

  Stream.Seek(start, soBeginning);
  uint8_t raw[kTGAHeaderSize];
  if (!Stream.ReadExact(raw, kTGAHeaderSize)) {
    Progress.Abort();
    return;
  }
  const TTGAHeader h = ParseTGAHeader(raw);
  if (!TGAHeaderAccepted(h)) {
    Progress.Abort();
    return;
  }

  TTGAByteReader in(Stream);
  std::vector<uint8_t> idBytes(h.IDLength);
  const bool idComplete = in.Read(idBytes.data(), h.IDLength);
  TTGAPalette palette;
  const bool mapComplete = idComplete && ReadTGAPalette(in, h, palette);
  // The image ID is text: up to its first zero byte.
  const std::string id(idBytes.begin(), std::find(idBytes.begin(), idBytes.end(), uint8_t(0)));
  SetParams(h, palette, id, IOParams);
  if (!mapComplete) {
    Progress.Abort();
    return;
  }
  if (HeaderOnly) return;

  const int32_t w = h.Width, hgt = h.Height;
  Progress.per1 = 100.0 / hgt;
  const bool wantMask =
      !IgnoreAlpha && (h.Depth == 32 || h.GreyAlpha() || (h.HasColorMap() && h.CMapEntryBits == 32));
  const TOXPixelFormat format = h.Depth == 1 ? ox1g : ox24RGB;
  // A header may claim 65535 x 65535 pixels in a file of a few bytes: the
  // data must plausibly fill the image, or the image must be small.
  if (!AcceptImageData(IOParams, Progress, w, hgt, format, wantMask ? SizeImageBytes(w, hgt, ox8g) : 0,
                       MinPixelBytes(h), in.Remaining(),
                       h.Compressed() ? "the TGA run-length data" : "the TGA pixel data"))
    return;
  if (!Bitmap.Allocate(w, hgt, format)) {
    Progress.Abort();
    return;
  }
  // Whatever the data does not reach is black, never stale memory.
  ClearRows(Bitmap, 0);
  if (h.Depth == 4) {
    // No decoder for 4-bit pixels: the image stays black and the load
    // reports the failure.
    Progress.Abort();
    return;
  }
  if (wantMask) {
    if (!AlphaMask) AlphaMask = std::make_unique<TOXBitmap>();
    if (!AlphaMask->Allocate(w, hgt, ox8g)) {
      AlphaMask.reset();
      Progress.Abort();
      return;
    }
    ClearRows(*AlphaMask, 255);
  }

  TTGARowDecoder decoder(in, h, palette);
  std::vector<uint8_t> row(size_t(format == ox1g ? decoder.UnitsPerRow() : int64_t(w) * 3));
  std::vector<uint8_t> alpha(static_cast<size_t>(w));
  for (int32_t stored = 0; stored < hgt; ++stored) {
    std::fill(row.begin(), row.end(), uint8_t(0));
    std::fill(alpha.begin(), alpha.end(), uint8_t(255));
    const bool whole = decoder.DecodeRow(row.data(), alpha.data());
    if (h.RightToLeft()) MirrorRow(row.data(), alpha.data(), w, h.Depth);
    const int32_t y = h.TopDown() ? stored : hgt - 1 - stored;
    std::memcpy(Bitmap.ScanLine(y), row.data(), row.size());
    if (AlphaMask && wantMask) std::memcpy(AlphaMask->ScanLine(y), alpha.data(), alpha.size());
    Progress.Report(int((stored + 1) * Progress.per1));
    if (!whole) {
      Progress.Abort();
      break;
    }
    if (Progress.IsAborting()) break;
  }
  // A mask that hides everything is taken for a file that merely left its
  // alpha bytes at zero: no transparency then.
  if (wantMask && AlphaMask && AllZero(*AlphaMask)) AlphaMask.reset();
}

}  // namespace ox
