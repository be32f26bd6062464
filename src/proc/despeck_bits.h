// Word-at-a-time access to the pixels of one ox1g row for the despeck
// worker. A row is read as 64-pixel words with the leftmost pixel in the most
// significant bit (the byte order of the row, loaded big-endian), so counting
// leading zeros walks left to right. Words are "noise words": a set bit means
// the pixel has the noise colour, whichever colour that is, so the searches
// below never care which colour is being removed.
//
// Only the bytes that hold pixels (ceil(width / 8)) are ever read, and only
// the bits of pixels inside the given bounds are ever written, so the padding
// at the end of a row is left exactly as it was.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace ox::despeck_detail {

// Pixels 64k .. 64k + 63 of a row holding usedBytes bytes of pixels; pixels
// past the last byte read as 0.
inline uint64_t LoadPixelWord(const uint8_t* row, int64_t usedBytes, int64_t k) {
  const int64_t off = k * 8;
  uint64_t v = 0;
  if (off + 8 <= usedBytes) {
    std::memcpy(&v, row + off, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  for (int i = 0; i < 8 && off + i < usedBytes; ++i) v |= uint64_t(row[off + i]) << (56 - 8 * i);
  return v;
}

// The bits of word k that hold pixels a .. b (inclusive; either may lie
// outside the word).
inline uint64_t SpanMask(int64_t k, int64_t a, int64_t b) {
  const int64_t base = k * 64;
  const int64_t lo = std::max<int64_t>(a - base, 0);
  const int64_t hi = std::min<int64_t>(b - base, 63);
  if (lo > hi) return 0;
  return (~0ULL >> lo) & (~0ULL << (63 - hi));
}

// One row seen as noise bits. flip is all ones when the noise colour is black
// (clear bits), zero when it is white.
class NoiseRow {
 public:
  NoiseRow(const uint8_t* row, int64_t usedBytes, uint64_t flip) : row_(row), used_(usedBytes), flip_(flip) {}

  uint64_t Word(int64_t k) const { return LoadPixelWord(row_, used_, k) ^ flip_; }

  bool IsNoise(int64_t x) const {
    const bool set = (row_[x >> 3] >> (7 - (x & 7))) & 1;
    return set != (flip_ != 0);
  }

  // First noise pixel in a .. b, or -1.
  int64_t FindNoise(int64_t a, int64_t b) const {
    for (int64_t k = a >> 6; k <= (b >> 6); ++k) {
      const uint64_t w = Word(k) & SpanMask(k, a, b);
      if (w != 0) return k * 64 + std::countl_zero(w);
    }
    return -1;
  }

  // Last pixel of the noise run holding x, looking no further right than hi.
  int64_t RunEnd(int64_t x, int64_t hi) const {
    for (int64_t k = x >> 6; k <= (hi >> 6); ++k) {
      const uint64_t gaps = ~Word(k) & SpanMask(k, x, hi);
      if (gaps != 0) return k * 64 + std::countl_zero(gaps) - 1;
    }
    return hi;
  }

  // First pixel of the noise run holding x, looking no further left than lo.
  int64_t RunStart(int64_t x, int64_t lo) const {
    for (int64_t k = x >> 6; k >= (lo >> 6); --k) {
      const uint64_t gaps = ~Word(k) & SpanMask(k, lo, x);
      if (gaps != 0) return k * 64 + 63 - std::countr_zero(gaps) + 1;
    }
    return lo;
  }

 private:
  const uint8_t* row_;
  int64_t used_;
  uint64_t flip_;
};

// Sets (white) or clears (black) pixels s .. e of a row, touching no other bit.
inline void PaintSpan(uint8_t* row, int64_t s, int64_t e, bool white) {
  const int64_t bs = s >> 3;
  const int64_t be = e >> 3;
  const uint8_t headMask = uint8_t(0xFFu >> (s & 7));
  const uint8_t tailMask = uint8_t(0xFFu << (7 - (e & 7)));
  auto apply = [&](int64_t i, uint8_t m) {
    if (white) {
      row[i] = uint8_t(row[i] | m);
    } else {
      row[i] = uint8_t(row[i] & ~m);
    }
  };
  if (bs == be) {
    apply(bs, uint8_t(headMask & tailMask));
    return;
  }
  apply(bs, headMask);
  if (be - bs > 1) std::memset(row + bs + 1, white ? 0xFF : 0x00, size_t(be - bs - 1));
  apply(be, tailMask);
}

}  // namespace ox::despeck_detail
