// Parameters of BMP images.
#pragma once

#include <cstdint>

namespace ox {

// BMP_Version: which info header the file had. The ordinals are shared with
// the file-type description (" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2").
enum TIOBMPVersion : int32_t {
  ioBMP_BM = 0,       // a Windows info header of an unusual size
  ioBMP_BM3 = 1,      // the 40-byte Windows 3.x header
  ioBMP_BMOS2V1 = 2,  // the 12-byte OS/2 1.x core header
  ioBMP_BMOS2V2 = 3,  // the 64-byte OS/2 2.x header
  ioBMP_V4 = 4,       // 108 bytes
  ioBMP_V5 = 5,       // 124 bytes
};

// BMP_Compression: only whether the pixels were run-length encoded.
enum TIOBMPCompression : int32_t {
  ioBMP_UNCOMPRESSED = 0,
  ioBMP_RLE = 1,
};

struct TBMPParams {
  int32_t BMP_Version = ioBMP_BM3;
  int32_t BMP_Compression = ioBMP_UNCOMPRESSED;
  // Off by default: 32-bit files often carry junk in the fourth byte, so an
  // alpha channel is only made from it when the caller asks.
  bool BMP_HandleTransparency = false;

  void SetBMPDefaults() { *this = TBMPParams(); }
};

}  // namespace ox
