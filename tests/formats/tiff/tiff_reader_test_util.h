// Helpers for the TIFF reader tests: whole TIFF files built in code (pages
// with their tags and strip or tile data), a reader run with its progress
// record, and bilevel rows taken out of a bitmap.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/tiff_reader.h"
#include "image/bitmap.h"
#include "image/mask.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "support/tiff_builder.h"

namespace oxtest {

// One page: its tags (without the data offsets and counts, which the
// builder adds) and its blocks (strips, or tiles when Tiled).
struct TiffPage {
  std::function<void(TiffBuilder&)> Tags;
  std::vector<std::vector<uint8_t>> Blocks;
  bool Tiled = false;
  bool WriteCounts = true;
};

// The whole file: header and directories first, then every block in page
// order. Offsets are found by building twice (the layout does not depend
// on their values).
inline std::vector<uint8_t> BuildTiffFile(const std::vector<TiffPage>& pages, bool littleEndian = true,
                                          bool bigTiff = false) {
  std::vector<uint8_t> file;
  uint64_t dataStart = 0;
  for (int pass = 0; pass < 2; ++pass) {
    TiffBuilder b(littleEndian, bigTiff);
    uint64_t at = dataStart;
    for (const TiffPage& page : pages) {
      b.NewDirectory();
      if (page.Tags) page.Tags(b);
      std::vector<uint64_t> offsets, counts;
      for (const auto& block : page.Blocks) {
        offsets.push_back(at);
        counts.push_back(block.size());
        at += block.size();
      }
      const uint16_t type = bigTiff ? 16 : 4;
      if (!page.Blocks.empty()) {
        b.Add(page.Tiled ? 324 : 273, type, offsets);
        if (page.WriteCounts) b.Add(page.Tiled ? 325 : 279, type, counts);
      }
    }
    file = b.Build();
    dataStart = file.size();
  }
  for (const TiffPage& page : pages)
    for (const auto& block : page.Blocks) file.insert(file.end(), block.begin(), block.end());
  return file;
}

// The usual tags of a page.
inline void PageTags(TiffBuilder& b, uint32_t width, uint32_t height, uint16_t bps, uint16_t spp, uint16_t photometric,
                     uint16_t compression, uint32_t rowsPerStrip = 0) {
  b.Add(256, 4, {width});
  b.Add(257, 4, {height});
  b.Add(258, 3, std::vector<uint64_t>(spp, bps));
  b.Add(259, 3, {compression});
  b.Add(262, 3, {photometric});
  b.Add(277, 3, {spp});
  if (rowsPerStrip) b.Add(278, 4, {rowsPerStrip});
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, data.data(), uLong(data.size()));
  out.resize(size);
  return out;
}

// A read of one page through TIFFReadStream.
struct TiffLoad {
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  std::unique_ptr<ox::TOXMask> mask;
  bool aborting = false;
  std::string error;  // the reason a failed read gives
  int32_t numi = 0;
  std::vector<int> progress;

  TiffLoad() { ox::OXInitializeLibrary(); }

  void Run(const std::vector<uint8_t>& file, bool preview = false, bool exifThumb = false) {
    ox::TOXMemoryStream stream(file);
    ox::TProgressRec rec;
    rec.Aborting = &aborting;
    rec.ErrorText = &error;
    rec.fOnProgress = [this](ox::TOXObject*, int per) { progress.push_back(per); };
    ox::TIFFReadStream(bitmap, stream, numi, nullptr, false, exifThumb, false, true, mask, preview, rec, params);
  }
};

// The rows of an ox1g bitmap with the bits beyond the width cleared.
inline std::vector<std::vector<uint8_t>> BilevelRows(ox::TOXBitmap& bmp) {
  std::vector<std::vector<uint8_t>> rows;
  const size_t n = size_t((bmp.Width() + 7) / 8);
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    std::vector<uint8_t> row(bmp.ScanLine(y), bmp.ScanLine(y) + n);
    if (bmp.Width() % 8) row.back() &= uint8_t(0xFF00 >> (bmp.Width() % 8));
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::vector<std::vector<uint8_t>> ClearPadding(std::vector<std::vector<uint8_t>> rows, int width) {
  for (auto& row : rows)
    if (width % 8) row.back() &= uint8_t(0xFF00 >> (width % 8));
  return rows;
}

inline std::vector<std::vector<uint8_t>> Complemented(std::vector<std::vector<uint8_t>> rows, int width) {
  for (auto& row : rows)
    for (auto& b : row) b = uint8_t(~b);
  return ClearPadding(std::move(rows), width);
}

inline std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& rows, size_t first = 0,
                                 size_t count = SIZE_MAX) {
  std::vector<uint8_t> out;
  for (size_t i = first; i < rows.size() && i - first < count; ++i) out.insert(out.end(), rows[i].begin(), rows[i].end());
  return out;
}

}  // namespace oxtest
