// CheckFormat's target choice and the in-place conversion in memory, file
// and platform-bitmap storage.
#include <gtest/gtest.h>

#include <limits>

#include "conversion_test_util.h"
#include "image/bitmap.h"
#include "image/conversion.h"
#include "image/pixel_access.h"

namespace ox {
namespace {

// One row of the target table: the current format, the allowed set and the expected choice.
struct ChoiceCase {
  TOXPixelFormat current;
  TOXPixelFormatSet allowed;
  TOXPixelFormat expected;
};

class TargetChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TargetChoice, WalksThePreferenceRowThenDownFrom32RGB) {
  const ChoiceCase c = GetParam();
  // For example, ox24RGB with {ox8g, ox16g} gives ox16g, and with {ox8g, ox8p} gives ox8p. A
  // format already allowed is kept, an empty set returns the current format, and oxnull picks ox8g
  // from {ox8g, ox1g}.
  EXPECT_EQ(ChooseConversionTarget(c.current, c.allowed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TargetChoice,
    ::testing::Values(ChoiceCase{ox24RGB, {ox1g}, ox1g}, ChoiceCase{ox8g, {ox1g}, ox1g},
                      ChoiceCase{ox16g, {ox1g}, ox1g}, ChoiceCase{ox32f, {ox1g}, ox1g},
                      ChoiceCase{ox8p, {ox24RGB, ox8g}, ox24RGB}, ChoiceCase{ox24RGB, {ox8g, ox16g}, ox16g},
                      ChoiceCase{ox24RGB, {ox8g, ox8p}, ox8p}, ChoiceCase{ox1g, {ox24RGB, ox32f}, ox32f},
                      ChoiceCase{ox1g, {ox32RGB, ox8p}, ox32RGB}, ChoiceCase{oxCMYK, {ox8g, ox48RGB}, ox48RGB},
                      ChoiceCase{ox32RGB, {oxCIELab, ox8p}, oxCIELab}, ChoiceCase{ox16g, {ox16g}, ox16g},
                      ChoiceCase{ox24RGB, {}, ox24RGB}, ChoiceCase{oxnull, {ox8g, ox1g}, ox8g}));

TEST(CheckFormat, ConvertsColourToBilevel) {
  TOXBitmap img(8, 2, ox24RGB);
  test::FillRGB(img, TRGB{10, 200, 30});
  // With conversion off, CheckFormat only reports the mismatch by returning false and leaves
  // format and pixels as they were.
  EXPECT_FALSE(CheckFormat(img, TOXPixelFormatSet{ox1g}, false));
  EXPECT_EQ(img.PixelFormat(), ox24RGB);
  EXPECT_EQ(img.Pixels_ox24RGB(3, 1), (TRGB{10, 200, 30}));
  EXPECT_TRUE(CheckFormat(img, TOXPixelFormatSet{ox1g}, true));
  EXPECT_EQ(img.PixelFormat(), ox1g);
  EXPECT_EQ(img.Width(), 8);
  EXPECT_EQ(img.Height(), 2);
  // Every pixel equals the mean, so the threshold makes the whole image white.
  EXPECT_TRUE(img.Pixels_ox1g(7, 1));
}

TEST(CheckFormat, PaletteImageGoesTo24BitsFirst) {
  TOXBitmap img(2, 1, ox8p);
  img.SetPalette(0, TRGB{1, 2, 3});
  img.SetPalette(1, TRGB{4, 5, 6});
  img.SetPixels_ox8(0, 0, 1);
  img.SetPixels_ox8(1, 0, 0);
  EXPECT_TRUE(CheckFormat(img, TOXPixelFormatSet{ox24RGB, ox8g}, true));
  EXPECT_EQ(img.PixelFormat(), ox24RGB);
  // Each index is expanded through the palette: index 1 becomes {4, 5, 6}.
  EXPECT_EQ(img.Pixels_ox24RGB(0, 0), (TRGB{4, 5, 6}));
  EXPECT_EQ(img.Pixels_ox24RGB(1, 0), (TRGB{1, 2, 3}));
}

TEST(CheckFormat, EmptySetAllowsAnythingAndConvertsNothing) {
  TOXBitmap img(2, 2, oxCMYK);
  // An empty set accepts any format and returns true without converting.
  EXPECT_TRUE(CheckFormat(img, TOXPixelFormatSet{}, true));
  EXPECT_EQ(img.PixelFormat(), oxCMYK);
}

TEST(PixelFormatAssignment, KeepsAlphaChannelAndNotifiesOnce) {
  TOXBitmap img(4, 3, ox24RGB);
  test::FillRGB(img, TRGB{0, 0, 255});
  img.AlphaChannel()->SetPixels_ox8(2, 1, 77);
  int changes = 0;
  TOXPixelFormat seen = oxnull;
  // The callback reads PixelFormat, so it expects the new format to be set by the time it is
  // notified.
  img.SetOnChanged([&](TOXObject*) {
    ++changes;
    seen = img.PixelFormat();
  });
  img.SetPixelFormat(ox32RGB);
  EXPECT_EQ(img.PixelFormat(), ox32RGB);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen, ox32RGB);
  ASSERT_TRUE(img.HasAlphaChannel());
  EXPECT_EQ(img.Alpha(2, 1), 77);
  // At (0, 0), where alpha was never set, the fourth byte is 255, while the separate alpha channel
  // still holds 77 at (2, 1).
  EXPECT_EQ(img.Pixels_ox32RGB(0, 0), (TRGBA{0, 0, 255, 255}));
  img.SetPixelFormat(ox24RGB);
  EXPECT_EQ(img.Pixels_ox24RGB(3, 2), (TRGB{0, 0, 255}));
  EXPECT_EQ(img.Alpha(2, 1), 77);
}

TEST(PixelFormatAssignment, BilevelToLabGoesThrough24) {
  TOXBitmap img(9, 1, ox1g);
  img.Fill(0);
  img.SetPixels_ox1g(4, 0, true);
  img.SetPixelFormat(oxCIELab);
  ASSERT_EQ(img.PixelFormat(), oxCIELab);
  EXPECT_EQ(img.Pixels_oxCIELab(0, 0), (TCIELab{0, 0, 0}));
  EXPECT_GE(img.Pixels_oxCIELab(4, 0).l, 254);
  // White's L* of 100 is stored as trunc(100 x 2.55), a hair under 255.
  EXPECT_GE(Pixels(img, 4, 0).g, 254);
}

TEST(PixelFormatAssignment, GreyToPaletteIsTheIdentityRamp) {
  TOXBitmap img(256, 1, ox8g);
  for (int x = 0; x < 256; ++x) img.SetPixels_ox8(x, 0, uint8_t(255 - x));
  img.SetPixelFormat(ox8p);
  ASSERT_EQ(img.PixelFormat(), ox8p);
  for (int i = 0; i < 256; ++i) {
    // The palette becomes the grey ramp, so each index still reads as its old grey value.
    EXPECT_EQ(img.Palette(i), (TRGB{uint8_t(i), uint8_t(i), uint8_t(i)}));
    EXPECT_EQ(img.Pixels_ox8(i, 0), 255 - i);
  }
}

TEST(PixelFormatAssignment, GreyStretchAppliesOnceAndIsReset) {
  TOXBitmap img(4, 1, ox8g);
  const uint8_t v[] = {10, 50, 100, 200};
  for (int x = 0; x < 4; ++x) img.SetPixels_ox8(x, 0, v[x]);
  img.SetBlackValue(50.7);  // truncated to 50
  img.SetWhiteValue(150.2);  // truncated to 150
  img.SetPixelFormat(ox24RGB);
  EXPECT_EQ(img.Pixels_ox24RGB(0, 0).g, 0);    // clamped to black
  EXPECT_EQ(img.Pixels_ox24RGB(1, 0).g, 0);
  EXPECT_EQ(img.Pixels_ox24RGB(2, 0).g, 127);  // trunc(50 / 100 * 255)
  EXPECT_EQ(img.Pixels_ox24RGB(3, 0).g, 255);  // clamped to white
  // Both stretch values are back to 0 after the conversion, so a later conversion is not stretched
  // again.
  EXPECT_EQ(img.BlackValue(), 0);
  EXPECT_EQ(img.WhiteValue(), 0);
}

// 3.2 and 3.7 both truncate to 3, so the stretch is skipped and 40000 goes down by its high byte:
// 40000 / 256 = 156.25, giving 156.
TEST(PixelFormatAssignment, StretchRangeCollapsingOnTruncationIsIgnored) {
  TOXBitmap img(1, 1, ox16g);
  img.SetPixels_ox16g(0, 0, 40000);
  img.SetBlackValue(3.2);
  img.SetWhiteValue(3.7);
  img.SetPixelFormat(ox24RGB);
  EXPECT_EQ(img.Pixels_ox24RGB(0, 0), (TRGB{156, 156, 156}));
}

// NaN comes out as 0, and 0.5 becomes trunc(127.5) = 127.
TEST(PixelFormatAssignment, FloatOutsideItsRangeIsClamped) {
  TOXBitmap img(4, 1, ox32f);
  const float v[] = {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
  for (int x = 0; x < 4; ++x) img.SetPixels_ox32f(x, 0, v[x]);
  img.SetPixelFormat(ox8g);
  EXPECT_EQ(img.Pixels_ox8(0, 0), 0);
  EXPECT_EQ(img.Pixels_ox8(1, 0), 255);
  EXPECT_EQ(img.Pixels_ox8(2, 0), 0);
  EXPECT_EQ(img.Pixels_ox8(3, 0), 127);
}

TEST(PixelFormatAssignment, FileStorageConvertsEveryRow) {
  TOXBitmap img;
  // A minimum file size of 0 puts even this small image into file storage, where it must stay
  // after conversion.
  img.SetMinFileSize(0);
  ASSERT_TRUE(img.Allocate(7, 5, ox24RGB));
  ASSERT_EQ(img.Location(), oxFile);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) img.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x * 30), uint8_t(y * 50), 0});
  img.SetPixelFormat(ox8g);
  ASSERT_EQ(img.PixelFormat(), ox8g);
  EXPECT_EQ(img.Location(), oxFile);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(img.Pixels_ox8(x, y), (x * 30 * 8 + y * 50 * 71) / 100) << x << "," << y;
}

// The heights differ, so the destination keeps its black.
TEST(CopyAndConvertFormat, SizeMismatchDoesNothing) {
  TOXBitmap src(4, 4, ox8g);
  src.Fill(200);
  TOXBitmap dst(4, 5, ox24RGB);
  dst.Fill(0);
  CopyAndConvertFormat(dst, src);
  EXPECT_EQ(dst.Pixels_ox24RGB(0, 0), (TRGB{0, 0, 0}));
}

// The destination gains the source's alpha, with 255 where none was set, and the source's alpha is
// left unchanged.
TEST(CopyAndConvertFormat, CopiesTheSourceAlpha) {
  TOXBitmap src(3, 3, ox8g);
  src.Fill(9);
  src.AlphaChannel()->SetPixels_ox8(1, 1, 33);
  TOXBitmap dst(3, 3, ox24RGB);
  CopyAndConvertFormat(dst, src);
  ASSERT_TRUE(dst.HasAlphaChannel());
  EXPECT_EQ(dst.Alpha(1, 1), 33);
  EXPECT_EQ(dst.Alpha(0, 0), 255);
  EXPECT_EQ(src.Alpha(1, 1), 33);
}

// Platform-bitmap storage.
TOXBitmap* MakePlatform(TOXBitmap& img, TOXPixelFormat f, int32_t w, int32_t h) {
  EXPECT_TRUE(img.Allocate(w, h, f));
  img.SetLocation(oxTBitmap);
  EXPECT_EQ(img.Location(), oxTBitmap);
  return &img;
}

TEST(PlatformStorage, ColourToBilevelByThreshold) {
  TOXBitmap img;
  MakePlatform(img, ox24RGB, 10, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 10; ++x) img.SetPixels_ox24RGB(x, y, x < 5 ? TRGB{0, 0, 0} : TRGB{255, 255, 255});
  img.SetPixelFormat(ox1g);
  EXPECT_EQ(img.Location(), oxTBitmap);
  EXPECT_EQ(img.PixelFormat(), ox1g);
  // The platform bitmap's bit count follows the new format.
  EXPECT_EQ(img.VclBitmap()->BitCount(), 1);
  for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(img.Pixels_ox1g(x, 1), x >= 5);
}

TEST(PlatformStorage, OrderedReductionTreatsNearWhiteAsWhite) {
  TOXBitmap img;
  MakePlatform(img, ox24RGB, 8, 8);
  // These greys weigh to (2008 + 17892 + 5313) / 100 = 252, which the near-white rule makes fully
  // white.
  test::FillRGB(img, TRGB{251, 252, 253});
  img.SetDefaultDitherMethod(oxOrdered);
  img.SetPixelFormat(ox1g);
  ASSERT_EQ(img.PixelFormat(), ox1g);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_TRUE(img.Pixels_ox1g(x, y));
}

TEST(PlatformStorage, ColourToGreyGetsTheGreyTable) {
  TOXBitmap img;
  MakePlatform(img, ox24RGB, 3, 1);
  test::FillRGB(img, TRGB{100, 50, 200});
  img.SetPixelFormat(ox8g);
  EXPECT_EQ(img.PixelFormat(), ox8g);
  EXPECT_EQ(img.Location(), oxTBitmap);
  EXPECT_TRUE(img.VclBitmap()->IsGreyColorTable());
  // The expected grey is (4200 + 3550 + 800) / 100 = 85.
  EXPECT_EQ(img.Pixels_ox8(2, 0), (200 * 21 + 50 * 71 + 100 * 8) / 100);
}

TEST(PlatformStorage, BilevelToGreyGivesBlackAndWhite) {
  TOXBitmap img;
  MakePlatform(img, ox1g, 9, 1);
  img.Fill(0);
  img.SetPixels_ox1g(8, 0, true);
  img.SetPixelFormat(ox8g);
  ASSERT_EQ(img.PixelFormat(), ox8g);
  // Clear bits become 0 and set bits become 255.
  EXPECT_EQ(img.Pixels_ox8(0, 0), 0);
  EXPECT_EQ(img.Pixels_ox8(8, 0), 255);
  img.SetPixelFormat(ox24RGB);
  EXPECT_EQ(img.Pixels_ox24RGB(8, 0), (TRGB{255, 255, 255}));
}

TEST(PlatformStorage, FormatsThePlatformCannotHoldMoveToMemory) {
  // Exact values back need the formula path: green lies outside the ink gamut.
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetUseCMYKProfile(false);
  TOXBitmap img;
  MakePlatform(img, ox24RGB, 2, 2);
  test::FillRGB(img, TRGB{0, 255, 0});
  // The platform bitmap cannot hold CMYK, so the converted image leaves oxTBitmap storage. Reading
  // back through Pixels returns the original green.
  EXPECT_TRUE(CheckFormat(img, TOXPixelFormatSet{oxCMYK}, true));
  EXPECT_EQ(img.PixelFormat(), oxCMYK);
  EXPECT_NE(img.Location(), oxTBitmap);
  EXPECT_EQ(Pixels(img, 1, 1), (TRGB{0, 255, 0}));
}

}  // namespace
}  // namespace ox
