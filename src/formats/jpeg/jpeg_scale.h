// The decoding scale of a JPEG read: 1/1, 1/2, 1/4 or 1/8, which libjpeg
// applies in the DCT domain.
#pragma once

#include <cstdint>

#include "io/params/jpeg_params.h"

namespace ox {

// The denominator for a JPEG_Scale value. AUTOCALC picks the largest
// reduction (8, 4, then 2) whose size, image size div d, still covers the
// requested Width x Height; 1 when none does or nothing was requested.
inline int32_t JPEGScaleDenominator(int32_t Scale, int64_t ImageWidth, int64_t ImageHeight, int32_t Width,
                                    int32_t Height) {
  switch (Scale) {
    case ioJPEG_AUTOCALC:
      if (Width > 0 && Height > 0)
        for (int32_t d : {8, 4, 2})
          if (ImageWidth / d >= Width && ImageHeight / d >= Height) return d;
      return 1;
    case ioJPEG_HALF: return 2;
    case ioJPEG_QUARTER: return 4;
    case ioJPEG_EIGHTH: return 8;
    default: return 1;
  }
}

}  // namespace ox
