// Parameters of TIFF images.
#pragma once

#include <cstdint>
#include <string>

namespace ox {

struct TTIFFParams {
  int32_t TIFF_Compression = 0;  // 0 uncompressed .. 10 deflate (see FileTypeStr)
  int32_t TIFF_ImageIndex = 0;
  int32_t TIFF_ImageCount = 0;
  int32_t TIFF_SubIndex = -1;
  int32_t TIFF_PhotometInterpret = 2;
  int32_t TIFF_PlanarConf = 1;
  int32_t TIFF_FillOrder = 1;
  int32_t TIFF_Orientation = 1;
  int32_t TIFF_NewSubfileType = 0;
  int32_t TIFF_XPos = 0;
  int32_t TIFF_YPos = 0;
  int32_t TIFF_PageNumber = -1;
  int32_t TIFF_PageCount = -1;
  int32_t TIFF_ByteOrder = 0;
  bool TIFF_BigTIFF = false;
  bool TIFF_GetTile = false;
  bool TIFF_EnableAdjustOrientation = false;
  std::string TIFF_DocumentName;
  std::string TIFF_ImageDescription;
  std::string TIFF_PageName;

  void SetTIFFDefaults() { *this = TTIFFParams(); }
  void ResetTIFFInfo() {
    TIFF_DocumentName.clear();
    TIFF_ImageDescription.clear();
    TIFF_PageName.clear();
  }
};

}  // namespace ox
