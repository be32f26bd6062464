#include "view/core/bit_span_count.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ox::render_detail {

namespace {

using TKernel = void (*)(const uint64_t*, int64_t, const int32_t*, const int32_t*, int32_t, int64_t*, int32_t*);

// The kernel, written once; the two builds below differ only in the
// instructions the compiler may use for std::popcount.
[[gnu::always_inline]] inline void SpanKernel(const uint64_t* words, int64_t nWords, const int32_t* c0,
                                              const int32_t* c1, int32_t n, int64_t* counts, int32_t* prefix) {
  prefix[0] = 0;
  for (int64_t k = 0; k < nWords; ++k) prefix[k + 1] = prefix[k] + std::popcount(words[k]);
  // Set bits before column x: whole words, then the leading bits of the
  // word that holds x.
  auto before = [&](int32_t x) {
    const int32_t k = x >> 6, r = x & 63;
    return prefix[k] + (r ? std::popcount(words[k] >> (64 - r)) : 0);
  };
  for (int32_t i = 0; i < n; ++i) counts[i] += before(c1[i] + 1) - before(c0[i]);
}

[[gnu::target("popcnt")]] void SpanKernelPopcnt(const uint64_t* words, int64_t nWords, const int32_t* c0,
                                                 const int32_t* c1, int32_t n, int64_t* counts, int32_t* prefix) {
  SpanKernel(words, nWords, c0, c1, n, counts, prefix);
}

void SpanKernelPortable(const uint64_t* words, int64_t nWords, const int32_t* c0, const int32_t* c1, int32_t n,
                        int64_t* counts, int32_t* prefix) {
  SpanKernel(words, nWords, c0, c1, n, counts, prefix);
}

bool HasPopcnt() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

TKernel ChooseKernel() {
#if defined(__x86_64__) || defined(__i386__)
  if (HasPopcnt()) return SpanKernelPopcnt;
#endif
  return SpanKernelPortable;
}

const TKernel kKernel = ChooseKernel();

}  // namespace

TBitSpanCounter::TBitSpanCounter(bool Portable) : fPortable(Portable) {}

bool TBitSpanCounter::UsesHardwareCount() { return kKernel != SpanKernelPortable; }

void TBitSpanCounter::AddSpans(const uint64_t* words, int64_t nWords, const int32_t* c0, const int32_t* c1, int32_t n,
                               int64_t* counts) {
  if (int64_t(fPrefix.size()) < nWords + 1) fPrefix.resize(size_t(nWords + 1));
  (fPortable ? SpanKernelPortable : kKernel)(words, nWords, c0, c1, n, counts, fPrefix.data());
}

void PackRowWords(const uint8_t* row, int64_t rowBytes, int32_t x, int32_t width, std::vector<uint64_t>& words) {
  const int64_t nWords = (int64_t(width) + 63) / 64;
  words.assign(size_t(nWords), 0);
  if (width <= 0) return;
  const int64_t first = x >> 3;
  const int shift = x & 7;
  // Bytes of the row from `first` on that belong to the image (rowBytes is
  // at least the image's bytes).
  const int64_t avail = rowBytes - first;
  const int64_t outBytes = (int64_t(width) + 7) / 8;
  uint8_t buf[8];
  int64_t k = 0;
  if (shift == 0) {
    // Byte-aligned: whole words straight from the row.
    for (; (k + 1) * 8 <= std::min(outBytes, avail); ++k) {
      uint64_t w;
      std::memcpy(&w, row + first + k * 8, 8);
      if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
      words[size_t(k)] = w;
    }
  }
  for (; k < nWords; ++k) {
    for (int b = 0; b < 8; ++b) {
      const int64_t i = k * 8 + b;
      if (i >= outBytes) {
        buf[b] = 0;
        continue;
      }
      const uint8_t hi = i < avail ? row[first + i] : 0;
      const uint8_t lo = i + 1 < avail ? row[first + i + 1] : 0;
      buf[b] = shift ? uint8_t((hi << shift) | (lo >> (8 - shift))) : hi;
    }
    uint64_t w;
    std::memcpy(&w, buf, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    words[size_t(k)] = w;
  }
  // Bits past the width stay clear.
  if (width & 63) words[size_t(nWords - 1)] &= ~0ULL << (64 - (width & 63));
}

}  // namespace ox::render_detail
