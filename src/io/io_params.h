// TIOParams: the parameters of the image last read. Common fields first;
// the per-format fields (named with the format and an underscore, such as
// BMP_Version) come from one small struct per format in params/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap_params.h"
#include "image/image_limits.h"
#include "image/types.h"
#include "io/params/bmp_params.h"
#include "io/params/jpeg_params.h"
#include "io/params/exif_params.h"
#include "io/params/ico_params.h"
#include "io/params/metadata_params.h"
#include "io/params/other_params.h"
#include "io/params/png_params.h"
#include "io/params/pxm_params.h"
#include "io/params/tga_params.h"
#include "io/params/tiff_params.h"

namespace ox {

class TOXDib;

// Groups of ResetInfo; an empty set means all of them.
enum TIOParamsInfoItem : uint8_t {
  ioiAnnotations,
  ioiDICOM,
  ioiEXIF,
  ioiIPTC,
  ioiJPEGMarkers,
  ioiXMP,
  ioiTextLists,
  ioiColorProfile,
};
using TIOParamsInfoItems = TOXSet16<TIOParamsInfoItem>;

class TIOParams : public TOXBitmapParams,
                  public TBMPParams,
                  public TPXMParams,
                  public TTGAParams,
                  public TTIFFParams,
                  public TJPEGParams,
                  public TPNGParams,
                  public TICOParams,
                  public TOtherFormatParams,
                  public TEXIFParams,
                  public TMetadataParams {
 public:
  TIOParams();
  // The size of a platform bitmap wrapped at creation becomes Width/Height.
  explicit TIOParams(TOXDib* attached);

  void Assign(const TOXBitmapParams& source) override;
  // The embedded ICC profile of the image being read, or null when none.
  const std::vector<uint8_t>* InputICCProfile() const override {
    return InputICCProfileData.empty() ? nullptr : &InputICCProfileData;
  }

  // Plain common fields.
  std::string FileName;
  int32_t FileType = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitsPerSample = 8;
  int32_t SamplesPerPixel = 3;
  int32_t OriginalWidth = 0;
  int32_t OriginalHeight = 0;
  bool IsNativePixelFormat = false;
  bool GetThumbnail = false;
  bool IsResource = false;
  bool EnableAdjustOrientation = false;
  // What a load may allocate; zero fields take the settings' ImageLimits.
  TOXImageLimits Limits;

  // Resolution: setting a dpi also sets the EXIF resolution of that axis;
  // setting an EXIF resolution sets the dpi to its truncation.
  int32_t DpiX() const { return fDpiX; }
  int32_t DpiY() const { return fDpiY; }
  void SetDpiX(int32_t v);
  void SetDpiY(int32_t v);
  void SetDpi(int32_t v) {
    SetDpiX(v);
    SetDpiY(v);
  }
  double EXIF_XResolution() const { return fEXIF_XResolution; }
  double EXIF_YResolution() const { return fEXIF_YResolution; }
  void SetEXIF_XResolution(double v);
  void SetEXIF_YResolution(double v);

  // Image index and count of multi-image files, spread to every format's own.
  int32_t ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int32_t v);
  int32_t ImageCount() const { return fImageCount; }
  void SetImageCount(int32_t v);

  // The file's palette (b, g, r entries), owned here.
  const std::vector<TRGB>& ColorMap() const { return fColorMap; }
  int32_t ColorMapCount() const { return int32_t(fColorMap.size()); }
  void SetColorMap(std::vector<TRGB> map) { fColorMap = std::move(map); }
  void FreeColorMap() { fColorMap.clear(); }

  // Description of the image's file type from the registry, with a suffix
  // chosen by type and parameters ("Windows Bitmap (BMP) ver.3").
  std::string FileTypeStr() const;

  // Clears the metadata groups (all when empty); never the common fields.
  void ResetInfo(TIOParamsInfoItems items = {});
  // The values after creation of every field.
  void SetDefaultParams();

 private:
  int32_t fDpiX = 300;
  int32_t fDpiY = 300;
  double fEXIF_XResolution = 300;
  double fEXIF_YResolution = 300;
  int32_t fImageIndex = 0;
  int32_t fImageCount = 0;
  std::vector<TRGB> fColorMap;
};

// Installs TIOParams as the kind of parameters bitmaps create for
// themselves (TOXBitmap::SetParamsEnabled).
void InstallIOParamsFactory();

}  // namespace ox
