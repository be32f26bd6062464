// Raw allocation of pixel memory: the general heap or the system allocator
// (anonymous mappings), with a test hook that makes large requests fail so
// that the fragment and temporary-file fallbacks can be exercised.
#pragma once

#include <cstdint>

namespace ox {

struct TOXMemoryBlock {
  void* data = nullptr;
  int64_t size = 0;
  bool fromSystem = false;
};

// Allocates `size` bytes from the heap (fromSystem false) or the system
// allocator. Returns an empty block on failure; never throws.
TOXMemoryBlock AllocateMemoryBlock(int64_t size, bool fromSystem);
void FreeMemoryBlock(TOXMemoryBlock& block);

// Test hook: requests larger than `limit` bytes fail (-1 = no limit).
void SetMemoryBlockLimitForTesting(int64_t limit);

}  // namespace ox
