// The general resampler: a rectangle of a bitmap in any pixel format to a
// bitmap of the size requested, with any filter. Grey images stay grey
// (ox8g, ox16g); 16-bit images keep 16 bits under rfBilinear and rfBicubic;
// everything else is resampled as 8-bit colour into ox24RGB, and the
// projections give ox1g.
#pragma once

#include <cstdint>

#include "view/core/render_types.h"
#include "view/core/resample_source.h"

namespace ox::render_detail {

// The filter that actually runs for a source format: rfBilinear and
// rfBicubic only for ox24RGB, ox8g, ox48RGB and ox16g sources, the platform
// imaging filters and rfNone never; those fall back to the default filter.
TResampleFilter EffectiveFilter(TOXPixelFormat format, TResampleFilter f);

// Resamples src to W x H into D (reallocated). `threads` is passed to the
// kernel resampler. False when there is nothing to resample or D cannot be
// allocated.
bool ResampleGeneral(const TSourceRect& src, int32_t W, int32_t H, TResampleFilter f, TOXBitmap& D,
                     int32_t threads);

}  // namespace ox::render_detail
