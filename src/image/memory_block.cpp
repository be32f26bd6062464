/*
 * Hands out pixel memory from malloc or anonymous mmap and frees it by the route recorded in the
 * block, reporting each request, failure and release to an optional observer. Limit and observer
 * are atomics, so setting and reading them from different threads is not a data race.
 */
#include "image/memory_block.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

namespace ox {

namespace {
// -1 means no limit; a limit of 0 makes every positive request fail.
std::atomic<int64_t> gLimit{-1};
std::atomic<TOXAllocationObserver> gObserver{nullptr};
}  // namespace

void SetMemoryBlockLimitForTesting(int64_t limit) { gLimit = limit; }

void SetAllocationObserverForTesting(TOXAllocationObserver Observer) { gObserver = Observer; }

void NotifyAllocationObserver(int64_t Bytes, TOXStoreKind Kind, bool Freed) {
  if (TOXAllocationObserver observer = gObserver.load()) observer(Bytes, Kind, Freed);
}

TOXMemoryBlock AllocateMemoryBlock(int64_t size, bool fromSystem) {
  TOXMemoryBlock block;
  // A zero or negative size gives an empty block with no observer call.
  if (size <= 0) return block;
  const TOXStoreKind kind = fromSystem ? oxskSystem : oxskHeap;
  NotifyAllocationObserver(size, kind, false);
  const int64_t limit = gLimit.load();
  void* p = nullptr;
  if ((limit < 0 || size <= limit) && uint64_t(size) <= SIZE_MAX / 2) {
    if (fromSystem) {
      p = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) p = nullptr;
    } else {
      p = std::malloc(size_t(size));
    }
  }
  // The failure is reported as a release, so an observer's running total returns to its value
  // before the request.
  if (!p) {
    NotifyAllocationObserver(size, kind, true);
    return block;
  }
  block.data = p;
  block.size = size;
  block.fromSystem = fromSystem;
  return block;
}

void FreeMemoryBlock(TOXMemoryBlock& block) {
  if (block.data) {
    NotifyAllocationObserver(block.size, block.fromSystem ? oxskSystem : oxskHeap, true);
    if (block.fromSystem)
      munmap(block.data, size_t(block.size));
    else
      std::free(block.data);
  }
  // The block is reset, so freeing it again does nothing.
  block = TOXMemoryBlock{};
}

}  // namespace ox
