// Fuzzes the GIF load of the input component: the first byte chooses the
// frame to load and the options (native pixel format, the frame alone, the
// header only); the rest is the file. Loads run under tight limits, so a
// header that claims a huge screen is refused rather than allocated.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/library/library_startup.h"
#include "image/stream.h"
#include "io/orvex_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (ox::OXInitializeLibrary(), true);
  (void)started;
  if (size < 1) return 0;
  const uint8_t options = data[0];
  ox::TOXMemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
  ox::TOrvexIO io;
  io.Params().SetImageIndex(options & 0x0F);
  io.Params().IsNativePixelFormat = (options & 0x10) != 0;
  io.Params().GIF_RAWLoad = (options & 0x20) != 0;
  io.Params().Limits.MemoryBudget = int64_t(64) << 20;
  io.Params().Limits.MaxImages = 4096;
  if (options & 0x40)
    io.ParamsFromStream(stream, 2);
  else
    io.LoadFromStreamGIF(stream);
  return 0;
}
