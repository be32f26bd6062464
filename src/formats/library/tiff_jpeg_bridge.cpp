#include "formats/library/tiff_jpeg_bridge.h"

#include "formats/jpeg/jpeg_reader.h"
#include "formats/tiff/tiff_jpeg_hook.h"

namespace ox {

namespace {

// JPEG data inside TIFF pages. A row limit marks one strip of an old-style
// page (no CMYK inversion, no profile); otherwise it is a compression-7
// block, whose CMYK samples are stored inverted and whose RGB flag only
// matters with shared tables.
int32_t DecodeTIFFJPEG(TOXStream& Data, TOXStream* Tables, bool RGBData, TOXBitmap& Target, TIOParams& IOParams,
                       TProgressRec& Progress, int32_t MaxRows) {
  const bool native = IOParams.IsNativePixelFormat;
  if (MaxRows >= 0)
    return ReadJPEGStream(Data, nullptr, Target, IOParams, Progress, false, false, false, false, true, false,
                          MaxRows, native);
  return ReadJPEGStream(Data, Tables, Target, IOParams, Progress, false, Tables ? RGBData : false, false, true, false,
                        true, -1, native);
}

}  // namespace

void InstallTIFFJPEGBridge() { SetTIFFJPEGDecoder(&DecodeTIFFJPEG); }

}  // namespace ox
