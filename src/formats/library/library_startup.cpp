/*
 * Sets up process-wide state before the first load, and frees the fax code trees at shutdown.
 */
#include "formats/library/library_startup.h"

#include <mutex>

#include "formats/library/reader_registration.h"
#include "formats/library/tiff_jpeg_bridge.h"
#include "formats/library/writer_registration.h"
#include "formats/tiff/fax_decoder.h"
#include "formats/tiff/lzw_decompress.h"
#include "image/settings.h"
#include "io/io_params.h"

namespace ox {

void OXInitializeLibrary() {
  static std::once_flag once;
  // call_once runs these steps, in this order, a single time even when several threads call at
  // once.
  std::call_once(once, [] {
    OXGlobalSettings().SetDefTIFF_LZWDECOMPFUNC(&TIFFLZWDecompress);
    InstallIOParamsFactory();
    RegisterBuiltinReaders();
    RegisterBuiltinWriters();
    InstallTIFFJPEGBridge();
    BuildFaxCodeTrees();
  });
}

void OXFinalizeLibrary() { FreeFaxCodeTrees(); }

}  // namespace ox
