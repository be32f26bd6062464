#include "formats/library/reader_registration.h"

#include "formats/bmp/bmp_reader.h"
#include "io/builtin_readers.h"

namespace ox {

void RegisterBuiltinReaders() {
  // Each reader joins here as it arrives; a registered type without a
  // reader answers as such (Aborting, one finish notification).
  RegisterBuiltinReader(5, {&BMPReadStream});
}

}  // namespace ox
