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

// Test hook: told of every pixel store (memory blocks here, temporary-file
// stores) when it is asked for, before it is tried, and when it is given
// back (Freed; a failed request is given back at once), so that a test can
// see what a load asked for and how much it held at a time. Null: nobody
// listens.
// Kind: where the store lives (the C heap, anonymous mappings, a file).
enum TOXStoreKind : uint8_t { oxskHeap, oxskSystem, oxskDisk };
using TOXAllocationObserver = void (*)(int64_t Bytes, TOXStoreKind Kind, bool Freed);
void SetAllocationObserverForTesting(TOXAllocationObserver Observer);
void NotifyAllocationObserver(int64_t Bytes, TOXStoreKind Kind, bool Freed);

}  // namespace ox
