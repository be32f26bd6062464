// Bilevel images through the filtered path: the box-average reduction, the
// projections that keep thin lines, the fixed-point bilinear enlargement and
// the kernel filters on bit values.
#include <gtest/gtest.h>

#include <memory>

#include "image/bitmap.h"
#include "view/core/render.h"
#include "view/core/render_fixtures.h"
#include "view/core/resample_1bit.h"
#include "view/core/resample_source.h"

namespace ox {
namespace {

using namespace render_detail;
using test::Grey;
using test::MakeBuffer;

// A white page with a one-pixel black vertical line at column `col`.
std::unique_ptr<TOXBitmap> PageWithLine(int32_t w, int32_t h, int32_t col, bool blackOnWhite = true) {
  auto b = std::make_unique<TOXBitmap>(w, h, ox1g);
  b->Fill(blackOnWhite ? 1.0 : 0.0);
  for (int32_t y = 0; y < h; ++y) b->SetPixels_ox1g(col, y, !blackOnWhite);
  return b;
}

TEST(BoxAverage, WindowsFollowTheFormulas) {
  int32_t a, b;
  // Columns, f = 2: [trunc(2i - 1), trunc(1 + 2i)].
  BoxWindow(16, 8, 0, false, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  BoxWindow(16, 8, 3, false, a, b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  BoxWindow(16, 8, 7, false, a, b);
  EXPECT_EQ(a, 13);
  EXPECT_EQ(b, 15);
  // f = 2.5: columns use f / 2 = 1.25, rows trunc(f) / 2 = 1.
  BoxWindow(25, 10, 2, false, a, b);
  EXPECT_EQ(a, 3);  // trunc(5 - 1.25)
  EXPECT_EQ(b, 6);  // trunc(1.25 + 5)
  BoxWindow(25, 10, 2, true, a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 6);  // trunc(1 + 5)
  BoxWindow(25, 10, 3, true, a, b);
  EXPECT_EQ(a, 6);  // trunc(7.5 - 1.25)
  EXPECT_EQ(b, 8);  // trunc(1 + 7.5)
  BoxWindow(25, 10, 9, true, a, b);
  EXPECT_EQ(b, 23);  // trunc(1 + 22.5)
}

TEST(BoxAverage, CountsSetBitsOverTheWindowArea) {
  // A reference written out pixel by pixel on an irregular pattern.
  TBitImage src(37, 23, false);
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x) src.Set(x, y, ((x * 7 + y * 3 + x * y) % 5) < 2);
  const TImage8 out = BoxAverage1Bit(src, 11, 9);
  for (int32_t j = 0; j < 9; ++j)
    for (int32_t i = 0; i < 11; ++i) {
      int32_t c0, c1, r0, r1;
      BoxWindow(37, 11, i, false, c0, c1);
      BoxWindow(23, 9, j, true, r0, r1);
      int32_t set = 0, all = 0;
      for (int32_t y = r0; y <= r1; ++y)
        for (int32_t x = c0; x <= c1; ++x, ++all) set += src.Get(x, y) ? 1 : 0;
      ASSERT_EQ(out.Row(j)[i], 255 * set / all) << i << "," << j;
    }
}

TEST(BoxAverage, AllWhiteAndAllBlackStayPure) {
  for (bool white : {true, false}) {
    TBitImage src(100, 70, white);
    const TImage8 out = BoxAverage1Bit(src, 13, 9);
    for (uint8_t v : out.data) ASSERT_EQ(v, white ? 255 : 0);
  }
}

TEST(OneBitRender, HalfZoomWithFastLinearShowsTheLineAsGrey) {
  // Line at odd column 5; column windows at f = 2 are [2i - 1, 2i + 1], so
  // destination columns 2 and 3 each hold the black column once among three
  // columns (rows likewise three, all with the line): 255 * 6 / 9 = 170.
  auto page = PageWithLine(16, 8, 5);
  auto dst = MakeBuffer(8, 4);
  RenderToTOXBitmapEx(*page, *dst, 0, 0, 8, 4, 0, 0, 16, 8, true, true, 255, rfFastLinear);
  for (int32_t x = 0; x < 8; ++x) {
    const uint8_t want = (x == 2 || x == 3) ? 170 : 255;
    EXPECT_EQ(dst->Pixels_ox24RGB(x, 1), Grey(want)) << x;
  }
}

TEST(OneBitRender, ProjectBWKeepsAThinBlackLine) {
  for (int32_t col : {5, 6, 31, 63}) {
    auto page = PageWithLine(64, 40, col);
    auto dst = MakeBuffer(16, 10);
    RenderToTOXBitmapEx(*page, *dst, 0, 0, 16, 10, 0, 0, 64, 40, true, true, 255, rfProjectBW);
    int blackColumns = 0;
    for (int32_t x = 0; x < 16; ++x) {
      const bool black = dst->Pixels_ox24RGB(x, 5) == Grey(0);
      blackColumns += black;
      for (int32_t y = 0; y < 10; ++y) ASSERT_EQ(dst->Pixels_ox24RGB(x, y) == Grey(0), black);
    }
    EXPECT_GE(blackColumns, 1) << col;
    EXPECT_LE(blackColumns, 2) << col;
  }
}

TEST(OneBitRender, ProjectWBKeepsAThinWhiteLine) {
  auto page = PageWithLine(64, 40, 33, /*blackOnWhite=*/false);
  auto dst = MakeBuffer(16, 10);
  RenderToTOXBitmapEx(*page, *dst, 0, 0, 16, 10, 0, 0, 64, 40, true, true, 255, rfProjectWB);
  int white = 0;
  for (int32_t x = 0; x < 16; ++x) white += dst->Pixels_ox24RGB(x, 3) == Grey(255);
  EXPECT_GE(white, 1);
  EXPECT_LE(white, 2);
}

TEST(Projection, WindowsAndStartColours) {
  // 8 -> 4 columns: c[k] = 2k; window of k is [c[k-1], c[k]], k = 0 only 0.
  TBitImage src(8, 1, true);
  src.Set(3, 0, false);
  const TBitImage bw = Project1Bit(src, 4, 1, true);
  EXPECT_TRUE(bw.Get(0, 0));
  EXPECT_TRUE(bw.Get(1, 0));   // [0, 2]
  EXPECT_FALSE(bw.Get(2, 0));  // [2, 4] holds 3
  EXPECT_TRUE(bw.Get(3, 0));   // [4, 6]
  TBitImage none(8, 1, false);
  const TBitImage wb = Project1Bit(none, 4, 1, false);
  for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(wb.Get(k, 0));
}

TEST(Projection, ColourInputThresholds) {
  TImage8 rgb(4, 1, 3);
  const uint8_t px[4][3] = {{0, 0, 0}, {127, 127, 127}, {128, 128, 128}, {200, 50, 200}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) rgb.data[size_t(i * 3 + c)] = px[i][c];
  const TBitImage bw = ProjectColor(rgb, 4, 1, true);
  // Same size: window of k is [k - 1, k]. Pixels: black, black (127),
  // neither (128 is not above 128), neither (mixed channels).
  EXPECT_FALSE(bw.Get(0, 0));
  EXPECT_FALSE(bw.Get(1, 0));
  EXPECT_FALSE(bw.Get(2, 0));  // [1, 2] holds the black 127
  EXPECT_TRUE(bw.Get(3, 0));   // [2, 3]: no black
  const TBitImage wb = ProjectColor(rgb, 4, 1, false);
  for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(wb.Get(k, 0)) << k;  // nothing is white
}

TEST(OneBitBilinear, EnlargementInterpolatesBitValues) {
  TBitImage src(2, 1, false);
  src.Set(1, 0, true);
  const TImage8 out = Bilinear1Bit(src, 4, 1);
  // Positions 0, 0.5, 1, 1.5: 0, 127 (255 * 65536 >> 17), 255, 255.
  EXPECT_EQ(out.data[0], 0);
  EXPECT_EQ(out.data[1], 127);
  EXPECT_EQ(out.data[2], 255);
  EXPECT_EQ(out.data[3], 255);
}

TEST(OneBitResampler, ChoosesCopyBoxOrBilinear) {
  TBitImage src(6, 4, false);
  src.Set(0, 0, true);
  TOXBitmap same, reduced, mixed, proj, kernel;
  ASSERT_TRUE(Resample1Bit(src, 6, 4, rfBilinear, same, 1));
  EXPECT_EQ(same.PixelFormat(), ox24RGB);
  EXPECT_EQ(same.Pixels_ox24RGB(0, 0), Grey(255));
  EXPECT_EQ(same.Pixels_ox24RGB(1, 0), Grey(0));
  ASSERT_TRUE(Resample1Bit(src, 3, 2, rfFastLinear, reduced, 1));
  EXPECT_EQ(reduced.Width(), 3);
  ASSERT_TRUE(Resample1Bit(src, 3, 8, rfBicubic, mixed, 1));  // one axis enlarges: bilinear
  EXPECT_EQ(mixed.Height(), 8);
  ASSERT_TRUE(Resample1Bit(src, 3, 2, rfProjectWB, proj, 1));
  EXPECT_EQ(proj.PixelFormat(), ox1g);
  EXPECT_TRUE(proj.Pixels_ox1g(0, 0));
  ASSERT_TRUE(Resample1Bit(src, 12, 8, rfMitchell, kernel, 1));
  EXPECT_EQ(kernel.PixelFormat(), ox24RGB);
}

TEST(OneBitRender, SourceRectangleAtAnUnalignedColumn) {
  // The rectangle starts at column 3 (not on a byte): LoadBits shifts.
  auto page = PageWithLine(40, 4, 12);
  const TBitImage bits = LoadBits(TSourceRect{page.get(), 3, 1, 20, 2});
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(bits.Get(x, 0), x != 9) << x;
  // Read at the right edge: nothing past the row is touched.
  const TBitImage edge = LoadBits(TSourceRect{page.get(), 33, 0, 7, 4});
  for (int32_t x = 0; x < 7; ++x) EXPECT_TRUE(edge.Get(x, 3));
}

TEST(OneBitRender, KernelFilterOnAOneBitPageGivesGrey) {
  auto page = PageWithLine(40, 20, 20);
  auto dst = MakeBuffer(80, 40);
  RenderToTOXBitmapEx(*page, *dst, 0, 0, 80, 40, 0, 0, 40, 20, true, true, 255, rfTriangle);
  EXPECT_EQ(dst->Pixels_ox24RGB(0, 5), Grey(255));
  const TRGB mid = dst->Pixels_ox24RGB(40, 5);
  EXPECT_LT(mid.r, 255);
}

}  // namespace
}  // namespace ox
