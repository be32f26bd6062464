// One reader, whole, through the input component's stream load: the header
// pass a file dialog would make, the full load, and a second load of the
// file's last image when it holds more than one. The file type comes from
// the build (OX_FUZZ_FILE_TYPE), one target per registered reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_setup.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/orvex_io.h"

#ifndef OX_FUZZ_FILE_TYPE
#error "OX_FUZZ_FILE_TYPE names the reader under test"
#endif

namespace {

// Reads the first and last byte of every row, so that a reader that
// claimed a size it did not allocate shows up under the sanitizers.
uint32_t TouchRows(ox::TOXBitmap& bitmap) {
  uint32_t sum = 0;
  if (bitmap.IsEmpty()) return sum;
  const int64_t rowBytes = bitmap.RowLen();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    sum += row[0] + row[rowBytes - 1];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  oxfuzz::StartLibrary();
  const std::vector<uint8_t> bytes(data, data + size);
  ox::TOrvexIO io;
  {
    ox::TOXMemoryStream stream(bytes);
    io.ParamsFromStream(stream, OX_FUZZ_FILE_TYPE);
  }
  {
    ox::TOXMemoryStream stream(bytes);
    io.LoadFromStreamBuiltin(stream, OX_FUZZ_FILE_TYPE);
    volatile uint32_t sink = TouchRows(*io.OXBitmap());
    (void)sink;
  }
  const int32_t count = io.Params().ImageCount();
  if (count > 1) {
    // Into the same bitmap: a reader must not lean on what the first load left.
    io.Params().SetImageIndex(count - 1);
    ox::TOXMemoryStream stream(bytes);
    io.LoadFromStreamBuiltin(stream, OX_FUZZ_FILE_TYPE);
    volatile uint32_t sink = TouchRows(*io.OXBitmap());
    (void)sink;
  }
  return 0;
}
