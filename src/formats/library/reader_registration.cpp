#include "formats/library/reader_registration.h"

#include "formats/bmp/bmp_reader.h"
#include "formats/pnm/pnm_reader.h"
#include "formats/pnm/wbmp_reader.h"
#include "formats/tga/tga_reader.h"
#include "io/builtin_readers.h"

namespace ox {

void RegisterBuiltinReaders() {
  // Each reader joins here as it arrives; a registered type without a
  // reader answers as such (Aborting, one finish notification).
  RegisterBuiltinReader(5, {&BMPReadStream});
  RegisterBuiltinReader(11, {&TGAReadStream});
  RegisterBuiltinReader(12, {&PXMReadStream});
  // WBMP loads leave out the resolution adjustment.
  RegisterBuiltinReader(16, {&WBMPReadStream, false, false, true});
}

}  // namespace ox
