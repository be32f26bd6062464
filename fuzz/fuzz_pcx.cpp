// Fuzzes the PCX decoder: the input is a whole PCX file. The header is
// checked as the reader checks it, the 8-bit palette is taken from the end
// of the data, and every row is decoded into a buffer of exactly the row's
// size, so that any write outside a plane line or a row, or any read past
// the data, is caught by the sanitizers. The whole data goes through the
// vector bulk decoder this processor runs, the pieces through the plain
// loop with streamed rows: the two must agree on every row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/pcx/pcx_header.h"
#include "formats/pcx/pcx_image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ox;
  if (size < size_t(kPCXHeaderSize)) return 0;
  const TPCXHeader h = ParsePCXHeader(data);
  if (!PCXHeaderRefusal(h).empty()) return 0;
  TRGB palette[256];
  const bool has256 = PCXLayoutOf(h) == pcx8Bit;
  if (has256) {
    if (size < size_t(kPCXHeaderSize + kPCXPaletteSize)) return 0;
    PCXPalette256(data + size - kPCXPaletteSize, palette);
  }
  // Exactly the coded bytes, so that an over-read is caught.
  const std::vector<uint8_t> coded(data + kPCXHeaderSize, data + size);
  TPCXImageDecoder decoder(h, coded.data(), int64_t(coded.size()), has256 ? palette : nullptr);
  std::vector<uint8_t> row(static_cast<size_t>(decoder.RowBytes()));
  // The same codes handed over in small pieces, each in a buffer of its
  // exact size, as the reader hands over its window: every row must come
  // out as from the whole data.
  TPCXImageDecoder pieces(h, nullptr, 0, has256 ? palette : nullptr);
  pieces.SetBulkDecoder(nullptr);
  pieces.SetStreamRows(true);
  const size_t pieceBytes = 1 + size % 61;
  size_t given = 0;
  std::vector<uint8_t> window;
  auto feed = [&] {
    const size_t keep = size_t(pieces.Unread());
    std::vector<uint8_t> next(window.end() - std::ptrdiff_t(keep), window.end());
    const size_t n = std::min(pieceBytes, coded.size() - given);
    next.insert(next.end(), coded.begin() + std::ptrdiff_t(given), coded.begin() + std::ptrdiff_t(given + n));
    given += n;
    window = std::move(next);
    pieces.Feed(window.data(), int64_t(window.size()), given == coded.size());
  };
  feed();
  std::vector<uint8_t> pieceRow(row.size());
  // Enough rows to carry runs across rows; a bound on the work per input.
  int64_t budget = int64_t(8) << 20;
  for (int64_t y = 0; y < h.Height() && budget > 0; ++y) {
    decoder.DecodeRow(row.data());
    while (!pieces.DecodeRow(pieceRow.data())) feed();
    if (pieceRow != row) __builtin_trap();
    budget -= int64_t(h.Planes) * h.BytesPerLine + decoder.RowBytes();
  }
  if (pieces.RanShort() != decoder.RanShort()) __builtin_trap();
  return 0;
}
