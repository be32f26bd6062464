// Parameters of icon (ICO) and cursor (CUR) images.
#pragma once

#include <array>
#include <cstdint>

#include "image/types.h"

namespace ox {

// A width and a height, as the platform's size record.
struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const TSize&) const = default;
};

// One slot per directory entry, for the first 16 entries of an icon.
using TIOICOSizes = std::array<TSize, 16>;
using TIOICOBitCount = std::array<int32_t, 16>;

struct TICOParams {
  // Which directory entry to read (file order); set together with
  // ImageIndex.
  int32_t ICO_ImageIndex = 0;
  // Sizes and bit counts of the icon's entries; the defaults (one 64 x 64
  // entry of 8 bits) describe what a writer would produce.
  TIOICOSizes ICO_Sizes{TSize{64, 64}};
  TIOICOBitCount ICO_BitCount{8};
  // Colour given to transparent pixels of palette images, and the
  // white-or-not choice of 1-bit images.
  TRGB ICO_Background{255, 255, 255};

  int32_t CUR_ImageIndex = 0;
  int32_t CUR_XHotSpot = 0;
  int32_t CUR_YHotSpot = 0;
  TRGB CUR_Background{255, 255, 255};

  void SetICODefaults() { *this = TICOParams(); }
};

}  // namespace ox
