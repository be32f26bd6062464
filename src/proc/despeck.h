// The despeck worker: removes specks from a bilevel image.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "image/bitmap.h"
#include "image/events.h"

namespace ox {

// Recolours every connected group of NoiseColor pixels (0 = black specks, else white) of at most
// PixelsCount pixels that has a pixel inside the work rectangle [x1, x2) x [y1, y2); reports progress after each row.
//
// Groups are taken in the whole bitmap: they may reach outside the rectangle
// and are recoloured there too. CheckDiagonals makes diagonal neighbours
// connect (8-connected groups; 4-connected otherwise). x2 and y2 are clipped
// to the bitmap; pixels left of or above the bitmap (negative x1, y1) do not
// exist, but the rows from y1 on are still reported. Progress per row y is
// trunc((y - y1 + 1) * 100 / ((lastRow - y1) + 0.5)). Nothing at all happens
// (no progress either) for PixelsCount 0 or a bitmap that is not ox1g; a
// negative PixelsCount changes no pixel (the rows are still reported).
// RemovedGroups, when given, receives the number of groups recoloured.
void DespeckWorker(TOXBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t NoiseColor, int32_t PixelsCount, bool CheckDiagonals,
                   const TOXProgressEvent& OnProgress, TOXObject* Sender, int64_t* RemovedGroups = nullptr);

// A run of pixels in one row: columns x0..x1 (inclusive) of row y.
struct TOXPixelRun {
  int32_t y = 0;
  int32_t x0 = 0;
  int32_t x1 = 0;
  bool operator==(const TOXPixelRun&) const = default;
};

// Find-only despeck: the same pass as DespeckWorker with the same arguments,
// but the bitmap is left as it is; Runs receives exactly the pixels the
// worker would recolour, row by row from the top, left to right within a
// row. Cancel, when given, is read after every row of the work rectangle;
// once it reads true the search stops, Runs is emptied and the answer is
// false. RemovedGroups, when given, receives the number of groups found.
bool DespeckFind(TOXBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t NoiseColor,
                 int32_t PixelsCount, bool CheckDiagonals, std::vector<TOXPixelRun>& Runs,
                 const std::atomic<bool>* Cancel = nullptr, int64_t* RemovedGroups = nullptr);

}  // namespace ox
