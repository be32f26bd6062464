/*
 * Keeps the setting in one process-wide atomic, so any thread may read or change it without a
 * lock; relaxed order, since nothing else depends on it.
 */
#include "formats/jpeg/exif_interop_usage.h"

#include <atomic>

namespace ox {

namespace {
std::atomic<TOXEXIFInteropUsage>& Usage() {
  static std::atomic<TOXEXIFInteropUsage> usage{oxiiApplyAndReset};
  return usage;
}
}  // namespace

TOXEXIFInteropUsage EXIFInteroperabilityIndexUsage() { return Usage().load(std::memory_order_relaxed); }
void SetEXIFInteroperabilityIndexUsage(TOXEXIFInteropUsage Value) { Usage().store(Value, std::memory_order_relaxed); }

}  // namespace ox
