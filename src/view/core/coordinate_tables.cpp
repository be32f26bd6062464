/*
 * Builds per-axis lookup tables between screen and image columns for a zoom given in percent,
 * covering the zoomed image plus one destination width, and hands them out through windows that
 * start at a snapped origin. Ensure decides whether Build must run, and Build fills both tables.
 * SnappedOrigin moves an origin to the first screen column of an image pixel, and SetWindows then
 * fixes where the windowed accessors start. When a size is not positive or a table would be too
 * long, both tables stay empty and Present() is false.
 */
#include "view/core/coordinate_tables.h"

#include <algorithm>

#include "view/core/view_math.h"

namespace ox {

bool TOXAxisTables::Ensure(double zoom, int32_t zoomedSize, int32_t destSize, int32_t imageSize) {
  // zoomedSize is not part of the key, so a change of it alone keeps the old tables.
  if (fBuilt && fZoom == zoom && fDest == destSize && fImage == imageSize) return false;
  Build(zoom, zoomedSize, destSize, imageSize);
  return true;
}

void TOXAxisTables::Free() {
  fScrToBmp.clear();
  fScrToBmp.shrink_to_fit();
  fBmpToScr.clear();
  fBmpToScr.shrink_to_fit();
  fScrStart = 0;
  fBmpStart = 0;
}

void TOXAxisTables::Build(double zoom, int32_t zoomedSize, int32_t destSize, int32_t imageSize) {
  Free();
  // The key is stored before the early returns, so parameters that yield no tables are not rebuilt
  // on every Ensure call.
  fBuilt = true;
  fZoom = zoom;
  fDest = destSize;
  fImage = imageSize;
  if (destSize <= 0 || imageSize <= 0 || zoom <= 0) return;
  const int64_t W = int64_t(std::max(zoomedSize, 0)) + destSize;
  const int32_t lastColumn = std::max(imageSize - 1, 0);
  if (zoom > 100) {
    // Going downwards, each image column ends up mapped to its first
    // screen column.
    const int64_t bmpLen = Trunc(double(W) * 100.0 / zoom) + 1;
    if (W + 1 > kMaxLength || bmpLen > kMaxLength) return;
    fScrToBmp.assign(size_t(W + 1), 0);
    fBmpToScr.assign(size_t(bmpLen), 0);
    // Going from W down lets the smallest j win each image column. At zoom 200, j = 3 and j = 2
    // both give i = 1, so BmpToScr[1] ends at 2 and ScrToBmp[3] is 1.
    for (int64_t j = W; j >= 0; --j) {
      const int64_t i = Trunc(double(j) * 100.0 / zoom);
      fBmpToScr[size_t(i)] = int32_t(j);
      fScrToBmp[size_t(j)] = int32_t(std::min<int64_t>(i, lastColumn));
    }
  } else {
    // Each screen column ends up showing the first image column that maps
    // to it.
    const int64_t K = Trunc(double(W + 1) * 100.0 / zoom);
    const int64_t scrLen = Trunc(double(K) * zoom / 100.0) + 1;
    if (K + 1 > kMaxLength || scrLen > kMaxLength) return;
    fBmpToScr.assign(size_t(K + 1), 0);
    fScrToBmp.assign(size_t(scrLen), 0);
    // At zoom 50, k = 3 and k = 2 both give screen column 1, so ScrToBmp[1] ends at 2.
    for (int64_t k = K; k >= 0; --k) {
      const int64_t i = Trunc(double(k) * zoom / 100.0);
      fBmpToScr[size_t(k)] = int32_t(i);
      fScrToBmp[size_t(i)] = int32_t(std::min<int64_t>(k, lastColumn));
    }
  }
}

// At zoom 200, view 3 lies in image column 1, whose first screen column is 2, so the origin snaps
// back to 2.
int32_t TOXAxisTables::SnappedOrigin(int32_t view) const {
  if (!Present() || view < 0 || size_t(view) >= fScrToBmp.size()) return view;
  const int32_t column = fScrToBmp[size_t(view)];
  if (column < 0 || size_t(column) >= fBmpToScr.size()) return view;
  return fBmpToScr[size_t(column)];
}

void TOXAxisTables::SetWindows(int32_t snapped, int32_t srcStart) {
  fScrStart = snapped;
  fBmpStart = 0;
  if (Present() && snapped >= 0 && size_t(snapped) < fScrToBmp.size())
    fBmpStart = std::max(0, fScrToBmp[size_t(snapped)] - srcStart);
}

int32_t TOXAxisTables::ScrWindowLength() const {
  if (!Present() || fScrStart < 0 || size_t(fScrStart) >= fScrToBmp.size()) return 0;
  return int32_t(fScrToBmp.size()) - fScrStart;
}

int32_t TOXAxisTables::BmpWindowLength() const {
  if (!Present() || fBmpStart < 0 || size_t(fBmpStart) >= fBmpToScr.size()) return 0;
  return int32_t(fBmpToScr.size()) - fBmpStart;
}

const int32_t* TOXAxisTables::ScrWindow() const {
  return ScrWindowLength() > 0 ? fScrToBmp.data() + fScrStart : nullptr;
}

}  // namespace ox
