// A tiny reader of the first directory of a classic TIFF file, for tests
// that feed real strips to the decompressors: it takes only the tags those
// tests need and the strips' bytes. Also reads binary PBM (P4) files, the
// plain rasters the scanned pages are compared with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

struct TiffStrips {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Compression = 1;
  int32_t Photometric = 0;
  int32_t FillOrder = 1;
  int32_t RowsPerStrip = 0;
  int32_t BitsPerSample = 1;
  int32_t SamplesPerPixel = 1;
  int32_t Predictor = 1;
  int32_t PlanarConfiguration = 1;
  uint32_t T4Options = 0;
  bool BigEndian = false;
  std::vector<std::vector<uint8_t>> Strips;
};

// False when the file is not a classic TIFF with strips that lie inside it.
bool ExtractTiffStrips(const std::vector<uint8_t>& file, TiffStrips& out);

struct PbmImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;  // rows of (Width + 7) / 8 bytes, 1 = black
};

bool ReadPbm(const std::vector<uint8_t>& file, PbmImage& out);

}  // namespace oxtest
