#include "formats/library/writer_registration.h"

#include "formats/bmp/bmp_writer.h"
#include "formats/jpeg/jpeg_writer.h"
#include "formats/png/png_writer.h"
#include "formats/pnm/pnm_writer.h"
#include "formats/tiff/tiff_writer.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"

namespace ox {

void RegisterBuiltinWriters() {
  // One line a format; TIFF takes every page it is given.
  RegisterBuiltinWriter(ioTIFF, {&TIFFWriteStream, true});
  RegisterBuiltinWriter(ioJPEG, {&JPEGWriteStream});
  RegisterBuiltinWriter(ioBMP, {&BMPWriteStream});
  RegisterBuiltinWriter(ioPNG, {&PNGWriteStream});
  RegisterBuiltinWriter(ioPXM, {&PXMWriteStream});
}

}  // namespace ox
