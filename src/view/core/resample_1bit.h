// Resampling of bilevel images: the box-average reduction to grey, the
// fixed-point bilinear enlargement, the black-on-white and white-on-black
// projections, and the 1-bit resampler that chooses between them.
#pragma once

#include <cstdint>

#include "view/core/render_types.h"
#include "view/core/resample_image.h"

namespace ox {
class TOXBitmap;
}

namespace ox::render_detail {

// Source window of destination index i along an axis of the box-average
// reduction (inclusive, clamped into [0, srcSize - 1]). Columns use
// [trunc(f i - f/2), trunc(f/2 + f i)], rows [trunc(f j - f/2),
// trunc(trunc(f)/2 + f j)], with f = srcSize / dstSize.
void BoxWindow(int32_t srcSize, int32_t dstSize, int32_t i, bool rows, int32_t& first, int32_t& last);

// Each destination pixel is (255 x set bits in its window) div (pixels in
// the window). One grey channel.
TImage8 BoxAverage1Bit(const TBitImage& src, int32_t W, int32_t H);
// The same straight from a rectangle of an ox1g bitmap, a row at a time,
// without copying the rectangle first (an empty image for other formats or
// a rectangle outside the bitmap).
struct TSourceRect;
TImage8 BoxAverage1BitRect(const TSourceRect& rect, int32_t W, int32_t H);

// Bilinear interpolation of the bit values 0 and 255 in fixed point
// (fraction x 131072, shifted right by 17): horizontal then vertical pass.
// One grey channel.
TImage8 Bilinear1Bit(const TBitImage& src, int32_t W, int32_t H);

// Projection: with blackOnWhite (rfProjectBW) the result starts white and a
// pixel turns black when any source pixel of its window is black; otherwise
// (rfProjectWB) it starts black and turns white on any white pixel.
TBitImage Project1Bit(const TBitImage& src, int32_t W, int32_t H, bool blackOnWhite);

// The projections on colour input (three 8-bit channels): a pixel counts as
// black when all three channels are below 128, as white when all three are
// above 128, as neither otherwise.
TBitImage ProjectColor(const TImage8& rgb, int32_t W, int32_t H, bool blackOnWhite);

// The 1-bit resampler: resamples src to W x H with filter f into D, which
// becomes ox1g for the projections and ox24RGB (grey) otherwise. `threads`
// is passed to the kernel resampler. False when D cannot be allocated.
bool Resample1Bit(const TBitImage& src, int32_t W, int32_t H, TResampleFilter f, TOXBitmap& D, int32_t threads);

}  // namespace ox::render_detail
