// The tile walk: tiles left to right, top to bottom, each decoded as a
// block at its place; or the one tile TIFF_GetTile asks for.
#include <algorithm>

#include "formats/tiff/tiff_reader_context.h"

namespace ox {

void TTIFFReaderContext::DecodeTIFFTiles() {
  const std::vector<int64_t>& offsets = TileOffsets.empty() ? StripOffsets : TileOffsets;
  const std::vector<int64_t>& counts = TileOffsets.empty() ? StripByteCounts : TileByteCounts;
  // Without tile data or with a zero tile size nothing can be decoded: the
  // page is refused rather than shown blank as if it were read.
  if (offsets.empty() || TileWidth <= 0 || TileLength <= 0) {
    fProgress->Abort();
    return;
  }
  // Separate planes hold one tile per plane for every tile place: the
  // offsets list all tiles of plane 0, then all of plane 1, and so on.
  const bool planar = PlanarConfiguration == 2 && SamplesPerPixel > 1;
  const int32_t single = RefParams->TIFF_GetTile;
  int64_t tiles = planar ? int64_t(offsets.size()) / SamplesPerPixel : int64_t(offsets.size());
  if (planar && single < 0) {
    // The page's tile places; a list without a tile per place and plane
    // cannot say which tile belongs to which plane.
    const int64_t places = ((int64_t(ImageWidth) + TileWidth - 1) / TileWidth) *
                           ((int64_t(ImageHeight) + TileLength - 1) / TileLength);
    if (tiles < places) {
      fProgress->Fail("the page has fewer tiles than its planes need");
      return;
    }
    tiles = places;
  }
  const int64_t first = single >= 0 ? single : 0;
  if (first >= tiles) {
    fProgress->Abort();
    return;
  }
  fPerRow = 100.0 / ImageHeight;
  fPerBlock = 100.0 / double(tiles);
  fRowCounter = 0;
  fBlockCounter = 0;
  const int64_t size = fStream->Size();
  int64_t x = 0, y = 0;
  for (int64_t i = first; i < tiles && y < ImageHeight; ++i) {
    if (fProgress->IsAborting()) return;
    // Rows below the page are not decoded; columns beyond it are clipped.
    const int32_t rows = int32_t(std::min<int64_t>(TileLength, ImageHeight - y));
    if (planar) {
      std::vector<std::vector<uint8_t>> data = ReadPlaneGroup(offsets, counts, i, tiles);
      DecodePlanarBlock(int32_t(y), rows, TileWidth, data, int32_t(x));
    } else {
      const int64_t offset = offsets[size_t(i)];
      int64_t count = i < int64_t(counts.size()) ? counts[size_t(i)] : 0;
      const int64_t wanted = count;
      if (offset >= 0 && offset >= size - fStreamBase) fBlocksCutShort = true;
      if (count <= 0 && offset >= 0 && offset < size - fStreamBase) count = size - (fStreamBase + offset);
      std::vector<uint8_t> data = ReadBlock(offset, count);
      if (int64_t(data.size()) < wanted) fBlocksCutShort = true;
      if (!data.empty()) DecodeChunkyBlock(int32_t(y), rows, TileWidth, data.data(), int64_t(data.size()), int32_t(x));
    }
    ReportBlock();
    if (single >= 0) break;
    x += TileWidth;
    if (x >= ImageWidth) {
      x = 0;
      y += TileLength;
    }
  }
}

}  // namespace ox
