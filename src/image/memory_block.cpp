#include "image/memory_block.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

namespace ox {

namespace {
std::atomic<int64_t> gLimit{-1};
}

void SetMemoryBlockLimitForTesting(int64_t limit) { gLimit = limit; }

TOXMemoryBlock AllocateMemoryBlock(int64_t size, bool fromSystem) {
  TOXMemoryBlock block;
  if (size <= 0) return block;
  const int64_t limit = gLimit.load();
  if (limit >= 0 && size > limit) return block;
  if (uint64_t(size) > SIZE_MAX / 2) return block;
  if (fromSystem) {
    void* p = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return block;
    block.data = p;
  } else {
    block.data = std::malloc(size_t(size));
    if (!block.data) return block;
  }
  block.size = size;
  block.fromSystem = fromSystem;
  return block;
}

void FreeMemoryBlock(TOXMemoryBlock& block) {
  if (block.data) {
    if (block.fromSystem)
      munmap(block.data, size_t(block.size));
    else
      std::free(block.data);
  }
  block = TOXMemoryBlock{};
}

}  // namespace ox
