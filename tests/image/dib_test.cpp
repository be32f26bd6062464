#include "image/dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using ox::TOXDib;

// Reads pixel x of a 1-bit row: leftmost pixel in the most significant bit,
// as QImage::Format_Mono expects.
bool Bit(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

TEST(DibTest, RowsArePaddedToFourBytes) {
  struct Case {
    int32_t width;
    int bits;
    int64_t rowLen;
  };
  const Case cases[] = {{1, 1, 4},  {32, 1, 4},  {33, 1, 8},  {3, 8, 4},   {5, 8, 8},
                        {5, 24, 16}, {4, 24, 12}, {7, 32, 28}, {0, 24, 0}, {1, 24, 4}};
  for (const Case& c : cases) {
    TOXDib dib;
    ASSERT_TRUE(dib.Create(c.width, 3, c.bits)) << c.width << "x" << c.bits;
    EXPECT_EQ(dib.RowLen(), c.rowLen) << c.width << "x" << c.bits;
    EXPECT_EQ(dib.ByteSize(), c.rowLen * 3) << c.width << "x" << c.bits;
    EXPECT_EQ(dib.BitCount(), c.bits);
  }
}

TEST(DibTest, RowsLieTopFirstInOneAlignedBuffer) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(5, 4, 24));
  // QImage can wrap the buffer only if it is 32-bit aligned.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(dib.Bits()) % 4, 0u);
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(dib.ScanLine(row), dib.Bits() + row * dib.RowLen());
}

TEST(DibTest, NewContentIsZero) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(7, 5, 32));
  EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.ByteSize()), std::vector<uint8_t>(size_t(dib.ByteSize()), 0));
}

TEST(DibTest, ColourTablesHoldOpaqueArgbValues) {
  TOXDib mono;
  ASSERT_TRUE(mono.Create(4, 4, 1));
  EXPECT_EQ(mono.ColorTable(), (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
  EXPECT_TRUE(mono.IsGreyColorTable());

  TOXDib grey;
  ASSERT_TRUE(grey.Create(4, 4, 8));
  ASSERT_EQ(grey.ColorCount(), 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(grey.ColorTable()[i], 0xFF000000u | uint32_t(i) * 0x010101u) << i;
  EXPECT_TRUE(grey.IsGreyColorTable());

  for (int bits : {24, 32}) {
    TOXDib rgb;
    ASSERT_TRUE(rgb.Create(4, 4, bits));
    EXPECT_EQ(rgb.ColorCount(), 0) << bits;
    EXPECT_FALSE(rgb.IsGreyColorTable()) << bits;
  }
}

TEST(DibTest, ColourEntriesMapToTrgbChannels) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(2, 2, 8));
  dib.SetColor(7, ox::TRGB{0x30, 0x20, 0x10});  // b, g, r
  EXPECT_EQ(dib.ColorTable()[7], 0xFF102030u);
  EXPECT_EQ(dib.Color(7), (ox::TRGB{0x30, 0x20, 0x10}));
  EXPECT_FALSE(dib.IsGreyColorTable());
  dib.SetGreyColorTable();
  EXPECT_TRUE(dib.IsGreyColorTable());
}

TEST(DibTest, OutOfRangeColourIndexesAreHarmless) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(2, 2, 1));
  const auto before = dib.ColorTable();
  for (int index : {-1, 2, 256}) {
    dib.SetColor(index, ox::TRGB{1, 2, 3});
    EXPECT_EQ(dib.Color(index), (ox::TRGB{0, 0, 0})) << index;
  }
  EXPECT_EQ(dib.ColorTable(), before);
}

TEST(DibTest, InvalidShapesFailWithAnEmptyBitmap) {
  struct Case {
    int32_t width, height;
    int bits;
  };
  const Case cases[] = {{4, 4, 0},  {4, 4, 2},  {4, 4, 4},  {4, 4, 16}, {4, 4, 48},
                        {4, 4, -1}, {-1, 4, 8}, {4, -1, 8}, {2147483647, 2147483647, 32}};
  for (const Case& c : cases) {
    TOXDib dib;
    ASSERT_TRUE(dib.Create(3, 3, 8));
    EXPECT_FALSE(dib.Create(c.width, c.height, c.bits)) << c.width << "x" << c.height << "x" << c.bits;
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.ByteSize(), 0);
  }
}

TEST(DibTest, ZeroSizeIsAnEmptySuccess) {
  TOXDib dib;
  EXPECT_TRUE(dib.Create(0, 10, 24));
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_TRUE(dib.Create(10, 0, 24));
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.ByteSize(), 0);
}

TEST(DibTest, ResizeKeepsTheTopLeftPartAndZeroesNewPixels) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(3, 2, 24));
  // Every byte set, the padding included: none of it may leak into pixels
  // that the resize creates.
  std::memset(dib.Bits(), 0xAB, size_t(dib.ByteSize()));
  ASSERT_TRUE(dib.Resize(5, 4));
  EXPECT_EQ(dib.RowLen(), 16);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const uint8_t expected = (x < 3 && y < 2) ? 0xAB : 0;
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dib.ScanLine(y)[x * 3 + c], expected) << x << "," << y;
    }
  }
}

TEST(DibTest, ShrinkingThenGrowingDoesNotResurrectPixels) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(8, 3, 8));
  std::memset(dib.Bits(), 0x55, size_t(dib.ByteSize()));
  ASSERT_TRUE(dib.Resize(2, 1));
  ASSERT_TRUE(dib.Resize(8, 3));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(dib.ScanLine(y)[x], (x < 2 && y < 1) ? 0x55 : 0) << x << "," << y;
}

TEST(DibTest, ResizeOfOneBitRowsCutsInsideAByte) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(12, 2, 1));
  std::memset(dib.Bits(), 0xFF, size_t(dib.ByteSize()));
  ASSERT_TRUE(dib.Resize(5, 2));
  ASSERT_TRUE(dib.Resize(20, 2));
  for (int32_t y = 0; y < 2; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Bit(dib.ScanLine(y), x), x < 5) << x << "," << y;
}

TEST(DibTest, ResizeKeepsDepthAndColourTable) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(2, 2, 8));
  dib.SetColor(1, ox::TRGB{9, 9, 9});
  ASSERT_TRUE(dib.Resize(6, 6));
  EXPECT_EQ(dib.BitCount(), 8);
  EXPECT_EQ(dib.Color(1), (ox::TRGB{9, 9, 9}));
  EXPECT_FALSE(dib.Resize(-1, 2));
  EXPECT_EQ(dib.Width(), 6);
}

TEST(DibTest, SetBitCountZeroesAndResetsTheTable) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(4, 4, 24));
  std::memset(dib.Bits(), 0x11, size_t(dib.ByteSize()));
  ASSERT_TRUE(dib.SetBitCount(8));
  EXPECT_EQ(dib.BitCount(), 8);
  EXPECT_EQ(dib.RowLen(), 4);
  EXPECT_EQ(dib.Width(), 4);
  EXPECT_EQ(dib.Height(), 4);
  EXPECT_TRUE(dib.IsGreyColorTable());
  EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.ByteSize()), std::vector<uint8_t>(16, 0));

  dib.ScanLine(1)[2] = 0x77;
  EXPECT_TRUE(dib.SetBitCount(8)) << "the current depth";
  EXPECT_EQ(dib.ScanLine(1)[2], 0x77) << "asking for the current depth changes nothing";
  EXPECT_FALSE(dib.SetBitCount(16));
  EXPECT_EQ(dib.BitCount(), 8);
  EXPECT_EQ(dib.ScanLine(1)[2], 0x77);
}

TEST(DibTest, ClearKeepsTheDepth) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(4, 4, 1));
  dib.Clear();
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.ByteSize(), 0);
  EXPECT_EQ(dib.BitCount(), 1);
  EXPECT_EQ(dib.ColorCount(), 2);
  ASSERT_TRUE(dib.Resize(9, 1));
  EXPECT_EQ(dib.RowLen(), 4);
}

}  // namespace
