// PackBits (compression 32773) encoding, one row at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

// Appends the PackBits codes of one row to Out. Runs never cross the row's
// end (readers decode row by row and drop what passes it). Repeats of three
// or more bytes become run codes; everything else goes into literal codes
// of up to 128 bytes.
void PackBitsCompressRow(const uint8_t* Row, int64_t Length, std::vector<uint8_t>& Out);

}  // namespace ox
