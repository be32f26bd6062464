#include "support/allocation_counter.h"

#include <atomic>
#include <cstddef>

#include "image/memory_block.h"

#if defined(__SANITIZE_ADDRESS__)
#define OX_TEST_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OX_TEST_HEAP_HOOKS 1
#endif
#endif

#ifdef OX_TEST_HEAP_HOOKS
// The sanitizer runtime's allocator interface (declared here: GCC installs
// no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*MallocHook)(const volatile void*, size_t),
                                              void (*FreeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace oxtest {
namespace {

std::atomic<bool> gWatching{false};
std::atomic<int64_t> gLargest{0};
std::atomic<int64_t> gHeld{0};  // memory held now, relative to the start
std::atomic<int64_t> gPeak{0};

void Largest(int64_t bytes) {
  int64_t seen = gLargest.load(std::memory_order_relaxed);
  while (bytes > seen && !gLargest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
  }
}

void Hold(int64_t delta) {
  const int64_t now = gHeld.fetch_add(delta, std::memory_order_relaxed) + delta;
  int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

#ifdef OX_TEST_HEAP_HOOKS
constexpr bool kHeapHooks = true;
#else
constexpr bool kHeapHooks = false;
#endif

void OnStore(int64_t bytes, ox::TOXStoreKind kind, bool freed) {
  if (!gWatching.load(std::memory_order_relaxed)) return;
  if (!freed) Largest(bytes);
  // Heap stores are held as heap blocks when the heap hooks see them.
  const bool counted = kind == ox::oxskSystem || (kind == ox::oxskHeap && !kHeapHooks);
  if (counted) Hold(freed ? -bytes : bytes);
}

#ifdef OX_TEST_HEAP_HOOKS
void OnMalloc(const volatile void*, size_t size) {
  if (!gWatching.load(std::memory_order_relaxed)) return;
  Largest(int64_t(size));
  Hold(int64_t(size));
}
void OnFree(const volatile void* p) {
  if (!gWatching.load(std::memory_order_relaxed) || !p) return;
  // Blocks made before the watcher started count too: their release lowers
  // what is held below the start, which the peak never reports.
  Hold(-int64_t(__sanitizer_get_allocated_size(p)));
}

// The sanitizer keeps a handful of hook slots and cannot remove one: the
// hooks go in once and stay quiet while nobody watches.
void InstallHeapHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
}
#else
void InstallHeapHooks() {}
#endif

}  // namespace

LargestAllocation::LargestAllocation() {
  InstallHeapHooks();
  gLargest = 0;
  gHeld = 0;
  gPeak = 0;
  ox::SetAllocationObserverForTesting(&OnStore);
  gWatching = true;
}

LargestAllocation::~LargestAllocation() {
  gWatching = false;
  ox::SetAllocationObserverForTesting(nullptr);
}

int64_t LargestAllocation::Bytes() const { return gLargest.load(); }

int64_t LargestAllocation::PeakMemory() const { return gPeak.load(); }

bool LargestAllocation::SeesHeapBlocks() {
#ifdef OX_TEST_HEAP_HOOKS
  return true;
#else
  return false;
#endif
}

}  // namespace oxtest
