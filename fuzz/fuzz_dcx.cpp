// Fuzzes the DCX page table: the first byte chooses the page, the rest is
// the DCX file. The table is parsed with the content test's rules, the
// page's offset and length must lie inside the data, and the page's PCX
// header and rows are decoded from a copy of exactly the page's bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/pcx/dcx_table.h"
#include "formats/pcx/pcx_header.h"
#include "formats/pcx/pcx_image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ox;
  if (size < 1) return 0;
  const int32_t wanted = data[0];
  const uint8_t* file = data + 1;
  const int64_t fileSize = int64_t(size) - 1;
  TDCXTable table;
  if (!ParseDCXTable(file, fileSize, fileSize, table) || table.PageCount() == 0) return 0;
  const int32_t index = wanted % table.PageCount();
  const int64_t offset = table.Offsets[size_t(index)];
  const int64_t length = table.PageLength(index, fileSize);
  if (offset < 0 || length < 0 || offset + length > fileSize) __builtin_trap();
  const std::vector<uint8_t> page(file + offset, file + offset + length);
  if (int64_t(page.size()) < kPCXHeaderSize) return 0;
  const TPCXHeader h = ParsePCXHeader(page.data());
  if (!PCXHeaderRefusal(h).empty()) return 0;
  TRGB palette[256] = {};
  const bool has256 = PCXLayoutOf(h) == pcx8Bit;
  if (has256 && int64_t(page.size()) >= kPCXHeaderSize + kPCXPaletteSize)
    PCXPalette256(page.data() + page.size() - kPCXPaletteSize, palette);
  TPCXImageDecoder decoder(h, page.data() + kPCXHeaderSize, int64_t(page.size()) - kPCXHeaderSize, palette);
  std::vector<uint8_t> row(static_cast<size_t>(decoder.RowBytes()));
  int64_t budget = int64_t(4) << 20;
  for (int64_t y = 0; y < h.Height() && budget > 0; ++y) {
    decoder.DecodeRow(row.data());
    budget -= int64_t(h.Planes) * h.BytesPerLine + decoder.RowBytes();
  }
  return 0;
}
