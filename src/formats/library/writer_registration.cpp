#include "formats/library/writer_registration.h"

#include "io/builtin_writers.h"

namespace ox {

void RegisterBuiltinWriters() {
  // Each writer joins here as it arrives, one line a format:
  //   RegisterBuiltinWriter(ioPNG, {&PNGWriteStream});
  //   RegisterBuiltinWriter(ioTIFF, {&TIFFWriteStream, true});
}

}  // namespace ox
