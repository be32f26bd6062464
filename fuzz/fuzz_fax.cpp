// Fuzzes the fax decoder: the first bytes choose width, compression,
// options and fill order; the rest is one strip of coded data. Every row of
// the strip is decoded; the sanitizers and the fuzzer's time-out catch reads
// outside the data and loops that do not end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/tiff/fax_strip_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t width = 1 + ((data[0] << 8 | data[1]) % 5000);
  const int32_t compression = 2 + data[2] % 3;
  const uint32_t t4Options = data[3] & 0x07;
  const int32_t fillOrder = (data[3] & 0x80) ? 2 : 1;
  // A copy of exactly the strip's length, so that any over-read is caught.
  const std::vector<uint8_t> strip(data + 4, data + size);
  ox::TFaxStripDecoder decoder(strip.data(), int64_t(strip.size()), width, compression, t4Options, fillOrder);
  std::vector<uint8_t> row(static_cast<size_t>(decoder.RowBytes()));
  for (int rows = 0; rows < 4096 && decoder.DecodeRow(row.data()); ++rows) {
  }
  return 0;
}
