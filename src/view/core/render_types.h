// Value types of the rendering side: the resampling filters, the background
// styles of the view and the render operations.
#pragma once

#include <cstdint>

namespace ox {

// The filter of the view's ZoomFilter and of RenderToTOXBitmap. The ordinals
// are fixed: tables and stored settings index by them.
enum TResampleFilter : uint8_t {
  rfNone = 0,
  rfTriangle = 1,
  rfHermite = 2,
  rfBell = 3,
  rfBSpline = 4,
  rfLanczos3 = 5,
  rfMitchell = 6,
  rfNearest = 7,
  rfLinear = 8,
  rfFastLinear = 9,
  rfBilinear = 10,
  rfBicubic = 11,
  rfProjectBW = 12,
  rfProjectWB = 13,
  // Platform imaging filters: there is no such platform component here; the
  // renderer treats them as rfFastLinear.
  rfWICNearestNeighbor = 14,
  rfWICLinear = 15,
  rfWICCubic = 16,
  rfWICFant = 17,
};

// The filter the library falls back to where a filter cannot serve a pair of
// formats.
constexpr TResampleFilter kDefaultResampleFilter = rfFastLinear;

// The kernel filters, served by the separable kernel resampler.
constexpr bool IsKernelFilter(TResampleFilter f) { return f >= rfTriangle && f <= rfLinear; }
constexpr bool IsProjectionFilter(TResampleFilter f) { return f == rfProjectBW || f == rfProjectWB; }

// How the view fills the area around the image. oxbsSolid and the six hatch
// styles after it are drawn; the later styles are drawn as oxbsSolid (the
// view of this library does not offer them).
enum TOXBackgroundStyle : uint8_t {
  oxbsSolid,
  oxbsHorizontal,  // horizontal hatch
  oxbsVertical,    // vertical hatch
  oxbsFDiagonal,   // hatch falling from top left to bottom right (\)
  oxbsBDiagonal,   // hatch rising from bottom left to top right (/)
  oxbsCross,       // horizontal and vertical hatch
  oxbsDiagCross,   // both diagonal hatches
  oxbsChessboard,
  oxbsGradient,
  oxbsCropped,
  oxbsCropShadow,
  oxbsSoftShadow,
  oxbsPhotoLike,
  oxbsBlurredImage,
};

constexpr bool IsHatchBackground(TOXBackgroundStyle s) { return s >= oxbsHorizontal && s <= oxbsDiagCross; }

// What RenderToTOXBitmap does with each pixel: only the normal copy (with
// the optional alpha blending) exists.
enum TOXRenderOperation : uint8_t {
  oxroNormal,
};

}  // namespace ox
