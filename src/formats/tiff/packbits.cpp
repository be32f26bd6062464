/*
 * Decodes PackBits one row at a time. Each header byte is read as signed: 0 to 127 copies header +
 * 1 literal bytes, -1 to -127 repeats the next byte 1 - header times, and -128 does nothing.
 * Consumed carries the position in the block from one call to the next, so each row resumes where
 * the last one stopped, and bytes that run past RowBytes are read but not stored.
 */
#include "formats/tiff/packbits.h"

#include <algorithm>
#include <cstring>

#include "formats/tiff/fill_order.h"

namespace ox {

int64_t PackBitsDecodeRow(uint8_t* Row, int64_t RowBytes, const uint8_t* Data, int64_t& Consumed,
                          int64_t ByteCount, int32_t FillOrder) {
  if (!Row || !Data || RowBytes <= 0 || ByteCount <= 0) return 0;
  if (Consumed < 0) Consumed = 0;
  const bool reverse = FillOrder == 2;
  // With FillOrder 2 every byte is reversed as it is read, so the block itself stays unchanged.
  auto byteAt = [&](int64_t i) { return reverse ? ReverseBits(Data[i]) : Data[i]; };

  int64_t produced = 0;
  while (produced < RowBytes && Consumed < ByteCount) {
    // For example 0xFD reads as -3, a repeat of the next byte four times.
    const int header = int8_t(byteAt(Consumed++));
    if (header >= 0) {
      // Literal run: header + 1 bytes, as many as the block still has.
      const int64_t count = std::min<int64_t>(header + 1, ByteCount - Consumed);
      const int64_t kept = std::min(count, RowBytes - produced);
      if (reverse) {
        for (int64_t i = 0; i < kept; ++i) Row[produced + i] = ReverseBits(Data[Consumed + i]);
      } else {
        std::memcpy(Row + produced, Data + Consumed, size_t(kept));
      }
      produced += kept;
      // Consumed advances by the whole run, even where only part of it fitted into the row.
      Consumed += count;
    } else if (header != -128) {
      // Replicate run: the next byte 1 - header times.
      if (Consumed >= ByteCount) break;
      const uint8_t value = byteAt(Consumed++);
      const int64_t kept = std::min<int64_t>(1 - header, RowBytes - produced);
      std::memset(Row + produced, value, size_t(kept));
      produced += kept;
    }
    // -128 is a no-operation.
  }
  return produced;
}

}  // namespace ox
