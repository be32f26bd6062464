// Standard bilinear and bicubic (Catmull-Rom) interpolation for the
// rfBilinear and rfBicubic filters on 8-bit and 16-bit samples, with
// pixel-centre alignment and edge pixels repeated.
#pragma once

#include <cstdint>

#include "view/core/resample_image.h"

namespace ox::render_detail {

TImage8 InterpolateResample(const TImage8& src, int32_t W, int32_t H, bool bicubic);
TImage16 InterpolateResample(const TImage16& src, int32_t W, int32_t H, bool bicubic);

}  // namespace ox::render_detail
