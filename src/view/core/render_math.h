// Rounding helpers of the renderer: round is to the nearest integer with
// halves to the even neighbour, trunc drops the fraction. Kept in their own
// namespace so that they never clash with the library-wide helpers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ox::render_detail {

// Values beyond the int64 range (and NaN) are pinned, so that a conversion
// never overflows whatever a caller passed in.
inline int64_t PinToInt64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_C(9200000000000000000);
  if (v <= -9.2e18) return -INT64_C(9200000000000000000);
  return int64_t(v);
}

inline int64_t RoundHalfEven(double v) { return PinToInt64(std::nearbyint(v)); }
inline int64_t Trunc(double v) { return PinToInt64(std::trunc(v)); }

inline int32_t ClampI32(int64_t v, int64_t lo, int64_t hi) { return int32_t(std::clamp(v, lo, hi)); }

}  // namespace ox::render_detail
