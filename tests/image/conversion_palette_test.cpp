// Colour reduction to a palette: grey ramp, few colours, NeuQuant and the
// box splitter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "conversion_test_util.h"
#include "image/bitmap.h"
#include "image/color_reduction.h"
#include "image/conversion.h"

namespace ox {
namespace {

int Distance(TRGB a, TRGB b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A smooth colour field with many distinct colours.
void FillGradient(TOXBitmap& img) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      img.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x * 4), uint8_t(y * 4), uint8_t((x + y) * 2)});
}

double MeanError(TOXBitmap& src, TOXBitmap& dst) {
  double sum = 0;
  for (int32_t y = 0; y < src.Height(); ++y)
    for (int32_t x = 0; x < src.Width(); ++x)
      sum += Distance(src.Pixels_ox24RGB(x, y), dst.Palette(dst.Pixels_ox8(x, y)));
  return sum / (double(src.Width()) * src.Height());
}

TEST(ColorReduction, GreyImageGetsTheRamp) {
  TOXBitmap src(256, 1, ox24RGB);
  for (int x = 0; x < 256; ++x) src.SetPixels_ox24RGB(x, 0, TRGB{uint8_t(x), uint8_t(x), uint8_t(x)});
  TOXBitmap dst(256, 1, ox8p);
  dst.SetPaletteUsed(4);
  ReduceColorsToPalette(src, dst);
  const uint8_t ramp[4] = {0, 64, 128, 192};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.Palette(i), (TRGB{ramp[i], ramp[i], ramp[i]}));
  EXPECT_EQ(dst.Pixels_ox8(0, 0), 0);
  EXPECT_EQ(dst.Pixels_ox8(31, 0), 0);
  EXPECT_EQ(dst.Pixels_ox8(33, 0), 1);
  EXPECT_EQ(dst.Pixels_ox8(255, 0), 3);
}

TEST(ColorReduction, FewColoursKeepTheirOrderOfFirstAppearance) {
  TOXBitmap src(3, 2, ox24RGB);
  const TRGB c[6] = {{9, 9, 1}, {0, 0, 255}, {9, 9, 1}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
  for (int i = 0; i < 6; ++i) src.SetPixels_ox24RGB(i % 3, i / 3, c[i]);
  TOXBitmap dst(3, 2, ox8p);
  dst.SetPaletteUsed(4);
  ReduceColorsToPalette(src, dst);
  EXPECT_EQ(dst.Palette(0), c[0]);
  EXPECT_EQ(dst.Palette(1), c[1]);
  EXPECT_EQ(dst.Palette(2), c[3]);
  EXPECT_EQ(dst.Palette(3), c[5]);
  const uint8_t idx[6] = {0, 1, 0, 2, 1, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dst.Pixels_ox8(i % 3, i / 3), idx[i]);
}

struct QuantizerCase {
  int32_t colors;
  int32_t algorithm;
  double maxMeanError;
};

class Quantizers : public ::testing::TestWithParam<QuantizerCase> {
 protected:
  test::ConversionSettingsGuard guard_;
};

TEST_P(Quantizers, MapEveryPixelToANearbyColourOfThePalette) {
  const QuantizerCase c = GetParam();
  OXGlobalSettings().SetColorReductionAlgorithm(c.algorithm);
  TOXBitmap src(64, 64, ox24RGB);
  FillGradient(src);
  TOXBitmap dst(64, 64, ox8p);
  dst.SetPaletteUsed(c.colors);
  ReduceColorsToPalette(src, dst);
  std::set<int> used;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const int i = dst.Pixels_ox8(x, y);
      EXPECT_LT(i, c.colors);
      used.insert(i);
    }
  EXPECT_GT(int(used.size()), c.colors / 2);
  EXPECT_LT(MeanError(src, dst), c.maxMeanError);
}

INSTANTIATE_TEST_SUITE_P(Table, Quantizers,
                         // Bounds about 1.3 x what the quantizers reach on this field (a
                         // wrong mapping lands far above them).
                         ::testing::Values(QuantizerCase{256, -1, 22.0},  // NeuQuant
                                           QuantizerCase{128, -1, 25.0},  // NeuQuant
                                           QuantizerCase{64, -1, 28.0},   // box splitter
                                           QuantizerCase{16, -1, 55.0},   // box splitter
                                           QuantizerCase{200, 1, 14.0},   // forced box splitter
                                           QuantizerCase{64, 0, 24.0}));  // forced NeuQuant

TEST(ColorReduction, PaletteUsedOutsideItsRangeIsLimited) {
  TOXBitmap src(8, 8, ox24RGB);
  FillGradient(src);
  TOXBitmap dst(8, 8, ox8p);
  dst.SetPaletteUsed(0);
  ReduceColorsToPalette(src, dst);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(dst.Pixels_ox8(x, y), 0);
}

TEST(ColorReduction, InPlaceConversionUsesPaletteUsed) {
  TOXBitmap img(32, 32, ox48RGB);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      img.SetPixels_ox48RGB(x, y, TRGB48{uint16_t(x * 2000), uint16_t(y * 2000), 30000});
  img.SetPaletteUsed(8);
  img.SetPixelFormat(ox8p);
  ASSERT_EQ(img.PixelFormat(), ox8p);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) EXPECT_LT(img.Pixels_ox8(x, y), 8);
}

struct SampleCase {
  int64_t pixels;
  int32_t quality;
  int32_t factor;
};
class SampleFactor : public ::testing::TestWithParam<SampleCase> {};
TEST_P(SampleFactor, FollowsPixelCountOrQuality) {
  const SampleCase c = GetParam();
  EXPECT_EQ(NeuQuantSampleFactor(c.pixels, c.quality), c.factor);
}
INSTANTIATE_TEST_SUITE_P(Table, SampleFactor,
                         ::testing::Values(SampleCase{1999, -1, 1}, SampleCase{2000, -1, 2},
                                           SampleCase{160000, -1, 16},  // (2080000-26000)/148000+2 = 15.9
                                           SampleCase{100000000, -1, 30}, SampleCase{10, 100, 1},
                                           SampleCase{10, 0, 30}, SampleCase{10, 50, 15}, SampleCase{10, 90, 3}));

}  // namespace
}  // namespace ox
