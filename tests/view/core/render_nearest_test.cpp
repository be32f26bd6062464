// The nearest-pixel path: every source format at 1:1, 2x and 0.5x against a
// per-pixel reference, the block copy, row reuse, tables, clipping and the
// integer alpha blending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/bitmap.h"
#include "view/core/render.h"
#include "view/core/render_fixtures.h"

namespace ox {
namespace {

using test::Grey;
using test::MakeBuffer;
using test::MakePatterned;
using test::ReferenceColour;

// One scale case. The source rectangle is read and drawn into the destination rectangle, so the
// ratio of the two sizes sets the zoom.
struct ScaleCase {
  const char* name;
  int32_t sw, sh;  // source rectangle size
  int32_t dw, dh;  // destination rectangle size
};

class NearestFormats : public ::testing::TestWithParam<std::tuple<TOXPixelFormat, ScaleCase>> {};

TEST_P(NearestFormats, MatchesPerPixelReference) {
  const TOXPixelFormat f = std::get<0>(GetParam());
  const ScaleCase sc = std::get<1>(GetParam());
  // The 23 x 17 source fits a rectangle starting at (2, 1) at every size used: 2 + 20 = 22 columns
  // and 1 + 16 = 17 rows. The destination rectangle at (3, 4) fits in 60 x 50 the same way.
  auto src = MakePatterned(23, 17, f);
  auto dst = MakeBuffer(60, 50);
  const int32_t xs = 2, ys = 1, xd = 3, yd = 4;
  RenderToTOXBitmapEx(*src, *dst, xd, yd, sc.dw, sc.dh, xs, ys, sc.sw, sc.sh);
  // The reference maps a destination offset d to the source offset trunc(d * sw / dw), then adds
  // the source start. At "double", offset 5 reads source offset 2; at "half", offset 3 reads
  // offset 6.
  const double rx = double(sc.sw) / sc.dw, ry = double(sc.sh) / sc.dh;
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 60; ++x) {
      TRGB want{1, 2, 3};
      if (x >= xd && x < xd + sc.dw && y >= yd && y < yd + sc.dh)
        want = ReferenceColour(*src, int32_t((x - xd) * rx) + xs, int32_t((y - yd) * ry) + ys);
      ASSERT_EQ(dst->Pixels_ox24RGB(x, y), want) << "format " << int(f) << " at " << x << "," << y;
    }
}

const ScaleCase kScales[] = {
    {"same", 20, 15, 20, 15},
    {"double", 10, 8, 20, 16},
    {"half", 20, 16, 10, 8},
};

INSTANTIATE_TEST_SUITE_P(AllFormats, NearestFormats,
                         ::testing::Combine(::testing::Values(ox1g, ox8p, ox8g, ox16g, ox24RGB, ox32f, oxCMYK,
                                                              ox48RGB, oxCIELab, ox32RGB),
                                            ::testing::ValuesIn(kScales)),
                         [](const auto& info) {
                           // Each name joins the format's enum value and the scale name, since
                           // gtest accepts only letters, digits and underscores there.
                           return "f" + std::to_string(int(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST(RenderNearest, RowReuseGivesTheSameRowsAsRecomputing) {
  auto src = MakePatterned(9, 7, ox8p);
  auto a = MakeBuffer(40, 40);
  auto b = MakeBuffer(40, 40);
  // 9 x 7 to 36 x 35 repeats each source row on 5 destination rows. The two calls differ only in
  // the SolidBackground flag, and the output must be identical either way.
  RenderToTOXBitmapEx(*src, *a, 0, 0, 36, 35, 0, 0, 9, 7, true, /*SolidBackground=*/true);
  RenderToTOXBitmapEx(*src, *b, 0, 0, 36, 35, 0, 0, 9, 7, true, /*SolidBackground=*/false);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(a->Pixels_ox24RGB(x, y), b->Pixels_ox24RGB(x, y));
  // The last pixel maps to trunc(35 * 9 / 36) = 8 and trunc(34 * 7 / 35) = 6, the bottom-right
  // source pixel.
  EXPECT_EQ(a->Pixels_ox24RGB(35, 34), ReferenceColour(*src, 8, 6));
}

TEST(RenderNearest, OneBitAtHalfShowsEvenColumnsAndLosesAnOddLine) {
  auto src = std::make_unique<TOXBitmap>(16, 4, ox1g);
  src->Fill(1.0);
  for (int32_t y = 0; y < 4; ++y) src->SetPixels_ox1g(5, y, false);  // line at odd column 5
  auto dst = MakeBuffer(8, 2);
  // At half size, destination column x reads source column 2x. The black column 5 is never
  // sampled, so row 0 stays white.
  RenderToTOXBitmapEx(*src, *dst, 0, 0, 8, 2, 0, 0, 16, 4);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(dst->Pixels_ox24RGB(x, 0), Grey(255)) << x;
}

TEST(RenderNearest, OneBitIgnoresThePalette) {
  auto src = std::make_unique<TOXBitmap>(8, 1, ox1g);
  src->SetPalette(0, TRGB{10, 20, 30});
  src->SetPalette(1, TRGB{40, 50, 60});
  src->SetPixels_ox1g(0, 0, true);
  src->SetPixels_ox1g(1, 0, false);
  auto dst = MakeBuffer(2, 1);
  // A set bit is expected to show as white and a clear bit as black, whatever the palette holds.
  RenderToTOXBitmapEx(*src, *dst, 0, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(dst->Pixels_ox24RGB(0, 0), Grey(255));
  EXPECT_EQ(dst->Pixels_ox24RGB(1, 0), Grey(0));
}

TEST(RenderNearest, DestinationPartlyLeftAndAboveShiftsTheSource) {
  auto src = MakePatterned(20, 20, ox24RGB);
  auto dst = MakeBuffer(10, 10);
  // The 3 columns and 5 rows lying off the buffer are skipped together with the source pixels they
  // would show, so the rest stays aligned at 1:1.
  RenderToTOXBitmapEx(*src, *dst, -3, -5, 20, 20, 0, 0, 20, 20);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(dst->Pixels_ox24RGB(x, y), src->Pixels_ox24RGB(x + 3, y + 5));
}

TEST(RenderNearest, DestinationPartlyLeftAtDoubleSizeShiftsByHalf) {
  auto src = MakePatterned(10, 10, ox8g);
  auto dst = MakeBuffer(10, 10);
  // 4 destination columns cut = 2 source columns.
  RenderToTOXBitmapEx(*src, *dst, -4, 0, 20, 20, 0, 0, 10, 10);
  for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(dst->Pixels_ox24RGB(x, 0), ReferenceColour(*src, 2 + x / 2, 0));
}

TEST(RenderNearest, RectanglesOutsideEverythingDrawNothingAndReadNothing) {
  auto src = MakePatterned(8, 8, ox24RGB);
  auto dst = MakeBuffer(10, 10);
  const TRGB bg{1, 2, 3};
  struct Case {
    int32_t xd, yd, dxd, dyd, xs, ys, dxs, dys;
  } cases[] = {
      {10, 0, 5, 5, 0, 0, 5, 5},          {0, 10, 5, 5, 0, 0, 5, 5},
      {0, 0, 0, 5, 0, 0, 5, 5},           {0, 0, 5, 5, 0, 0, 0, 5},
      {0, 0, -5, 5, 0, 0, 5, 5},          {-100, -100, 50, 50, 0, 0, 8, 8},
      {0, 0, 5, 5, 100, 100, 5, 5},       {0, 0, 5, 5, -100, -100, 5, 5},
      {0, 0, 1000000, 1000000, 0, 0, 8, 8}, {-2147483647, 0, 2147483647, 5, 0, 0, 8, 8},
  };
  // These runs make no assertions; each combination of rectangle and filter only has to return.
  // The last case starts at -2147483647 with width 2147483647, so its right edge lands exactly on
  // 0.
  for (const Case& c : cases) {
    for (TResampleFilter f : {rfNone, rfFastLinear, rfLanczos3}) {
      RenderToTOXBitmapEx(*src, *dst, c.xd, c.yd, c.dxd, c.dyd, c.xs, c.ys, c.dxs, c.dys, true, true, 255, f);
    }
  }
  // Sizes 0 and negative and starts beyond the buffer draw nothing.
  auto fresh = MakeBuffer(10, 10);
  // Starts past the right edge, zero width and negative width: the fresh buffer must keep its
  // fill.
  RenderToTOXBitmapEx(*src, *fresh, 10, 0, 5, 5, 0, 0, 5, 5);
  RenderToTOXBitmapEx(*src, *fresh, 0, 0, 0, 5, 0, 0, 5, 5);
  RenderToTOXBitmapEx(*src, *fresh, 0, 0, -5, 5, 0, 0, 5, 5);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(fresh->Pixels_ox24RGB(x, y), bg);
}

TEST(RenderNearest, UpdateRectangleLimitsTheDrawing) {
  auto src = MakePatterned(10, 10, ox24RGB);
  auto dst = MakeBuffer(10, 10);
  TOXRenderTable tx, ty;
  const TRect upd{2, 3, 4, 5};  // edges included
  // The tables passed in are empty, so the call fills them itself. The update rectangle limits
  // drawing to columns 2..4 and rows 3..5, edges included.
  RenderToTOXBitmap(*src, *dst, tx, ty, &upd, 0, 0, 10, 10, 0, 0, 10, 10, true, true, 255, rfNone, true, oxroNormal,
                    1.0);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x <= 4 && y >= 3 && y <= 5;
      ASSERT_EQ(dst->Pixels_ox24RGB(x, y), (inside ? src->Pixels_ox24RGB(x, y) : TRGB{1, 2, 3})) << x << "," << y;
    }
}

TEST(RenderNearest, CallerTablesMapAndBoundTheColumns) {
  auto src = MakePatterned(10, 10, ox8g);
  auto dst = MakeBuffer(12, 4);
  // Destination columns 1.. map to source columns 7, 7, 3, 0, 9, then two
  // trailing entries past the source rectangle's end (not drawn), then
  // columns the table does not cover (not drawn either).
  const int32_t xs[] = {7, 7, 3, 0, 9, 10, 12};
  const int32_t ys[] = {4, 4, 4, 4};
  TOXRenderTable tx, ty;
  tx.Data = xs;
  tx.Length = 7;
  ty.Data = ys;
  ty.Length = 4;
  // The destination starts at column 1 with width 11, but the 7-entry table covers only columns
  // 1..7. Its values 10 and 12 lie at or past the source width 10, so those columns are not drawn.
  RenderToTOXBitmap(*src, *dst, tx, ty, nullptr, 1, 0, 11, 4, 0, 0, 10, 10, true, true, 255, rfNone, false, oxroNormal,
                    1.0);
  const int32_t want[] = {7, 7, 3, 0, 9};
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(dst->Pixels_ox24RGB(0, y), (TRGB{1, 2, 3}));
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(dst->Pixels_ox24RGB(1 + k, y), ReferenceColour(*src, want[k], 4));
    for (int32_t x = 6; x < 12; ++x) EXPECT_EQ(dst->Pixels_ox24RGB(x, y), (TRGB{1, 2, 3})) << x;
  }
  EXPECT_EQ(tx.Data, xs);  // a caller's table is left alone
}

TEST(RenderNearest, ShortAndWildCallerTablesReadNothingOutside) {
  auto src = MakePatterned(5, 5, ox24RGB);
  auto dst = MakeBuffer(10, 10);
  const int32_t xs[] = {-50, 2, 4000000};
  const int32_t ys[] = {1};
  TOXRenderTable tx, ty;
  tx.Data = xs;
  tx.Length = 2;  // the third entry must never be read
  ty.Data = ys;
  ty.Length = 1;
  // With lengths 2 and 1, only destination columns 0..1 of row 0 are drawn; column 2 and row 1
  // keep the fill.
  RenderToTOXBitmap(*src, *dst, tx, ty, nullptr, 0, 0, 10, 10, 0, 0, 5, 5, true, true, 255, rfNone, false, oxroNormal,
                    1.0);
  EXPECT_EQ(dst->Pixels_ox24RGB(0, 0), src->Pixels_ox24RGB(0, 1));  // -50 clamped to 0
  EXPECT_EQ(dst->Pixels_ox24RGB(1, 0), src->Pixels_ox24RGB(2, 1));
  EXPECT_EQ(dst->Pixels_ox24RGB(2, 0), (TRGB{1, 2, 3}));
  EXPECT_EQ(dst->Pixels_ox24RGB(0, 1), (TRGB{1, 2, 3}));
}

TEST(RenderNearest, BuiltTablesAreHandedBackAndReused) {
  auto src = MakePatterned(10, 10, ox8g);
  auto a = MakeBuffer(25, 25);
  TOXRenderTable tx, ty;
  RenderToTOXBitmap(*src, *a, tx, ty, nullptr, 0, 0, 25, 25, 0, 0, 10, 10, true, true, 255, rfNone, false, oxroNormal,
                    1.0);
  // Empty tables are filled in by the call with one entry per destination column, for example
  // Data[24] = trunc(24 * 10 / 25) = 9.
  ASSERT_TRUE(tx.IsBuilt());
  ASSERT_EQ(tx.Length, 25);
  EXPECT_EQ(tx.Data[24], 9);
  EXPECT_EQ(tx.Data[3], 1);  // trunc(3 * 10 / 25)
  auto b = MakeBuffer(25, 25);
  // The second call gets the already built tables, with the flag after the filter set to true. It
  // must draw the same pixels and release the tables, leaving Data null.
  RenderToTOXBitmap(*src, *b, tx, ty, nullptr, 0, 0, 25, 25, 0, 0, 10, 10, true, true, 255, rfNone, true, oxroNormal,
                    1.0);
  EXPECT_FALSE(tx.IsBuilt());
  EXPECT_EQ(tx.Data, nullptr);
  for (int32_t y = 0; y < 25; ++y)
    for (int32_t x = 0; x < 25; ++x) ASSERT_EQ(a->Pixels_ox24RGB(x, y), b->Pixels_ox24RGB(x, y));
}

// ---------------------------------------------------------------- Blending

std::unique_ptr<TOXBitmap> WithAlpha(TOXBitmap& b, uint8_t a) {
  // Builds an alpha channel the size of b with every pixel equal to a. Only a = 255 marks it full;
  // tests override this with SetFull(false) to force per-pixel blending.
  auto alpha = std::make_unique<TOXBitmap>(b.Width(), b.Height(), ox8g);
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) alpha->SetPixels_ox8(x, y, a);
  alpha->SetFull(a == 255);
  return alpha;
}

TEST(RenderBlend, WhiteWithFullAlphaOverBlackIs254AndBlackOverWhiteIs0) {
  auto src = std::make_unique<TOXBitmap>(2, 1, ox24RGB);
  src->SetPixels_ox24RGB(0, 0, Grey(255));
  src->SetPixels_ox24RGB(1, 0, Grey(0));
  auto alpha = WithAlpha(*src, 255);
  alpha->SetPixels_ox8(1, 0, 255);
  alpha->SetFull(false);  // a partly transparent channel elsewhere
  src->ReplaceAlphaChannel(std::move(alpha));
  auto black = MakeBuffer(2, 1, Grey(0));
  // With w = 255, white over black gives 0 + floor(255 * 255 / 256) = 254. Black over white gives
  // 255 + floor(-255 * 255 / 256) = 255 - 255 = 0.
  RenderToTOXBitmapEx(*src, *black, 0, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(black->Pixels_ox24RGB(0, 0), Grey(254));
  auto white = MakeBuffer(2, 1, Grey(255));
  RenderToTOXBitmapEx(*src, *white, 0, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(white->Pixels_ox24RGB(1, 0), Grey(0));
}

// One blend input: the grey source and destination values, the alpha of the single pixel, the
// transparency T and opacity O passed to the call, and the expected grey result.
struct BlendCase {
  uint8_t src, dst, alpha;
  int32_t transparency;
  double opacity;
  uint8_t want;
};

class BlendValues : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendValues, IntegerBlend) {
  const BlendCase c = GetParam();
  auto src = std::make_unique<TOXBitmap>(1, 1, ox8g);
  src->SetPixels_ox8(0, 0, c.src);
  auto alpha = WithAlpha(*src, c.alpha);
  // Leaving the channel marked not full keeps even alpha 255 on the blending path.
  alpha->SetFull(false);
  src->ReplaceAlphaChannel(std::move(alpha));
  auto dst = MakeBuffer(1, 1, Grey(c.dst));
  // For {200, 100, 128}, w = 128 and 100 + floor(100 * 128 / 256) = 150. For {100, 200, 128}, 200
  // + floor(-50) = 150, so both directions meet at the same value.
  RenderToTOXBitmapEx(*src, *dst, 0, 0, 1, 1, 0, 0, 1, 1, true, true, c.transparency, rfNone, oxroNormal, c.opacity);
  EXPECT_EQ(dst->Pixels_ox24RGB(0, 0), Grey(c.want));
}

// want = dst + floor((src - dst) * w / 256), w = trunc(min(T, alpha) * O).
INSTANTIATE_TEST_SUITE_P(
    Table, BlendValues,
    ::testing::Values(BlendCase{255, 0, 255, 255, 1.0, 254}, BlendCase{0, 255, 255, 255, 1.0, 0},
                      BlendCase{200, 100, 128, 255, 1.0, 150}, BlendCase{100, 200, 128, 255, 1.0, 150},
                      BlendCase{101, 200, 128, 255, 1.0, 150},  // -99 * 128 / 256 = -49.5 -> -50
                      BlendCase{255, 0, 0, 255, 1.0, 0}, BlendCase{255, 0, 255, 128, 1.0, 127},
                      BlendCase{255, 0, 255, 255, 0.5, 126},  // w = trunc(127.5) = 127
                      BlendCase{255, 0, 100, 200, 0.5, 49},  // w = 50
                      BlendCase{10, 20, 255, 300, 2.0, 10}));  // out-of-range T and O clamped: w = 255

TEST(RenderBlend, ConstantTransparencyWithoutAlphaChannel) {
  auto src = std::make_unique<TOXBitmap>(3, 1, ox24RGB);
  for (int32_t x = 0; x < 3; ++x) src->SetPixels_ox24RGB(x, 0, Grey(255));
  auto dst = MakeBuffer(3, 1, Grey(0));
  // Without an alpha channel, the transparency alone sets w: 128 gives floor(255 * 128 / 256) =
  // 127 on every pixel.
  RenderToTOXBitmapEx(*src, *dst, 0, 0, 3, 1, 0, 0, 3, 1, true, true, 128);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dst->Pixels_ox24RGB(x, 0), Grey(127));
  auto dst2 = MakeBuffer(3, 1, Grey(0));
  RenderToTOXBitmapEx(*src, *dst2, 0, 0, 3, 1, 0, 0, 3, 1, true, true, 255, rfNone, oxroNormal, 0.25);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dst2->Pixels_ox24RGB(x, 0), Grey(62));  // w = trunc(63.75) = 63
}

TEST(RenderBlend, AlphaIgnoredWhenDisabledOrOfTheWrongSize) {
  auto src = std::make_unique<TOXBitmap>(2, 2, ox8g);
  src->Fill(200);
  auto alpha = std::make_unique<TOXBitmap>(1, 1, ox8g);  // wrong size
  alpha->SetPixels_ox8(0, 0, 0);
  alpha->SetFull(false);
  src->ReplaceAlphaChannel(std::move(alpha));
  auto dst = MakeBuffer(2, 2, Grey(0));
  // Drawn at 2x, destination (1, 1) reads source (0, 0), whose alpha is 0. Seeing the full 200
  // shows that the 1 x 1 channel is ignored.
  RenderToTOXBitmapEx(*src, *dst, 0, 0, 4, 4, 0, 0, 2, 2);
  EXPECT_EQ(dst->Pixels_ox24RGB(1, 1), Grey(200));
}

TEST(RenderBlend, BlendingFollowsTheAlphaOfEachMappedPixel) {
  auto src = std::make_unique<TOXBitmap>(2, 1, ox8g);
  src->Fill(255);
  auto alpha = WithAlpha(*src, 0);
  alpha->SetPixels_ox8(1, 0, 255);
  src->ReplaceAlphaChannel(std::move(alpha));
  auto dst = MakeBuffer(4, 2, Grey(0));
  // Doubling maps destination columns 0..1 to source column 0 with alpha 0, which leaves the
  // black. Columns 2..3 map to column 1 with alpha 255, which gives 254, on both rows.
  RenderToTOXBitmapEx(*src, *dst, 0, 0, 4, 2, 0, 0, 2, 1);
  for (int32_t y = 0; y < 2; ++y) {
    EXPECT_EQ(dst->Pixels_ox24RGB(0, y), Grey(0));
    EXPECT_EQ(dst->Pixels_ox24RGB(1, y), Grey(0));
    EXPECT_EQ(dst->Pixels_ox24RGB(2, y), Grey(254));
    EXPECT_EQ(dst->Pixels_ox24RGB(3, y), Grey(254));
  }
}

TEST(RenderNearest, DestinationNotOx24RGBIsLeftAlone) {
  auto src = MakePatterned(4, 4, ox24RGB);
  TOXBitmap dst(4, 4, ox8g);
  dst.Fill(7);
  // Only ox24RGB destinations are drawn into, so the ox8g bitmap keeps its fill of 7.
  RenderToTOXBitmapEx(*src, dst, 0, 0, 4, 4, 0, 0, 4, 4);
  EXPECT_EQ(dst.Pixels_ox8(2, 2), 7);
}

TEST(RenderNearest, DrawingABitmapIntoItself) {
  auto b = MakePatterned(8, 8, ox24RGB);
  TOXBitmap copy(*b);
  // The whole 8 x 8 bitmap is halved into its own bottom-right quarter, which it also reads from.
  // The result must equal sampling the unchanged copy at (2x, 2y).
  RenderToTOXBitmapEx(*b, *b, 4, 4, 4, 4, 0, 0, 8, 8);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) ASSERT_EQ(b->Pixels_ox24RGB(4 + x, 4 + y), copy.Pixels_ox24RGB(2 * x, 2 * y));
}

}  // namespace
}  // namespace ox
