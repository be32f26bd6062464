// TIFF LZW (compression 5) encoding of one strip.
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

// One LZW stream for Size bytes: Clear first, End of Information last,
// codes of 9 to 12 bits packed most significant bit first. The code width
// grows one code early, as TIFF readers (ours too) expect: codes are 10
// bits wide once the next free entry is 512 on the writing side (511 on the
// reading side, which adds its entries one code later). When the table
// reaches 4094 entries a Clear code restarts it, so a reader's table never
// passes 4093.
std::vector<uint8_t> LZWCompress(const uint8_t* Data, int64_t Size);

}  // namespace ox
