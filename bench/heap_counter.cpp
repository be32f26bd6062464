/*
 * Replaces the global operator new and delete so that each heap block adds its usable size to a
 * running total and raises an atomic peak, which the oxbench functions report and reset.
 */
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace oxbench {
namespace {

std::atomic<int64_t> gNow{0};
std::atomic<int64_t> gPeak{0};

void* Take(std::size_t size) {
  // Zero-byte requests still get a block of their own.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  // This counts the usable size rather than the requested size, so Give subtracts exactly what was
  // added.
  const int64_t now = gNow.fetch_add(int64_t(malloc_usable_size(p))) + int64_t(malloc_usable_size(p));
  int64_t peak = gPeak.load();
  // On failure compare_exchange_weak reloads peak, and the loop ends once the peak is at least
  // now.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Give(void* p) {
  if (p == nullptr) return;
  gNow.fetch_sub(int64_t(malloc_usable_size(p)));
  std::free(p);
}

}  // namespace

int64_t HeapBytesNow() { return gNow.load(); }
void ResetHeapPeak() { gPeak.store(gNow.load()); }
int64_t HeapPeak() { return gPeak.load(); }

}  // namespace oxbench

void* operator new(std::size_t size) { return oxbench::Take(size); }
void* operator new[](std::size_t size) { return oxbench::Take(size); }
void operator delete(void* p) noexcept { oxbench::Give(p); }
void operator delete[](void* p) noexcept { oxbench::Give(p); }
void operator delete(void* p, std::size_t) noexcept { oxbench::Give(p); }
void operator delete[](void* p, std::size_t) noexcept { oxbench::Give(p); }
