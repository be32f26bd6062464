#include "image/dib_bitmap.h"

#include <gtest/gtest.h>

#include "image/exceptions.h"
#include "image/memory_block.h"

namespace ox {
namespace {

TEST(DibBitmap, OnlyOneAndTwentyFourBits) {
  struct Case {
    TOXPixelFormat f;
    bool ok;
    int64_t rowLen;
  } cases[] = {{ox1g, true, 4}, {ox24RGB, true, 16}, {ox8g, false, 0}, {ox32RGB, false, 0}, {ox48RGB, false, 0}};
  for (const Case& c : cases) {
    TOXDibbitmap dib;
    EXPECT_EQ(dib.Allocate(5, 3, c.f), c.ok) << int(c.f);
    EXPECT_EQ(dib.RowLen(), c.rowLen);
    EXPECT_EQ(dib.PixelFormat(), c.ok ? c.f : oxnull);
  }
}

TEST(DibBitmap, RowsAreBottomUpAndSizeIsFixed) {
  TOXDibbitmap dib;
  ASSERT_TRUE(dib.Allocate(4, 3, ox24RGB));
  EXPECT_EQ(dib.ScanLine(0), dib.ScanLine(2) + 2 * dib.RowLen());
  try {
    dib.SetWidth(5);
    FAIL() << "resizing must raise";
  } catch (const EOXException& e) {
    EXPECT_STREQ(e.what(), "Cannot resize TOXDibBitmap");
  }
  EXPECT_THROW(dib.SetHeight(1), EOXException);
}

TEST(DibBitmap, AssignFromABitmapCopiesThePixels) {
  TOXBitmap src(9, 2, ox1g);
  src.Fill(0);
  src.SetPixels_ox1g(8, 1, true);
  TOXDibbitmap dib;
  dib.Assign(src);
  EXPECT_EQ(dib.Width(), 9);
  EXPECT_EQ(dib.ScanLine(1)[1] & 0x80, 0x80);
  EXPECT_EQ(dib.ScanLine(1)[0], 0x00);
  TOXBitmap back;
  back.Assign(dib);
  EXPECT_TRUE(back.Pixels_ox1g(8, 1));
  EXPECT_FALSE(back.Pixels_ox1g(7, 1));
}

TEST(WorkBitmap, TypedAccessorsShareTheRows) {
  TOXWorkBitmap w(3, 2, 64);
  EXPECT_EQ(w.RowLen(), 24);
  *w.PDouble(1, 2) = 2.5;
  EXPECT_DOUBLE_EQ(*w.PDouble(1, 2), 2.5);
  EXPECT_EQ(w.PByte(1, 16), reinterpret_cast<uint8_t*>(w.PDouble(1, 2)));
  EXPECT_EQ(w.ScanLine(0), w.ScanLine(1) + w.RowLen()) << "bottom-up";
}

TEST(WorkBitmap, FallsBackToFragmentsThenRaises) {
  SetMemoryBlockLimitForTesting(300);  // 100 rows of 12 bytes: 1200 refused, 4 x 300 granted
  TOXWorkBitmap w(3, 100, 32);
  EXPECT_EQ(w.FragmentsCount(), 4);
  for (int r = 0; r < 100; ++r) *w.PInteger(r, 2) = r;
  for (int r = 0; r < 100; ++r) EXPECT_EQ(*w.PInteger(r, 2), r);
  SetMemoryBlockLimitForTesting(8);
  EXPECT_THROW(TOXWorkBitmap(3, 100, 32), std::bad_alloc);
  SetMemoryBlockLimitForTesting(-1);
}

}  // namespace
}  // namespace ox
