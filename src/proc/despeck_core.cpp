/*
 * Runs the despeck sweep directly over a caller's table of row pointers.
 */
#include "proc/despeck_core.h"

#include "proc/despeck_rows.h"

namespace ox::despeck_detail {

DespeckStats DespeckRowPointers(uint8_t* const* rows, int32_t width, int32_t height, const DespeckJob& job,
                                const ProgressFn& progress) {
  // Returning here skips RunDespeck, which would still report every row's progress for a
  // non-positive PixelsCount.
  if (job.PixelsCount == 0) return {};
  PointerRows access(rows);
  return RunDespeck(access, width, height, job, progress);
}

}  // namespace ox::despeck_detail
