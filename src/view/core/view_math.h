// The rounding terms of the view's formulas: round (nearest, halves to the
// even neighbour) and trunc (toward zero). Results are clamped into the
// 64-bit range so that an absurd zoom cannot turn into undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

namespace ox {

inline int64_t ClampToInt64(double v) {
  if (!(v == v)) return 0;  // NaN
  if (v >= 9.2e18) return INT64_C(9200000000000000000);
  if (v <= -9.2e18) return -INT64_C(9200000000000000000);
  return int64_t(v);
}

// Nearest integer, halves to the even neighbour (the default floating-point
// rounding mode does exactly that).
inline int64_t RoundHalfEven(double v) { return ClampToInt64(std::nearbyint(v)); }

inline int64_t Trunc(double v) { return ClampToInt64(std::trunc(v)); }

// Screen coordinates are 32-bit: anything beyond is pinned to the range.
inline int32_t ClampToInt32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

}  // namespace ox
