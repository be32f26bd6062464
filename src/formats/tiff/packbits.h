// PackBits (compression 32773): one row at a time from a block.
#pragma once

#include <cstdint>

namespace ox {

// Decodes one row of RowBytes bytes into Row, reading the block Data of
// ByteCount bytes from offset Consumed, which advances over everything read.
// A run that crosses the end of the row is consumed but its surplus dropped.
// Missing input leaves the rest of the row as it was. With FillOrder 2 the
// bits of every byte read are reversed (the block itself is not changed).
// Returns the number of row bytes produced.
int64_t PackBitsDecodeRow(uint8_t* Row, int64_t RowBytes, const uint8_t* Data, int64_t& Consumed,
                          int64_t ByteCount, int32_t FillOrder);

}  // namespace ox
