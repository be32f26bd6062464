// What a despeck call has to do, worked out once from the bitmap size and
// the caller's arguments: the rectangle clipped to the bitmap, the band of
// rows and columns that can hold a removable group, and the progress values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

namespace ox::despeck_detail {

using ProgressFn = std::function<void(int per)>;

// The caller's arguments. x2 and y2 are exclusive; x1 and y1 may be
// negative or beyond the bitmap.
struct DespeckJob {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  int32_t NoiseColor = 0;  // 0 removes black specks, anything else white ones
  int32_t PixelsCount = 0;
  bool CheckDiagonals = false;
};

// One progress report per row from y1 (as given, even when negative) to the
// last row, with the percentages callers have always seen: the divisor is
// (rows - 1) + 0.5, so the last report exceeds 100 (114 for 4 rows, 200 for
// one row).
class ProgressSchedule {
 public:
  ProgressSchedule(int32_t y1, int32_t lastRow)
      : y1_(y1), lastRow_(lastRow), step_(100.0 / (double(int64_t(lastRow) - int64_t(y1)) + 0.5)) {}

  int64_t FirstRow() const { return y1_; }
  int64_t LastRow() const { return lastRow_; }
  int Percent(int64_t row) const { return int(double(row - y1_ + 1) * step_); }

  // Reports rows from..to (inclusive, clipped to the schedule).
  void ReportRows(int64_t from, int64_t to, const ProgressFn& progress) const {
    if (!progress) return;
    for (int64_t y = std::max(from, FirstRow()); y <= std::min(to, LastRow()); ++y) progress(Percent(y));
  }

 private:
  int64_t y1_;
  int64_t lastRow_;
  double step_;
};

// Inclusive pixel bounds inside the bitmap.
struct PixelBox {
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
};

struct DespeckPlan {
  ProgressSchedule progress{0, -1};
  // Pixels that may seed a removal: the work rectangle clipped to the bitmap.
  PixelBox rect;
  // The rectangle widened by PixelsCount on every side, clipped to the
  // bitmap: all that needs looking at. A group of at most PixelsCount pixels
  // spans at most that many rows and columns, so a removable group touching
  // the rectangle lies inside the band without reaching an edge of the band
  // that is not a bitmap edge. Conversely, the part inside the band of a
  // group that touches the rectangle and leaves the band already spans
  // PixelsCount + 1 rows or columns (it runs from the rectangle to the band
  // edge), so counting only pixels inside the band finds it too big.
  PixelBox band;
};

inline DespeckPlan MakeDespeckPlan(int32_t width, int32_t height, const DespeckJob& job) {
  DespeckPlan plan;
  const int32_t lastCol = std::min(job.x2, width) - 1;
  const int32_t lastRow = std::min(job.y2, height) - 1;
  plan.progress = ProgressSchedule(job.y1, lastRow);
  // Pixels outside the bitmap do not exist: negative x1 / y1 start at 0.
  plan.rect = PixelBox{std::max(job.x1, 0), std::max(job.y1, 0), lastCol, lastRow};
  if (plan.rect.Empty() || job.PixelsCount <= 0) return plan;
  const int64_t reach = job.PixelsCount;
  plan.band.x0 = int32_t(std::max<int64_t>(0, int64_t(plan.rect.x0) - reach));
  plan.band.y0 = int32_t(std::max<int64_t>(0, int64_t(plan.rect.y0) - reach));
  plan.band.x1 = int32_t(std::min<int64_t>(int64_t(width) - 1, int64_t(plan.rect.x1) + reach));
  plan.band.y1 = int32_t(std::min<int64_t>(int64_t(height) - 1, int64_t(plan.rect.y1) + reach));
  return plan;
}

}  // namespace ox::despeck_detail
