/*
 * Reverses each byte in place by table lookup; null Data or a Count of zero or less changes
 * nothing.
 */
#include "formats/tiff/fill_order.h"

namespace ox {

void TIFFReverseBits(uint8_t* Data, int64_t Count) {
  if (!Data) return;
  for (int64_t i = 0; i < Count; ++i) Data[i] = kBitReverseTable[Data[i]];
}

}  // namespace ox
