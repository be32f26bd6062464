// Old-style JPEG pages that carry only the JPEG tables' pieces: each strip
// or tile is wrapped in a JPEG stream of its own (tiff_ojpeg_tables), decoded
// through the installed JPEG decoder and copied to its place in the page.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "formats/tiff/tiff_jpeg_hook.h"
#include "formats/tiff/tiff_ojpeg_tables.h"
#include "formats/tiff/tiff_reader_context.h"
#include "formats/tiff/tiff_ycbcr_to_rgb.h"

namespace ox {

bool TTIFFReaderContext::HasOldJPEGTablePieces() const {
  return MainIFD.FindTAG(519) >= 0 || MainIFD.FindTAG(520) >= 0 || MainIFD.FindTAG(521) >= 0;
}

namespace {

// The items of a number tag, or Default when the tag is absent or has too
// few items to mean anything.
template <size_t N>
std::array<double, N> NumberTag(const TOXTIFFIFDReader& IFD, int32_t Tag, const std::array<double, N>& Default) {
  const int32_t index = IFD.FindTAG(Tag);
  if (index < 0 || IFD.GetDataNum(index) < int64_t(N)) return Default;
  std::array<double, N> v{};
  for (size_t i = 0; i < N; ++i) v[i] = IFD.ReadRational(Tag, int32_t(i), Default[i]);
  return v;
}

}  // namespace

bool TTIFFReaderContext::OldJPEGLayout(TOJPEGTables& Tables) const {
  if (BitsPerSample != 8) return false;
  if (SamplesPerPixel == 1) {
    Tables.Color = ojcGrey;
    Tables.Components = 1;
  } else if (SamplesPerPixel == 3 && PlanarConfiguration != 2) {
    Tables.Components = 3;
    if (PhotometricInterpretation == 6) {
      Tables.Color = ojcYCbCr;
      Tables.HSampling = YCbCrSubSampling[0];
      Tables.VSampling = YCbCrSubSampling[1];
      if (Tables.HSampling < 1 || Tables.HSampling > 4 || Tables.VSampling < 1 || Tables.VSampling > 4) return false;
    } else if (PhotometricInterpretation == 2) {
      Tables.Color = ojcRGB;
    } else {
      return false;
    }
  } else {
    // Separate planes and other sample counts were never written this way
    // by any encoder we know of; guessing their layout would show garbage.
    return false;
  }
  if (JPEGRestartInterval < 0 || JPEGRestartInterval > 65535) return false;
  Tables.RestartInterval = JPEGRestartInterval;
  return true;
}

void TTIFFReaderContext::DecodeOldJPEGPieces() {
  const TTIFFJPEGDecoder decoder = TIFFJPEGDecoder();
  TOJPEGTables tables;
  const TOJPEGByteReader read = [this](int64_t Offset, int64_t Count) { return ReadBlock(Offset, Count); };
  if (!decoder || !OldJPEGLayout(tables) || !ReadOJPEGTables(JPEGQTables, JPEGDCTables, JPEGACTables, read, tables)) {
    fProgress->Abort();
    return;
  }

  // YCbCr samples come back from the decoder as coded and are converted
  // with the page's own coefficients and reference codes, which a JPEG
  // decoder knows nothing of.
  std::optional<TTIFFYCbCrToRGB> convert;
  if (tables.Color == ojcYCbCr) {
    tables.KeepSamples = true;
    convert.emplace(NumberTag(MainIFD, 529, TTIFFYCbCrToRGB::kDefaultLuma),
                    NumberTag(MainIFD, 532, TTIFFYCbCrToRGB::kDefaultReferenceBlackWhite));
  }

  const bool tiled = TileWidth > 0 || TileLength > 0;
  // Tiles listed under the strip tags are taken as the tile walk takes them.
  const bool tileTags = tiled && !TileOffsets.empty();
  const std::vector<int64_t>& offsets = tileTags ? TileOffsets : StripOffsets;
  const std::vector<int64_t>& counts = tileTags ? TileByteCounts : StripByteCounts;
  const int32_t blockWidth = tiled ? TileWidth : ImageWidth;
  const int32_t blockHeight = tiled ? TileLength : RowsPerStrip;
  if (offsets.empty() || blockWidth <= 0 || blockHeight <= 0) {
    fProgress->Abort();
    return;
  }
  // Blocks are laid out left to right, top to bottom; a file with fewer
  // than the page needs leaves the rest blank and says so.
  const int64_t across = (int64_t(ImageWidth) + blockWidth - 1) / blockWidth;
  const int64_t down = (int64_t(ImageHeight) + blockHeight - 1) / blockHeight;
  int64_t first = 0, last = std::min<int64_t>(int64_t(offsets.size()), across * down);
  bool damaged = last < across * down;
  // One tile asked for alone is the whole page (its size is the tile's).
  const int32_t single = RefParams->TIFF_GetTile;
  if (tiled && single >= 0) {
    if (single >= int64_t(offsets.size())) {
      fProgress->Abort();
      return;
    }
    first = single;
    last = first + 1;
    damaged = false;
  }

  const int64_t size = fStream->Size();
  int32_t lastPercent = -1;
  for (int64_t i = first; i < last; ++i) {
    if (fProgress->IsAborting()) return;
    const int64_t at = tiled && single >= 0 ? 0 : i;
    const int32_t x = int32_t((at % across) * blockWidth);
    const int32_t y = int32_t((at / across) * blockHeight);
    // A tile is coded whole; a strip only down to the page's last row.
    const int32_t rows = tiled ? blockHeight : int32_t(std::min<int64_t>(blockHeight, int64_t(ImageHeight) - y));
    const int64_t offset = offsets[size_t(i)];
    int64_t count = i < int64_t(counts.size()) ? counts[size_t(i)] : 0;
    // Without a byte count the data runs to the end of the file at most; the
    // decoder stops once the block's rows are done.
    if (count <= 0 && offset >= 0 && offset < size - fStreamBase) count = size - (fStreamBase + offset);
    const std::vector<uint8_t> data = ReadBlock(offset, count);
    if (!DecodeOldJPEGPiece(tables, convert ? &*convert : nullptr, data, blockWidth, rows, x, y)) damaged = true;
    const int32_t percent = int32_t(double(i - first + 1) / double(last - first) * 100);
    if (percent != lastPercent) {
      lastPercent = percent;
      fProgress->Report(percent);
    }
  }
  if (damaged) fProgress->Abort();
}

bool TTIFFReaderContext::DecodeOldJPEGPiece(const TOJPEGTables& Tables, const TTIFFYCbCrToRGB* Convert,
                                            const std::vector<uint8_t>& Data, int32_t Width, int32_t Rows, int32_t X,
                                            int32_t Y) {
  if (Data.empty()) return false;
  // Some writers store a complete stream in each block after all: it is
  // decoded as it is (its colours by its own markers), not wrapped a second
  // time.
  const bool complete = Data.size() >= 2 && Data[0] == 0xFF && Data[1] == 0xD8;
  if (complete) Convert = nullptr;
  std::vector<uint8_t> jpeg = complete ? Data : BuildOJPEGStream(Tables, Width, Rows, Data);
  if (jpeg.empty()) return false;
  TOXMemoryStream stream(std::move(jpeg));
  // The block's decode must not touch the page's parameters, and its own
  // failure is judged here rather than ending the whole page.
  TIOParams params;
  params.IsNativePixelFormat = false;
  bool failed = false;
  TProgressRec quiet;
  quiet.Aborting = &failed;
  TOXBitmap temp;
  TIFFJPEGDecoder()(stream, nullptr, false, temp, params, quiet, Rows);
  if (temp.IsEmpty() || temp.PixelFormat() != ox24RGB) return false;
  const int32_t rows = std::min({Rows, temp.Height(), ImageHeight - Y});
  const int32_t width = std::min(Width, temp.Width());
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* row = temp.ScanLine(r);
    if (Convert) Convert->ConvertRow(row, width);
    StoreRow(X, Y + r, width, row, nullptr);
  }
  return !failed;
}

}  // namespace ox
