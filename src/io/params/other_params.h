// Parameters of the formats whose readers come later (JPEG, PCX,
// DCX, JPEG 2000, camera raw, video). Each moves to a file of its
// own when its reader arrives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/types.h"
#include "io/params/gif_params.h"

namespace ox {

struct TOtherFormatParams : TGIFParams {
  // PCX / DCX
  int32_t PCX_Version = 5;
  int32_t PCX_Compression = 1;
  int32_t DCX_ImageIndex = 0;
  // JPEG 2000, camera raw
  int32_t J2000_ColorSpace = 0;
  std::string RAW_Camera;
  // Video frame counts
  int32_t AVI_FrameCount = 0;
  int32_t MEDIAFILE_FrameCount = 0;

  void SetOtherDefaults() { *this = TOtherFormatParams(); }
  void ResetOtherInfo() {
    ResetGIFInfo();
  }
};

}  // namespace ox
