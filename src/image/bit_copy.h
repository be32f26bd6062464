// Copying runs of bits between 1-bit rows (most significant bit = leftmost
// pixel), at any bit offsets.
#pragma once

#include <cstdint>

namespace ox {

// Copies `count` bits from `src` starting at bit `srcBit` to `dst` starting
// at bit `dstBit`. Bits of `dst` outside the run are kept.
void CopyBitRun(uint8_t* dst, int64_t dstBit, const uint8_t* src, int64_t srcBit, int64_t count);

}  // namespace ox
