// Colour masks of 16- and 32-bit BMP data.
#include <gtest/gtest.h>

#include "formats/bmp/bit_fields.h"

using namespace ox;

namespace {

TEST(BmpBitFields, ShiftAndRunLength) {
  const struct {
    uint32_t mask;
    int shift, run;
  } cases[] = {{0, 32, 0},          {1, 0, 1},           {0x7C00, 10, 5},     {0x07E0, 5, 6},
               {0xFF000000, 24, 8}, {0xFFFFFFFF, 0, 32}, {0x80000000, 31, 1},
               // Only the lowest run counts.
               {0x0F0F, 0, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(BMPMaskShift(c.mask), c.shift) << std::hex << c.mask;
    EXPECT_EQ(BMPMaskRunLength(c.mask), c.run) << std::hex << c.mask;
  }
}

TEST(BmpBitFields, SixteenBitLayouts) {
  const struct {
    TBMPMasks masks;
    uint16_t value;
    uint8_t r, g, b;
  } cases[] = {
      {{0x7C00, 0x03E0, 0x001F, 0}, 0x7FFF, 248, 248, 248},
      {{0x7C00, 0x03E0, 0x001F, 0}, 0x4210, 128, 128, 128},
      {{0xF800, 0x07E0, 0x001F, 0}, 0xFFFF, 248, 252, 248},
      {{0xF800, 0x07E0, 0x001F, 0}, 0x0820, 8, 4, 0},
      // 4-4-4: each nibble lands in the top of its byte.
      {{0x0F00, 0x00F0, 0x000F, 0}, 0x0ABC, 0xA0, 0xB0, 0xC0},
  };
  for (const auto& c : cases) {
    const TBMP16BitDecoder d(c.masks);
    EXPECT_FALSE(d.IsGrey());
    uint8_t r, g, b;
    d.Decode(c.value, r, g, b);
    EXPECT_EQ(r, c.r) << std::hex << c.value;
    EXPECT_EQ(g, c.g) << std::hex << c.value;
    EXPECT_EQ(b, c.b) << std::hex << c.value;
  }
}

// Masks that ask for shifts of 32 bits and more must give plain values
// (the sanitizer build turns an oversized shift into a failure).
TEST(BmpBitFields, WideMasksDoNotShiftOutOfRange) {
  const TBMP16BitDecoder d(TBMPMasks{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0});
  uint8_t r = 1, g = 1, b = 1;
  d.Decode(0xFFFF, r, g, b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(BmpBitFields, AllOnesMeansGrey) {
  const TBMP16BitDecoder d(TBMPMasks{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0});
  ASSERT_TRUE(d.IsGrey());
  uint8_t r, g, b;
  d.Decode(0xC3A5, r, g, b);
  EXPECT_EQ(r, 0xC3);
  EXPECT_EQ(g, 0xC3);
  EXPECT_EQ(b, 0xC3);
}

TEST(BmpBitFields, ThirtyTwoBitChannelsAreNotScaled) {
  const struct {
    TBMPMasks masks;
    uint32_t value;
    uint8_t r, g, b, a;
  } cases[] = {
      {{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0x80112233, 0x11, 0x22, 0x33, 0x80},
      {{0x000000FF, 0x0000FF00, 0x00FF0000, 0}, 0x80112233, 0x33, 0x22, 0x11, 0},
      // 10-bit channels: the low 8 bits of each, not the high ones.
      {{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 0xFFFFFFFF, 0xFF, 0xFF, 0xFF, 0x03},
      {{0x3FF00000, 0x000FFC00, 0x000003FF, 0}, (0x155u << 20) | (0x2AAu << 10) | 0x101u, 0x55, 0xAA, 0x01, 0},
  };
  for (const auto& c : cases) {
    const TBMP32BitDecoder d(c.masks);
    uint8_t r, g, b, a;
    d.Decode(c.value, r, g, b, a);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(a, c.a);
  }
}

}  // namespace
