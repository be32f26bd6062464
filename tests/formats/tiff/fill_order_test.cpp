/*
 * Tests the bit-reversal helpers: reversing a buffer in place against fixed bytes, and reversing
 * every byte value twice to get it back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formats/tiff/fill_order.h"

namespace {

TEST(FillOrder, ReversesTheBitsOfEveryByte) {
  std::vector<uint8_t> data = {0x01, 0x80, 0xF0, 0x12, 0x00, 0xFF};
  ox::TIFFReverseBits(data.data(), int64_t(data.size()));
  EXPECT_EQ(data, (std::vector<uint8_t>{0x80, 0x01, 0x0F, 0x48, 0x00, 0xFF}));
}

TEST(FillOrder, ReversingTwiceGivesTheBytesBack) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(ox::ReverseBits(ox::ReverseBits(uint8_t(b))), b);
}

}  // namespace
