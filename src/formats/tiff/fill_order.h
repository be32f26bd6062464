// FillOrder 2 (least significant bit first) support: the bit reversal of
// bytes that every TIFF decompressor needs when a file stores its bits in
// that order.
#pragma once

#include <array>
#include <cstdint>

namespace ox {

namespace detail {
constexpr std::array<uint8_t, 256> MakeBitReverseTable() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1 << bit)) r |= 0x80 >> bit;
    table[i] = uint8_t(r);
  }
  return table;
}
}  // namespace detail

// Byte with its bit order reversed, by index.
inline constexpr std::array<uint8_t, 256> kBitReverseTable = detail::MakeBitReverseTable();

inline uint8_t ReverseBits(uint8_t b) { return kBitReverseTable[b]; }

// Reverses the bit order of every byte of Data in place (uncompressed
// FillOrder 2 rows).
void TIFFReverseBits(uint8_t* Data, int64_t Count);

}  // namespace ox
