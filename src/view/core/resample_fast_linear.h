// The fast linear method: a horizontal then a vertical pass, averaging the
// covered source pixels when reducing and interpolating linearly when
// enlarging.
#pragma once

#include <cstdint>

#include "view/core/resample_image.h"

namespace ox::render_detail {

// Resamples src (one or three channels) to W x H. Equal sizes copy.
TImage8 FastLinearResample(const TImage8& src, int32_t W, int32_t H);
TImage16 FastLinearResample(const TImage16& src, int32_t W, int32_t H);

}  // namespace ox::render_detail
