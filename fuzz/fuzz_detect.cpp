// Detection by content: every test of the registry runs on bytes that may
// claim any format, from the start of the stream and from an offset, and
// must leave the stream where it found it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_setup.h"
#include "image/stream.h"
#include "io/format_detection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  oxfuzz::StartLibrary();
  std::vector<uint8_t> bytes(data, data + size);
  for (const int64_t start : {int64_t(0), int64_t(3)}) {
    if (start > int64_t(size)) break;
    ox::TOXMemoryStream stream(bytes);
    stream.SetPosition(start);
    (void)ox::DetectStreamFormat(stream);
    if (stream.Position() != start) std::abort();
    stream.SetPosition(start);
    (void)ox::FindJpegStart(stream);
  }
  return 0;
}
