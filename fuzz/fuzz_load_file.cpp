// The program's own road: a file by name with an extension no format
// owns, so the type comes from detection by content, then the detected
// reader loads it. Each input is written to one file in a private folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_setup.h"
#include "io/orvex_io.h"

namespace {

char gFolder[] = "/tmp/ox-fuzz-load-XXXXXX";

void RemoveFolder() {
  std::remove((std::string(gFolder) + "/input.unknown").c_str());
  rmdir(gFolder);
}

const std::string& InputPath() {
  static const std::string path = [] {
    if (!mkdtemp(gFolder)) std::abort();
    std::atexit(RemoveFolder);
    return std::string(gFolder) + "/input.unknown";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  oxfuzz::StartLibrary();
  const std::string& path = InputPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  ox::TOrvexIO io;
  io.LoadFromFile(path, true);
  return 0;
}
