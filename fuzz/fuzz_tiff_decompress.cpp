// Fuzzes the general TIFF decompressors: the first bytes choose the codec,
// the row size and the fill order; the rest is one block. LZW and PackBits
// are decoded row by row to the block's end, Deflate inflated with a size
// limit, and every row then goes through the predictor.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/tiff/deflate_decompress.h"
#include "formats/tiff/lzw_decompress.h"
#include "formats/tiff/packbits.h"
#include "formats/tiff/predictor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int codec = data[0] % 3;
  const int64_t rowBytes = 1 + ((data[1] << 8 | data[2]) % 4096);
  const int32_t fillOrder = (data[3] & 1) ? 2 : 1;
  const int32_t samples = 1 + (data[3] >> 1) % 6;
  const int32_t bits = (data[3] & 0x80) ? 16 : 8;
  const std::vector<uint8_t> block(data + 4, data + size);
  const int64_t rows = 64;
  const ox::TTIFFPredictorParams predictor{2, codec == 0 ? 5 : 8, bits, samples, (data[3] & 0x40) != 0};
  const int32_t width = int32_t(rowBytes * 8 / (bits * samples));

  switch (codec) {
    case 0: {
      void* id = nullptr;
      for (int64_t r = 0; r < rows; ++r) {
        uint8_t* row = ox::TIFFLZWDecompress(block.empty() ? data : block.data(), int64_t(block.size()), rowBytes, id,
                                             fillOrder);
        if (!row) break;
        ox::UndoTIFFPredictor(row, rowBytes, width, false, predictor);
      }
      ox::TIFFLZWDecompress(nullptr, 0, 0, id, 1);
      break;
    }
    case 1: {
      std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
      int64_t consumed = 0;
      for (int64_t r = 0; r < rows && consumed < int64_t(block.size()); ++r)
        ox::PackBitsDecodeRow(row.data(), rowBytes, block.data(), consumed, int64_t(block.size()), fillOrder);
      break;
    }
    default: {
      std::vector<uint8_t> out;
      try {
        ox::InflateBlock(block.data(), int64_t(block.size()), out, rows * rowBytes);
      } catch (const ox::EZDecompressionError&) {
        __builtin_trap();  // damaged data must never raise
      }
      for (int64_t r = 0; (r + 1) * rowBytes <= int64_t(out.size()); ++r)
        ox::UndoTIFFPredictor(out.data() + r * rowBytes, rowBytes, width, false, predictor);
      break;
    }
  }
  return 0;
}
