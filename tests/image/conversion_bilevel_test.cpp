// Reduction to one bit: mean and maximum-entropy thresholds, the ordered
// dither and error diffusion.
#include <gtest/gtest.h>

#include <array>

#include "conversion_test_util.h"
#include "image/bilevel.h"
#include "image/bitmap.h"
#include "image/conversion.h"

namespace ox {
namespace {

// Counts true pixels of a 1-bit bitmap by reading each one, so a fully white 16 x 16 image gives
// 256.
int CountWhite(TOXBitmap& b) {
  int n = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) n += b.Pixels_ox1g(x, y) ? 1 : 0;
  return n;
}

TEST(Threshold, BlackLeftWhiteRightSplitsAtTheMean) {
  TOXBitmap src(16, 4, ox24RGB);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) src.SetPixels_ox24RGB(x, y, x < 8 ? TRGB{0, 0, 0} : TRGB{255, 255, 255});
  TOXBitmap dst(16, 4, ox1g);
  ThresholdToBilevel(src, dst, kThresholdMean);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(dst.Pixels_ox1g(x, y), x >= 8) << x << "," << y;
}

// In a uniform image every pixel equals the mean, and all 27 are expected white even for 0, so a
// pixel equal to the threshold goes white.
TEST(Threshold, UniformImageBecomesWhite) {
  for (uint8_t v : {0, 1, 128, 255}) {
    TOXBitmap src(9, 3, ox24RGB);
    test::FillRGB(src, TRGB{v, v, v});
    TOXBitmap dst(9, 3, ox1g);
    ThresholdToBilevel(src, dst, kThresholdMean);
    EXPECT_EQ(CountWhite(dst), 27) << int(v);
  }
}

// With a fixed threshold of 100, 99 turns black while 100 and 101 turn white, so the test is value
// >= threshold.
TEST(Threshold, FixedThresholdComparesGray8) {
  TOXBitmap src(3, 1, ox8g);
  src.SetPixels_ox8(0, 0, 99);
  src.SetPixels_ox8(1, 0, 100);
  src.SetPixels_ox8(2, 0, 101);
  TOXBitmap dst(3, 1, ox1g);
  ThresholdToBilevel(src, dst, 100);
  EXPECT_FALSE(dst.Pixels_ox1g(0, 0));
  EXPECT_TRUE(dst.Pixels_ox1g(1, 0));
  EXPECT_TRUE(dst.Pixels_ox1g(2, 0));
}

TEST(Threshold, MaxEntropyTiesKeepTheLowerThreshold) {
  // Two greys: every threshold in 51 .. 200 splits them the same way.
  std::array<int64_t, 256> h{};
  h[50] = 10;
  h[200] = 30;
  // Every threshold in 51..200 ties, and the lowest, 51, is expected; 50 stays black and 200 turns
  // white.
  EXPECT_EQ(MaxEntropyThreshold(h), 51);
  std::array<int64_t, 256> one{};
  one[77] = 5;
  // One occupied level gives that level as the threshold, and an empty histogram gives 128.
  EXPECT_EQ(MaxEntropyThreshold(one), 77);
  EXPECT_EQ(MaxEntropyThreshold(std::array<int64_t, 256>{}), 128);
}

TEST(Threshold, MaxEntropyOnAnImage) {
  TOXBitmap src(4, 1, ox8g);
  const uint8_t v[] = {50, 50, 200, 200};
  for (int x = 0; x < 4; ++x) src.SetPixels_ox8(x, 0, v[x]);
  TOXBitmap dst(4, 1, ox1g);
  ThresholdToBilevel(src, dst, kThresholdMaxEntropy);
  EXPECT_FALSE(dst.Pixels_ox1g(0, 0));
  EXPECT_FALSE(dst.Pixels_ox1g(1, 0));
  EXPECT_TRUE(dst.Pixels_ox1g(2, 0));
  EXPECT_TRUE(dst.Pixels_ox1g(3, 0));
}

// A destination of another width or of a format other than 1-bit is not written, so the prefilled
// 0 and 7 survive.
TEST(Threshold, MismatchedDestinationIsLeftAlone) {
  TOXBitmap src(4, 4, ox8g);
  src.Fill(255);
  TOXBitmap dst(5, 4, ox1g);
  dst.Fill(0);
  ThresholdToBilevel(src, dst, kThresholdMean);
  EXPECT_EQ(CountWhite(dst), 0);
  TOXBitmap wrongFormat(4, 4, ox8g);
  wrongFormat.Fill(7);
  ThresholdToBilevel(src, wrongFormat, kThresholdMean);
  EXPECT_EQ(wrongFormat.Pixels_ox8(0, 0), 7);
}

// Pairs a source format with the number of white cells expected in each 8 x 8 block.
struct OrderedCase {
  TOXPixelFormat format;
  int expectedWhitePerBlock;  // cells of the matrix below grey div 4
};

class Ordered : public ::testing::TestWithParam<OrderedCase> {};

// Uniform mid grey (128 in each format's scale) gives g = 32: exactly the
// 32 cells with B < 32 of each 8 x 8 block are white.
TEST_P(Ordered, UniformMidGreyWhitensTheCellsBelowG) {
  const OrderedCase c = GetParam();
  TOXBitmap src(16, 16, c.format);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      switch (c.format) {
        case ox8g:
          src.SetPixels_ox8(x, y, 128);
          break;
        case ox16g:
          // Sixteen-bit grey and 48-bit RGB carry the value 128 in their high byte.
          src.SetPixels_ox16g(x, y, 128 * 256);
          break;
        case ox32f:
          // Float input uses 128.5 / 255, which the test expects to give the same g = 32 as the
          // integer formats.
          src.SetPixels_ox32f(x, y, 128.5f / 255.0f);
          break;
        case ox48RGB:
          src.SetPixels_ox48RGB(x, y, TRGB48{128 * 256, 128 * 256, 128 * 256});
          break;
        default:
          src.SetPixels_ox24RGB(x, y, TRGB{128, 128, 128});
          break;
      }
    }
  TOXBitmap dst(16, 16, ox1g);
  OrderedToBilevel(src, dst);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(dst.Pixels_ox1g(x, y), kOrderedDitherMatrix[x % 8][y % 8] < 32) << x << "," << y;
  // The 16 x 16 image holds four blocks, so 4 x 32 = 128 white pixels.
  EXPECT_EQ(CountWhite(dst), 4 * c.expectedWhitePerBlock);
}

INSTANTIATE_TEST_SUITE_P(Sources, Ordered,
                         ::testing::Values(OrderedCase{ox8g, 32}, OrderedCase{ox16g, 32}, OrderedCase{ox32f, 32},
                                           OrderedCase{ox24RGB, 32}, OrderedCase{ox48RGB, 32}));

TEST(OrderedMatrix, HoldsEachLevelOnce) {
  std::array<int, 64> seen{};
  // seen is indexed by cell value, so a count of one in all 64 slots means the cells hold 0..63
  // once each.
  for (auto& row : kOrderedDitherMatrix)
    for (uint8_t v : row) ++seen[v];
  for (int n : seen) EXPECT_EQ(n, 1);
  EXPECT_EQ(kOrderedDitherMatrix[1][0], 48);  // first index selects the line
  EXPECT_EQ(kOrderedDitherMatrix[0][1], 32);
}

TEST(Ordered, NearWhiteRuleMakesLightPixelsWhite) {
  TOXBitmap src(8, 8, ox24RGB);
  test::FillRGB(src, TRGB{251, 251, 251});  // gray8 251 -> g = 62: two cells black
  TOXBitmap plain(8, 8, ox1g), nearWhite(8, 8, ox1g);
  // The third argument switches the near-white rule; only with it set do the two remaining cells
  // also turn white.
  OrderedToBilevel(src, plain, false);
  OrderedToBilevel(src, nearWhite, true);
  EXPECT_EQ(CountWhite(plain), 62);
  EXPECT_EQ(CountWhite(nearWhite), 64);
}

TEST(ErrorDiffusion, KeepsTheAverageLevel) {
  for (uint8_t v : {0, 64, 128, 192, 255}) {
    TOXBitmap src(32, 32, ox8g);
    src.Fill(v);
    TOXBitmap dst(32, 32, ox1g);
    ErrorDiffusionToBilevel(src, dst);
    const int white = CountWhite(dst);
    // Error diffusion keeps the grey level on average: v = 128 expects about 1024 x 128 / 255 =
    // 514 white pixels, within 24.
    EXPECT_NEAR(white, 1024 * v / 255, 24) << int(v);
  }
}

// The destination's default dither method picks the algorithm: threshold gives 256 white, ordered
// gives 128 (g = 32 over four blocks), and oxDithering diffuses to about 128.
TEST(ReductionByDitherMethod, DestinationMethodChoosesTheAlgorithm) {
  TOXBitmap src(16, 16, ox24RGB);
  test::FillRGB(src, TRGB{128, 128, 128});
  {
    TOXBitmap dst(16, 16, ox1g);  // default oxThreshold: uniform -> white
    CopyAndConvertFormat(dst, src);
    EXPECT_EQ(CountWhite(dst), 256);
  }
  {
    TOXBitmap dst(16, 16, ox1g);
    dst.SetDefaultDitherMethod(oxOrdered);
    CopyAndConvertFormat(dst, src);
    EXPECT_EQ(CountWhite(dst), 128);
  }
  {
    TOXBitmap dst(16, 16, ox1g);
    dst.SetDefaultDitherMethod(oxDithering);
    CopyAndConvertFormat(dst, src);
    EXPECT_NEAR(CountWhite(dst), 128, 8);
  }
}

// An in-place reduction uses the image's own dither method, and that method is still set after the
// conversion.
TEST(ReductionByDitherMethod, InPlaceUsesTheImagesOwnMethod) {
  TOXBitmap img(16, 16, ox8g);
  img.Fill(128);
  img.SetDefaultDitherMethod(oxOrdered);
  img.SetPixelFormat(ox1g);
  ASSERT_EQ(img.PixelFormat(), ox1g);
  EXPECT_EQ(CountWhite(img), 128);
  EXPECT_EQ(img.DefaultDitherMethod(), oxOrdered);
}

}  // namespace
}  // namespace ox
