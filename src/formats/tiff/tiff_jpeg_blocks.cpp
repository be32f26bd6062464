// JPEG-compressed blocks (compression 7) and old-style JPEG pages
// (compression 6), handed to the JPEG decoder installed in tiff_jpeg_hook.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/tiff/tiff_jpeg_hook.h"
#include "formats/tiff/tiff_reader_context.h"

namespace ox {

namespace {
// The decoder sits in a function-local static, set up on first use and null until
// SetTIFFJPEGDecoder installs one.
TTIFFJPEGDecoder& CurrentDecoder() {
  static TTIFFJPEGDecoder decoder = nullptr;
  return decoder;
}
}  // namespace

void SetTIFFJPEGDecoder(TTIFFJPEGDecoder Decoder) { CurrentDecoder() = Decoder; }
TTIFFJPEGDecoder TIFFJPEGDecoder() { return CurrentDecoder(); }

// Compression 6, or an interchange offset on a page whose compression is not 5 or 7, counts as old
// JPEG; for example compression 1 with an interchange offset qualifies, while a JPEGProc of 2 or
// more rules it out.
bool TTIFFReaderContext::IsOldJPEG() const {
  return (Compression == 6 || (JPEGInterchangeFormat != 0 && Compression != 5 && Compression != 7)) && JPEGProc < 2;
}

void TTIFFReaderContext::DecodeJPEGBlock(int32_t FirstRow, int32_t Rows, int32_t BlockWidth, const uint8_t* Data,
                                         int64_t ByteCount, int32_t X) {
  const TTIFFJPEGDecoder decoder = TIFFJPEGDecoder();
  // Without a decoder the whole read is flagged as aborted and this block stays as allocated.
  if (!decoder) {
    fProgress->Abort();
    return;
  }
  TOXMemoryStream stream(std::vector<uint8_t>(Data, Data + ByteCount));
  TOXMemoryStream tables(JPEGTables);
  // Data is treated as RGB only when the page has its own tables and photometric interpretation 2.
  const bool rgb = !JPEGTables.empty() && PhotometricInterpretation == 2;
  const size_t blocks = (TileWidth > 0 || TileLength > 0) ? TileOffsets.size() : StripOffsets.size();
  TProgressRec quiet;
  quiet.Aborting = fProgress->Aborting;
  // A page made of a single block passes the caller's progress to the decoder; with several blocks
  // the decoder gets a quiet record that shares only the abort flag, and ReportBlock reports
  // progress block by block.
  TProgressRec& progress = blocks <= 1 ? *fProgress : quiet;
  if (blocks > 1) ReportBlock();

  // The JPEG reader writes the image's size and resolution: the page's own
  // values are kept.
  TIOParams& p = *RefParams;
  // The decoder rewrites the size, image count and resolution in the shared parameters, so they
  // are saved here and put back after the call.
  const int32_t w = p.Width, h = p.Height;
  const int32_t ow = p.OriginalWidth, oh = p.OriginalHeight, count = p.ImageCount();
  const double exifX = p.EXIF_XResolution(), exifY = p.EXIF_YResolution();
  TOXBitmap temp;
  decoder(stream, JPEGTables.empty() ? nullptr : &tables, rgb, temp, p, progress, -1);
  p.SetEXIF_XResolution(exifX);
  p.SetEXIF_YResolution(exifY);
  p.Width = w;
  p.Height = h;
  p.OriginalWidth = ow;
  p.OriginalHeight = oh;
  p.SetImageCount(count);
  // A block decoded to a pixel format other than the page's is skipped and stays blank.
  if (fProgress->IsAborting() || temp.IsEmpty() || temp.PixelFormat() != fFormat) return;

  // Only the rows and columns present both in the block and in the decoded image are copied.
  const int32_t rows = std::min(Rows, temp.Height());
  const int32_t width = std::min(BlockWidth, temp.Width());
  const int64_t bpp = fFormat == ox1g ? 0 : kPixelFormatBits[fFormat] / 8;
  std::vector<uint8_t> row(size_t(temp.RowLen()));
  for (int32_t r = 0; r < rows; ++r) {
    std::memcpy(row.data(), temp.ScanLine(r), row.size());
    if (rgb && bpp >= 3)
      for (int32_t x = 0; x < width; ++x) std::swap(row[size_t(x * bpp)], row[size_t(x * bpp + 2)]);
    StoreRow(X, FirstRow + r, width, row.data(), nullptr);
  }
}

void TTIFFReaderContext::DecodeOldJPEGImage() {
  // The page is allocated first so that a refused page shows blank, not the
  // previous image.
  const bool sized = ImageWidth > 0 && ImageHeight > 0;
  // The page is RGB 24-bit filled with zeros; without a size nothing is allocated and the
  // single-stream path below lets the decoder size the bitmap.
  if (sized) {
    if (!fBitmap->Allocate(ImageWidth, ImageHeight, ox24RGB)) {
      fProgress->Abort();
      return;
    }
    fFormat = ox24RGB;
    fBitmap->Fill(0);
  }
  const TTIFFJPEGDecoder decoder = TIFFJPEGDecoder();
  if (!decoder) {
    fProgress->Abort();
    return;
  }
  // Without an interchange stream to start from, a page that keeps the
  // tables' pieces has every strip or tile wrapped in a stream of its own.
  if (JPEGInterchangeFormat == 0 && HasOldJPEGTablePieces()) {
    if (sized)
      DecodeOldJPEGPieces();
    else
      fProgress->Abort();
    return;
  }
  TIOParams privateParams;
  privateParams.IsNativePixelFormat = false;
  const int64_t size = fStream->Size();
  // With byte counts and a known size, each strip is decoded as its own stream made of the
  // interchange header, then the strip's data.
  if (!StripByteCounts.empty() && sized) {
    std::vector<uint8_t> header = ReadBlock(JPEGInterchangeFormat, JPEGInterchangeFormatLength);
    std::vector<uint8_t> strip0;
    const size_t strips = StripOffsets.size();
    for (size_t i = 0; i < strips && !fProgress->IsAborting(); ++i) {
      std::vector<uint8_t> data = header;
      if (i > 0) {
        if (strip0.empty()) strip0 = ReadBlock(StripOffsets[0], i < StripByteCounts.size() ? StripByteCounts[0] : 0);
        if (strip0.size() >= 4) {
          // Reads the big-endian length at bytes 2 and 3 and adds the two marker bytes: bytes FF
          // xx 00 10 give 0x10 + 2 = 18, so the first 18 bytes of strip 0 are added after the
          // header for every later strip.
          const size_t l = size_t(strip0[2] << 8 | strip0[3]) + 2;
          data.insert(data.end(), strip0.begin(), strip0.begin() + int64_t(std::min(l, strip0.size())));
        }
      }
      const int64_t count = i < StripByteCounts.size() ? StripByteCounts[i] : 0;
      std::vector<uint8_t> body = ReadBlock(StripOffsets[i], count);
      data.insert(data.end(), body.begin(), body.end());
      TOXMemoryStream stream(std::move(data));
      TOXBitmap temp;
      const int32_t decoded = decoder(stream, nullptr, false, temp, privateParams, *fProgress, RowsPerStrip);
      // A strip that decoded more than half its rows counts as read: with RowsPerStrip 16, 9 rows
      // clear the abort flag the decoder set, and 8 do not.
      if (decoded > RowsPerStrip / 2 && fProgress->Aborting) *fProgress->Aborting = false;
      if (!temp.IsEmpty() && temp.PixelFormat() == ox24RGB) {
        const int32_t rows = std::min(RowsPerStrip, temp.Height());
        std::vector<uint8_t> row(size_t(temp.RowLen()));
        for (int32_t r = 0; r < rows; ++r) {
          std::memcpy(row.data(), temp.ScanLine(r), row.size());
          // Strip i starts at row RowsPerStrip * i, computed in 64 bits and capped at INT32_MAX.
          StoreRow(0, int32_t(std::min<int64_t>(int64_t(RowsPerStrip) * int64_t(i) + r, INT32_MAX)),
                   std::min(ImageWidth, temp.Width()), row.data(), nullptr);
        }
      }
      fProgress->Report(int32_t(double(i) / double(strips) * 100));
    }
    return;
  }
  // One embedded JPEG stream: from its recorded start (or the first strip)
  // to the end of the data; the JPEG decoder stops at its end marker.
  int64_t start = JPEGInterchangeFormat;
  // With no interchange offset the stream is taken to begin at the first strip.
  if (start == 0 && !StripOffsets.empty()) start = StripOffsets[0];
  std::vector<uint8_t> data = ReadBlock(start, size);
  if (data.empty()) {
    fProgress->Abort();
    return;
  }
  TOXMemoryStream stream(std::move(data));
  decoder(stream, nullptr, false, *fBitmap, privateParams, *fProgress, -1);
  // The decoder allocated the bitmap, so the page format follows whatever it chose.
  fFormat = fBitmap->PixelFormat();
}

}  // namespace ox
