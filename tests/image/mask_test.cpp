/*
 * Tests TOXMask, a selection grid of 1- or 8-bit weights stored as bottom-up rows padded to four
 * bytes. SetPixel, SetRectangle and Fill write weights and grow a bounding box read through X1,
 * Y1, X2 and Y2. AllocateBits, Empty and a Fill with 0 reset that box, and clearing single pixels
 * never shrinks it. A Full flag holds only while every pixel has the full weight. Resize keeps the
 * top-left part and clips both the bits and the box, and Assign copies size, depth, weights and
 * box.
 */
#include "image/mask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ox::TOXMask;

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

struct Box {
  int32_t x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}
Box BoxOf(const TOXMask& m) { return {m.X1(), m.Y1(), m.X2(), m.Y2()}; }
// The empty box puts x1 and y1 at int32 maximum and x2 and y2 at 0, so the first selected pixel's
// min and max give exactly that pixel's own box.
const Box kEmptyBox{kMaxInt, kMaxInt, 0, 0};

// The selected pixels as a picture, one string per row, '#' selected (any
// weight), '.' not; easy to compare and to read in a failure.
std::vector<std::string> Picture(const TOXMask& m) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < m.Height(); ++y) {
    std::string row;
    // GetPixel returns the stored weight; any nonzero weight draws as '#'.
    for (int32_t x = 0; x < m.Width(); ++x) row += m.GetPixel(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(MaskTest, NewMaskIsEmpty) {
  TOXMask m;
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(BoxOf(m), kEmptyBox);
  EXPECT_EQ(m.Width(), 0);
  // On an unallocated mask, reads fail quietly: weight 0 and a null scan line.
  EXPECT_EQ(m.GetPixel(0, 0), 0);
  EXPECT_EQ(m.ScanLine(0), nullptr);
  EXPECT_FALSE(m.Full());
}

TEST(MaskTest, OnePixelGivesItsOwnBox) {
  for (int32_t bits : {1, 8}) {
    TOXMask m;
    ASSERT_TRUE(m.AllocateBits(10, 10, bits));
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(BoxOf(m), kEmptyBox);
    m.SetPixel(5, 7, 255);
    EXPECT_FALSE(m.IsEmpty());
    EXPECT_EQ(BoxOf(m), (Box{5, 7, 5, 7})) << bits;
    EXPECT_EQ(m.GetPixel(5, 7), 255) << bits;
    EXPECT_EQ(m.GetPixel(4, 7), 0) << bits;
  }
}

TEST(MaskTest, PixelsOutsideTheMaskChangeNothing) {
  // Extreme coordinates such as kMaxInt and -kMaxInt check that the bounds tests do not wrap into
  // the grid.
  const int32_t outside[][2] = {{-1, 0}, {0, -1}, {10, 0}, {0, 10}, {kMaxInt, 3}, {3, kMaxInt}, {-kMaxInt, -1}};
  for (int32_t bits : {1, 8}) {
    TOXMask m;
    ASSERT_TRUE(m.AllocateBits(10, 10, bits));
    for (const auto& p : outside) {
      m.SetPixel(p[0], p[1], 255);
      EXPECT_TRUE(m.IsEmpty()) << p[0] << "," << p[1];
      EXPECT_EQ(m.GetPixel(p[0], p[1]), 0);
    }
    EXPECT_EQ(Picture(m), std::vector<std::string>(10, std::string(10, '.')));
  }
}

TEST(MaskTest, RowsAreAlignedToFourBytes) {
  struct Case {
    int32_t width, bits;
    int64_t rowLen;
  };
  // RowLen is the row's bytes rounded up to four: 33 one-bit pixels need 5 bytes, which becomes 8;
  // five 8-bit pixels need 5, which becomes 8; width 0 gives 0.
  const Case cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {4, 8, 4}, {5, 8, 8}, {0, 8, 0}};
  for (const Case& c : cases) {
    TOXMask m;
    ASSERT_TRUE(m.AllocateBits(c.width, 2, c.bits));
    EXPECT_EQ(m.RowLen(), c.rowLen) << c.width << "x" << c.bits;
    EXPECT_EQ(m.BitsPerPixel(), c.bits);
  }
}

TEST(MaskTest, RowsAreStoredBottomUpAndBitsStartZeroed) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(12, 3, 1));
  uint8_t* top = m.ScanLine(0);
  uint8_t* bottom = m.ScanLine(2);
  ASSERT_TRUE(top && bottom);
  // Row y lives (Height - 1 - y) rows from the start of the buffer.
  EXPECT_EQ(top - bottom, 2 * m.RowLen()) << "the top row is the last one in memory";
  EXPECT_EQ(m.ScanLine(1), bottom + m.RowLen());
  for (int32_t y = 0; y < 3; ++y)
    for (int64_t i = 0; i < m.RowLen(); ++i) EXPECT_EQ(m.ScanLine(y)[i], 0);
  // Leftmost pixel in the most significant bit.
  m.SetPixel(0, 0, 1);
  m.SetPixel(9, 0, 1);
  EXPECT_EQ(top[0], 0x80);
  // Pixel 9 falls in byte 1 at bit 9 - 8 = 1 counted from the top, so 0x80 >> 1 = 0x40.
  EXPECT_EQ(top[1], 0x40);
  EXPECT_EQ(m.ScanLine(-1), nullptr);
  EXPECT_EQ(m.ScanLine(3), nullptr);
}

TEST(MaskTest, InvalidShapesAreRefused) {
  struct Case {
    int32_t width, height, bits;
  };
  // Only depths 1 and 8 are accepted, and negative sizes are refused.
  const Case cases[] = {{4, 4, 0}, {4, 4, 2}, {4, 4, 16}, {4, 4, 24}, {-1, 4, 8}, {4, -1, 1}};
  for (const Case& c : cases) {
    TOXMask m;
    ASSERT_TRUE(m.AllocateBits(5, 5, 8));
    m.Fill(255);
    EXPECT_FALSE(m.AllocateBits(c.width, c.height, c.bits)) << c.width << "x" << c.height << "x" << c.bits;
    // A refused allocation drops the old 5 x 5 mask and leaves it 0 x 0, so later writes do
    // nothing.
    EXPECT_EQ(m.Width(), 0);
    EXPECT_EQ(m.Height(), 0);
    EXPECT_TRUE(m.IsEmpty());
    m.SetPixel(0, 0, 255);
    EXPECT_TRUE(m.IsEmpty());
  }
}

TEST(MaskTest, AllocateBitsForgetsTheOldSelection) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(4, 4, 8));
  m.Fill(255);
  ASSERT_TRUE(m.AllocateBits(4, 4, 8));
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_FALSE(m.Full());
  EXPECT_EQ(m.GetPixel(1, 1), 0);
}

TEST(MaskTest, WeightsAreStoredPerDepth) {
  struct Case {
    int32_t bits, alpha, stored;
    bool selects;
  };
  // 8-bit weights are clamped to 0..255 (300 becomes 255, -5 becomes 0); a 1-bit mask stores any
  // nonzero weight as 255.
  const Case cases[] = {{8, 100, 100, true}, {8, 300, 255, true}, {8, -5, 0, false}, {8, 0, 0, false},
                        {1, 1, 255, true},   {1, 77, 255, true},  {1, 0, 0, false}};
  for (const Case& c : cases) {
    TOXMask m;
    ASSERT_TRUE(m.AllocateBits(3, 3, c.bits));
    m.SetPixel(1, 2, c.alpha);
    EXPECT_EQ(m.GetPixel(1, 2), c.stored) << c.bits << " bits, alpha " << c.alpha;
    EXPECT_EQ(!m.IsEmpty(), c.selects) << c.bits << " bits, alpha " << c.alpha;
  }
}

TEST(MaskTest, BoxGrowsButIsNotShrunkByClearing) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(20, 20, 1));
  m.SetPixel(5, 5, 1);
  m.SetPixel(2, 9, 1);
  m.SetPixel(11, 3, 1);
  EXPECT_EQ(BoxOf(m), (Box{2, 3, 11, 9}));
  // The box is only an upper bound: clearing (11, 3) leaves it at (2, 3)-(11, 9).
  m.SetPixel(11, 3, 0);
  EXPECT_EQ(m.GetPixel(11, 3), 0);
  EXPECT_EQ(BoxOf(m), (Box{2, 3, 11, 9})) << "the box may cover more, never less";
}

TEST(MaskTest, SetRectangleIsInclusiveOrderFreeAndClipped) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(6, 4, 8));
  m.SetRectangle(4, 2, 1, 1, 200);  // corners in reverse order
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"......", ".####.", ".####.", "......"}));
  EXPECT_EQ(BoxOf(m), (Box{1, 1, 4, 2}));
  EXPECT_EQ(m.GetPixel(4, 2), 200);

  // The rectangle clips to x 0..5 on row 3, so the box grows to x 0..5 and y 1..3.
  m.SetRectangle(-10, 3, 100, 50, 255);  // mostly outside
  EXPECT_EQ(Picture(m).back(), "######");
  EXPECT_EQ(BoxOf(m), (Box{0, 1, 5, 3}));

  // Weight 0 clears pixels inclusively over x 2..3, y 1..3, while the box stays as it was.
  m.SetRectangle(2, 1, 3, 3, 0);  // deselects
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"......", ".#..#.", ".#..#.", "##..##"}));

  const auto before = Picture(m);
  m.SetRectangle(6, 0, 9, 3, 255);    // entirely right of the mask
  m.SetRectangle(-5, -5, -1, -1, 255);  // entirely above-left
  EXPECT_EQ(Picture(m), before);
  EXPECT_EQ(BoxOf(m), (Box{0, 1, 5, 3}));
}

TEST(MaskTest, SetRectangleOnOneBitRows) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(20, 2, 1));
  // x 3..17 inclusive is 15 pixels crossing byte boundaries, with 2 pixels left clear on the
  // right.
  m.SetRectangle(3, 0, 17, 0, 1);
  EXPECT_EQ(Picture(m)[0], "...###############..");
  EXPECT_EQ(Picture(m)[1], std::string(20, '.'));
}

TEST(MaskTest, FillSelectsEverythingOrNothing) {
  struct Case {
    int32_t bits, alpha;
    bool full, empty;
  };
  const Case cases[] = {{8, 255, true, false}, {8, 100, false, false}, {8, 0, false, true},
                        {1, 1, true, false},   {1, 0, false, true}};
  for (const Case& c : cases) {
    TOXMask m;
    ASSERT_TRUE(m.AllocateBits(7, 5, c.bits));
    m.SetPixel(3, 3, 1);
    // Fill replaces the earlier pixel at (3, 3). Only the full weight (255 at 8 bits, any nonzero
    // at 1 bit) sets Full, and weight 100 is neither full nor empty.
    m.Fill(c.alpha);
    EXPECT_EQ(m.Full(), c.full) << c.bits << "/" << c.alpha;
    EXPECT_EQ(m.IsEmpty(), c.empty) << c.bits << "/" << c.alpha;
    EXPECT_EQ(BoxOf(m), (c.empty ? kEmptyBox : Box{0, 0, 6, 4}));
    EXPECT_EQ(m.GetPixel(6, 4), c.bits == 1 ? (c.alpha ? 255 : 0) : c.alpha);
  }
}

TEST(MaskTest, AnythingLessThanFullClearsFull) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(4, 4, 8));
  m.Fill(255);
  // Writing 255 into a full mask keeps it full; 254 does not.
  m.SetPixel(0, 0, 255);
  EXPECT_TRUE(m.Full());
  m.SetPixel(0, 0, 254);
  EXPECT_FALSE(m.Full());
  m.Fill(255);
  m.SetRectangle(1, 1, 2, 2, 0);
  EXPECT_FALSE(m.Full());
}

TEST(MaskTest, EmptyClearsBitsAndBox) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(9, 9, 1));
  m.Fill(1);
  m.Empty();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(BoxOf(m), kEmptyBox);
  EXPECT_FALSE(m.Full());
  EXPECT_EQ(Picture(m), std::vector<std::string>(9, std::string(9, '.')));
  EXPECT_EQ(m.Width(), 9) << "the size stays";
}

TEST(MaskTest, ResizeKeepsTheTopLeftPart) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(4, 3, 8));
  m.SetPixel(0, 0, 10);
  m.SetPixel(3, 2, 30);
  m.SetPixel(1, 1, 20);
  // Growing keeps each weight at the same (x, y), leaves the new area unselected, and keeps the
  // box while it still fits.
  ASSERT_TRUE(m.Resize(6, 5));
  EXPECT_EQ(m.GetPixel(0, 0), 10);
  EXPECT_EQ(m.GetPixel(1, 1), 20);
  EXPECT_EQ(m.GetPixel(3, 2), 30);
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"#.....", ".#....", "...#..", "......", "......"}));
  EXPECT_EQ(BoxOf(m), (Box{0, 0, 3, 2}));

  ASSERT_TRUE(m.Resize(2, 2));
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"#.", ".#"}));
  // Shrinking to 2 x 2 drops (3, 2) and clips the box to the new size.
  EXPECT_EQ(BoxOf(m), (Box{0, 0, 1, 1})) << "clipped to the new size";
}

TEST(MaskTest, ResizeAwayFromTheSelectionEmptiesIt) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(10, 10, 1));
  m.SetRectangle(6, 6, 8, 8, 1);
  ASSERT_TRUE(m.Resize(5, 5));
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(BoxOf(m), kEmptyBox);
  // A refused resize keeps the current 5 x 5 size.
  EXPECT_FALSE(m.Resize(-1, 5));
  EXPECT_EQ(m.Width(), 5);
}

TEST(MaskTest, ResizeDoesNotResurrectCutOffBits) {
  TOXMask m;
  ASSERT_TRUE(m.AllocateBits(12, 2, 1));
  m.Fill(1);
  // Cutting 12 ones down to width 5 must also clear bits 5..11 in the padded row; otherwise
  // growing to 16 would bring them back.
  ASSERT_TRUE(m.Resize(5, 2));
  EXPECT_TRUE(m.Full()) << "shrinking a full mask keeps it full";
  ASSERT_TRUE(m.Resize(16, 3));
  EXPECT_FALSE(m.Full());
  EXPECT_EQ(Picture(m), (std::vector<std::string>{"#####...........", "#####...........", "................"}));
}

TEST(MaskTest, AssignMakesAnIndependentCopy) {
  TOXMask a;
  ASSERT_TRUE(a.AllocateBits(5, 4, 8));
  a.SetPixel(2, 3, 99);
  TOXMask b;
  ASSERT_TRUE(b.AllocateBits(1, 1, 1));
  b.Assign(a);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 4);
  EXPECT_EQ(b.BitsPerPixel(), 8);
  EXPECT_EQ(b.GetPixel(2, 3), 99);
  EXPECT_EQ(BoxOf(b), BoxOf(a));
  b.SetPixel(0, 0, 1);
  EXPECT_EQ(a.GetPixel(0, 0), 0);
  // Assigning a mask to itself must keep its contents.
  b.Assign(b);
  EXPECT_EQ(b.GetPixel(2, 3), 99);
}

}  // namespace
