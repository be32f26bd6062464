#include "formats/library/writer_registration.h"

#include "formats/tiff/tiff_writer.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"

namespace ox {

void RegisterBuiltinWriters() {
  // Each writer joins here as it arrives, one line a format:
  //   RegisterBuiltinWriter(ioPNG, {&PNGWriteStream});
  //   RegisterBuiltinWriter(ioTIFF, {&TIFFWriteStream, true});
  RegisterBuiltinWriter(ioTIFF, {&TIFFWriteStream, true});
}

}  // namespace ox
