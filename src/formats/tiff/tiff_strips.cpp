// The strip walk: each strip is read with one stream read into one buffer
// and decoded as a block of rows (or, for separate planes, a group of one
// strip per plane).
#include <algorithm>
#include <limits>

#include "formats/tiff/tiff_reader_context.h"

namespace ox {

std::vector<uint8_t> TTIFFReaderContext::ReadBlock(int64_t Offset, int64_t Count) {
  std::vector<uint8_t> data;
  const int64_t size = fStream->Size();
  if (Offset < 0 || Count <= 0 || Offset > std::numeric_limits<int64_t>::max() - fStreamBase) return data;
  const int64_t pos = fStreamBase + Offset;
  if (pos >= size) return data;
  // Never more than the stream holds, whatever the file claims.
  const int64_t n = std::min(Count, size - pos);
  if (fStream->Seek(pos, soBeginning) != pos) return data;
  data.resize(size_t(n));
  data.resize(size_t(std::max<int64_t>(0, fStream->Read(data.data(), n))));
  return data;
}

void TTIFFReaderContext::DecodeTIFFStrips() {
  const int64_t strips = int64_t(StripOffsets.size());
  fPerRow = 100.0 / ImageHeight;
  fPerBlock = 100.0 / double(strips);
  fRowCounter = 0;
  const int64_t size = fStream->Size();

  // A single plane stored "separately" is stored like interleaved samples.
  if (PlanarConfiguration != 2 || SamplesPerPixel == 1) {
    const int64_t rowBytes = RowBytesFor(ImageWidth, false);
    int64_t firstRow = 0;
    for (int64_t i = 0; i < strips && firstRow < ImageHeight; ++i, firstRow += RowsPerStrip) {
      if (fProgress->IsAborting()) return;
      const int64_t offset = StripOffsets[size_t(i)];
      if (offset < 0 || offset >= size - fStreamBase) {  // no data there
        if (offset >= 0) fBlocksCutShort = true;
        continue;
      }
      int64_t count = i < int64_t(StripByteCounts.size()) ? StripByteCounts[size_t(i)] : 0;
      const int32_t stripRows = int32_t(std::min<int64_t>(RowsPerStrip, ImageHeight - firstRow));
      // What the strip must hold: its rows when uncompressed, else its count.
      const int64_t wanted = Compression == 1 ? rowBytes * stripRows : count;
      if (Compression == 1) {
        const int64_t computed = rowBytes > std::numeric_limits<int64_t>::max() / RowsPerStrip
                                     ? std::numeric_limits<int64_t>::max()
                                     : rowBytes * RowsPerStrip;
        count = std::max(count, computed);
      }
      if (count == 0) count = size - (fStreamBase + offset);
      if (count <= 0) continue;
      const int32_t rows = int32_t(std::min<int64_t>(RowsPerStrip, ImageHeight - firstRow));
      if (Compression == 1 && BitsPerSample == 8 && RowsPerStrip == ImageHeight) {
        // One strip of plain bytes: a row at a time, so that a page never
        // needs a buffer of its whole size.
        for (int32_t r = 0; r < rows && !fProgress->IsAborting(); ++r) {
          std::vector<uint8_t> row = ReadBlock(offset + int64_t(r) * rowBytes, rowBytes);
          if (int64_t(row.size()) < rowBytes) fBlocksCutShort = true;
          if (row.empty()) break;
          DecodeChunkyBlock(int32_t(firstRow) + r, 1, ImageWidth, row.data(), int64_t(row.size()), 0);
        }
        continue;
      }
      std::vector<uint8_t> data = ReadBlock(offset, count);
      if (int64_t(data.size()) < wanted) fBlocksCutShort = true;
      if (data.empty()) continue;
      DecodeChunkyBlock(int32_t(firstRow), rows, ImageWidth, data.data(), int64_t(data.size()), 0);
    }
    return;
  }

  // Separate planes: strip k of plane j is entry k + j * (strips per plane).
  // Planes beyond the tenth are not read (no conversion uses them).
  const int64_t perPlane = strips / SamplesPerPixel;
  if (perPlane == 0) {
    fProgress->Abort();
    return;
  }
  int64_t firstRow = 0;
  for (int64_t k = 0; k < perPlane && firstRow < ImageHeight; ++k, firstRow += RowsPerStrip) {
    if (fProgress->IsAborting()) return;
    std::vector<std::vector<uint8_t>> data = ReadPlaneGroup(StripOffsets, StripByteCounts, k, perPlane);
    const int32_t rows = int32_t(std::min<int64_t>(RowsPerStrip, ImageHeight - firstRow));
    DecodePlanarBlock(int32_t(firstRow), rows, ImageWidth, data, 0);
  }
}

std::vector<std::vector<uint8_t>> TTIFFReaderContext::ReadPlaneGroup(const std::vector<int64_t>& Offsets,
                                                                     const std::vector<int64_t>& Counts, int64_t K,
                                                                     int64_t PerPlane) {
  const int32_t planes = KeptPlanes();
  std::vector<std::vector<uint8_t>> data(static_cast<size_t>(planes));
  for (int32_t j = 0; j < planes; ++j) {
    const int64_t idx = K + j * PerPlane;
    if (idx >= int64_t(Offsets.size())) break;
    const int64_t offset = Offsets[size_t(idx)];
    int64_t count = idx < int64_t(Counts.size()) ? Counts[size_t(idx)] : 0;
    const int64_t wanted = count;
    // A missing count: the block runs at most to the end of the stream.
    if (count <= 0 && offset >= 0 && offset < fStream->Size() - fStreamBase)
      count = fStream->Size() - (fStreamBase + offset);
    // Each row decoder applies the fill order itself, as for interleaved
    // samples; reversing the bytes here as well would undo it.
    data[size_t(j)] = ReadBlock(offset, count);
    // What the file does not hold is shown blank and reported as a failure.
    if (int64_t(data[size_t(j)].size()) < wanted) fBlocksCutShort = true;
  }
  return data;
}

}  // namespace ox
