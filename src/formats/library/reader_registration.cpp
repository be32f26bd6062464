#include "formats/library/reader_registration.h"

#include "formats/bmp/bmp_reader.h"
#include "formats/gif/gif_compose.h"
#include "formats/gif/gif_lzw.h"
#include "formats/icocur/ico_reader.h"
#include "formats/jpeg/jpeg_reader.h"
#include "formats/pcx/dcx_reader.h"
#include "formats/pcx/pcx_reader.h"
#include "formats/png/png_reader.h"
#include "formats/pnm/pnm_reader.h"
#include "formats/pnm/wbmp_reader.h"
#include "formats/tga/tga_reader.h"
#include "formats/tiff/tiff_reader.h"
#include "image/settings.h"
#include "io/builtin_readers.h"

namespace ox {

void RegisterBuiltinReaders() {
  // Each reader joins here as it arrives; a registered type without a
  // reader answers as such (Aborting, one finish notification).
  // TIFF honours stream headers and answers by the Aborting flag.
  RegisterBuiltinReader(1, {&TIFFReadBuiltin, true, false, false, true});
  // GIF answers by the Aborting flag; its frames decode with the default
  // LZW decompressor unless a load names another.
  OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(&GIFLZWDecompress);
  RegisterBuiltinReader(2, {&GIFReadBuiltin, false, false, false, true});
  // JPEG stream loads always look for their header.
  RegisterBuiltinReader(3, {&ReadJPEGStream, false, true});
  // PCX honours stream headers.
  RegisterBuiltinReader(4, {&PCXReadBuiltin, true});
  RegisterBuiltinReader(5, {&BMPReadStream});
  RegisterBuiltinReader(6, {&ICOReadStream});
  RegisterBuiltinReader(7, {&CURReadStream});
  RegisterBuiltinReader(8, {&PNGReadStream});
  RegisterBuiltinReader(11, {&TGAReadStream});
  RegisterBuiltinReader(12, {&PXMReadStream});
  // WBMP loads leave out the resolution adjustment.
  RegisterBuiltinReader(16, {&WBMPReadStream, false, false, true});
  RegisterBuiltinReader(19, {&DCXReadBuiltin});
}

}  // namespace ox
