// Watches what the library allocates while a watcher lives: every pixel
// store it asks for (memory blocks and temporary-file stores, seen through
// its test hook even when the request fails) and, in AddressSanitizer
// builds, every heap block (new, malloc and the C libraries' own
// allocations). Tests that a hostile header cannot buy memory, or that a big
// page stays near its raster, assert on these numbers, never on a clock.
// One watcher at a time.
#pragma once

#include <cstdint>

namespace oxtest {

class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  // Bytes of the largest single request so far (memory or disk).
  int64_t Bytes() const;
  // The most memory (heap blocks and in-memory pixel stores, not disk
  // stores) held at one time since the watcher started, above what was
  // held when it started.
  int64_t PeakMemory() const;
  // Whether heap blocks are counted too (sanitizer builds), or only pixel stores.
  static bool SeesHeapBlocks();
};

}  // namespace oxtest
