/*
 * Keeps the parameters of a read image consistent. SetDefaultParams gives every common and
 * per-format field its starting value. The paired setters keep linked values in step: dpi with the
 * EXIF resolution of the same axis, and the image index and count with each format's own copy of
 * them. ResetInfo clears only the chosen metadata groups and leaves the common fields alone.
 */
#include "io/io_params.h"

#include <cmath>

#include "image/dib.h"
#include "image/settings.h"

namespace ox {

TIOParams::TIOParams() { SetDefaultParams(); }

// Delegates to the default constructor first, so the wrapped bitmap's size overrides the zero
// Width/Height; a null bitmap keeps the defaults.
TIOParams::TIOParams(TOXDib* attached) : TIOParams() {
  if (attached) {
    Width = attached->Width();
    Height = attached->Height();
  }
}

void TIOParams::Assign(const TOXBitmapParams& source) {
  // Copies only from another TIOParams; a source of any other parameters type leaves this object
  // unchanged.
  if (const auto* p = dynamic_cast<const TIOParams*>(&source)) *this = *p;
}

void TIOParams::SetDefaultParams() {
  FileName.clear();
  FileType = 0;
  Width = 0;
  Height = 0;
  BitsPerSample = 8;
  SamplesPerPixel = 3;
  OriginalWidth = 0;
  OriginalHeight = 0;
  IsNativePixelFormat = false;
  GetThumbnail = false;
  IsResource = false;
  EnableAdjustOrientation = false;
  Limits = TOXImageLimits{};
  SetDpiX(OXGlobalSettings().DefaultDPIX());
  SetDpiY(OXGlobalSettings().DefaultDPIY());
  fColorMap.clear();
  SetBMPDefaults();
  SetPXMDefaults();
  SetTGADefaults();
  SetTIFFDefaults();
  SetPNGDefaults();
  SetICODefaults();
  SetJPEGDefaults();
  SetOtherDefaults();
  SetEXIFDefaults();
  SetMetadataDefaults();
  SetImageIndex(0);
  SetImageCount(0);
}

void TIOParams::SetDpiX(int32_t v) {
  fDpiX = v;
  fEXIF_XResolution = v;
}

void TIOParams::SetDpiY(int32_t v) {
  fDpiY = v;
  fEXIF_YResolution = v;
}

void TIOParams::SetEXIF_XResolution(double v) {
  fEXIF_XResolution = v;
  // Truncates toward zero, so 72.9 gives 72 and -0.5 gives 0; NaN, infinity or a magnitude of
  // 2147483647 or more gives 0, which keeps the cast inside the int32 range.
  fDpiX = std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int32_t(std::trunc(v)) : 0;
}

void TIOParams::SetEXIF_YResolution(double v) {
  fEXIF_YResolution = v;
  fDpiY = std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int32_t(std::trunc(v)) : 0;
}

void TIOParams::SetImageIndex(int32_t v) {
  fImageIndex = v;
  TIFF_ImageIndex = v;
  DCX_ImageIndex = v;
  GIF_ImageIndex = v;
  ICO_ImageIndex = v;
  CUR_ImageIndex = v;
}

void TIOParams::SetImageCount(int32_t v) {
  fImageCount = v;
  TIFF_ImageCount = v;
  GIF_ImageCount = v;
  AVI_FrameCount = v;
  MEDIAFILE_FrameCount = v;
}

void TIOParams::ResetInfo(TIOParamsInfoItems items) {
  const bool all = items.Empty();
  if (all || items.Contains(ioiAnnotations)) ResetAnnotations();
  if (all || items.Contains(ioiEXIF)) ResetEXIFInfo();
  if (all || items.Contains(ioiIPTC)) ResetIPTC();
  if (all || items.Contains(ioiXMP)) ResetXMP();
  if (all || items.Contains(ioiColorProfile)) ResetColorProfile();
  // The JPEG reset is told whether the colour profile is being cleared too, which is true for an
  // empty set or one containing ioiColorProfile.
  if (all || items.Contains(ioiJPEGMarkers)) ResetJPEGInfo(all || items.Contains(ioiColorProfile));
  if (all || items.Contains(ioiTextLists)) {
    ResetPXMInfo();
    ResetTGAInfo();
    ResetTIFFInfo();
    ResetPNGInfo();
    ResetOtherInfo();
  }
}

void InstallIOParamsFactory() {
  SetBitmapParamsFactory([] { return std::unique_ptr<TOXBitmapParams>(new TIOParams()); });
}

}  // namespace ox
