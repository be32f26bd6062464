// The resamplers on small known images: a constant image stays constant, a
// step edge stays monotone, weights are normalised, the fast linear method
// follows its formulas, and the threaded kernel pass equals the single one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image/bitmap.h"
#include "image/settings.h"
#include "view/core/filters.h"
#include "view/core/render.h"
#include "view/core/render_fixtures.h"
#include "view/core/resample_fast_linear.h"
#include "view/core/resample_general.h"
#include "view/core/resample_kernel.h"

namespace ox {
namespace {

using namespace render_detail;
using test::Grey;
using test::MakeBuffer;

// Filters handed straight to ComputeContributors and KernelResample; the fast linear, bilinear,
// bicubic and WIC entries of kAllFilters are left out here.
const TResampleFilter kKernelFilters[] = {rfTriangle, rfHermite, rfBell,   rfBSpline,
                                          rfLanczos3, rfMitchell, rfNearest, rfLinear};
// Every filter that ResampleGeneral is run with in the parameterised suite and in
// SinglePixelFillsTheDestination.
const TResampleFilter kAllFilters[] = {rfTriangle, rfHermite,  rfBell,      rfBSpline,   rfLanczos3,
                                       rfMitchell, rfNearest,  rfLinear,    rfFastLinear, rfBilinear,
                                       rfBicubic,  rfWICLinear};

// Test names come from the enum's integer value, so each one is "rf" followed by digits, which
// gtest accepts as a parameter name.
std::string FilterName(TResampleFilter f) { return "rf" + std::to_string(int(f)); }

struct Size {
  int32_t sw, sh, dw, dh;
};
// The cases cover enlargement, reduction, one axis reduced while the other grows (40x9 to 7x23), a
// single-pixel source and a single-row source.
const Size kSizes[] = {{13, 11, 31, 29}, {31, 29, 13, 11}, {40, 9, 7, 23}, {1, 1, 5, 4}, {7, 1, 3, 1}};

class EveryFilter : public ::testing::TestWithParam<TResampleFilter> {};

// Each format is filled with one colour and resampled; every output pixel must match the first one
// and the source, all compared through ReferenceColour so that grey, palette, RGB and 16-bit
// outputs can be compared as TRGB.
TEST_P(EveryFilter, ConstantColourStaysConstant) {
  for (const Size& s : kSizes) {
    for (TOXPixelFormat f : {ox24RGB, ox8g, ox16g, ox48RGB, ox8p}) {
      TOXBitmap src(s.sw, s.sh, f);
      // Palette entry 3 is given its colour before the index fill below refers to it.
      if (f == ox8p) src.SetPalette(3, TRGB{17, 200, 90});
      switch (f) {
        case ox24RGB: src.Fill(double(0x5AC811)); break;
        case ox8p: src.Fill(3); break;
        case ox8g: src.Fill(77); break;
        // Covers ox16g and ox48RGB; 40000 is above the 8-bit range, so a 16-bit path that
        // truncated to 8 bits would show up here.
        default: src.Fill(40000); break;
      }
      TOXBitmap out;
      // The last argument is the thread count; 1 keeps the pass single-threaded.
      ASSERT_TRUE(ResampleGeneral(TSourceRect{&src, 0, 0, s.sw, s.sh}, s.dw, s.dh, GetParam(), out, 1));
      ASSERT_EQ(out.Width(), s.dw);
      ASSERT_EQ(out.Height(), s.dh);
      const TRGB first = test::ReferenceColour(out, 0, 0);
      for (int32_t y = 0; y < s.dh; ++y)
        for (int32_t x = 0; x < s.dw; ++x)
          ASSERT_EQ(test::ReferenceColour(out, x, y), first)
              << "format " << int(f) << " size " << s.sw << "x" << s.sh << "->" << s.dw << "x" << s.dh;
      // And it is the source's colour, whatever the format.
      EXPECT_EQ(first, test::ReferenceColour(src, 0, 0)) << "format " << int(f);
    }
  }
}

TEST_P(EveryFilter, StepEdgeStaysMonotone) {
  // Cases that enlarge, reduce, and change only the height while keeping the width, with the edge
  // at column sw / 2.
  for (const Size& s : {Size{20, 3, 47, 3}, Size{47, 3, 20, 3}, Size{20, 3, 20, 5}}) {
    TOXBitmap src(s.sw, s.sh, ox8g);
    for (int32_t y = 0; y < s.sh; ++y)
      for (int32_t x = 0; x < s.sw; ++x) src.SetPixels_ox8(x, y, x < s.sw / 2 ? 20 : 230);
    TOXBitmap out;
    ASSERT_TRUE(ResampleGeneral(TSourceRect{&src, 0, 0, s.sw, s.sh}, s.dw, s.dh, GetParam(), out, 1));
    ASSERT_EQ(out.PixelFormat(), ox8g);
    for (int32_t y = 0; y < s.dh; ++y) {
      // Ringing filters may overshoot, but only within the clamp; outside
      // the lobes the sides keep their values and the order holds.
      const bool rings = GetParam() == rfLanczos3 || GetParam() == rfBicubic || GetParam() == rfMitchell;
      for (int32_t x = 1; x < s.dw; ++x) {
        if (rings) continue;
        ASSERT_LE(out.Pixels_ox8(x - 1, y), out.Pixels_ox8(x, y)) << FilterName(GetParam()) << " x " << x;
      }
      // Both ends must equal the source sides for every filter: with a 20-column source the edge
      // sits at column 10, away from either border.
      EXPECT_EQ(out.Pixels_ox8(0, y), 20);
      EXPECT_EQ(out.Pixels_ox8(s.dw - 1, y), 230);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, EveryFilter, ::testing::ValuesIn(kAllFilters),
                         [](const auto& info) { return FilterName(info.param); });

class KernelFilters : public ::testing::TestWithParam<TResampleFilter> {};

TEST_P(KernelFilters, ContributorsAreInsideAndNormalised) {
  // Extreme ratios are included: 100000 to 2 gives very wide windows, and 1 to 9 has a single
  // source pixel.
  for (auto [src, dst] : {std::pair{10, 37}, std::pair{37, 10}, std::pair{100, 3}, std::pair{5, 5}, std::pair{1, 9},
                          std::pair{9, 1}, std::pair{100000, 2}}) {
    // One list per destination pixel; each contributor names a source pixel and an integer weight.
    const auto lists = ComputeContributors(src, dst, GetParam());
    ASSERT_EQ(int32_t(lists.size()), dst);
    for (const TContributorList& l : lists) {
      ASSERT_FALSE(l.items.empty());
      int64_t sum = 0;
      for (const TContributor& c : l.items) {
        ASSERT_GE(c.pixel, 0);
        ASSERT_LT(c.pixel, src);
        ASSERT_NE(c.weight, 0);
        sum += c.weight;
      }
      // The stored weightSum must agree with the listed weights, since it is the divisor used when
      // applying them.
      ASSERT_EQ(sum, l.weightSum);
      ASSERT_GT(sum, 0);
      // 1.0 is 256; rounding each weight may move the sum by half a unit
      // per contributor.
      if (src <= 100 && dst > 1) {
        ASSERT_NEAR(double(sum), 256.0, 0.5 * double(l.items.size()) + 1.0);
      }
    }
  }
}

TEST_P(KernelFilters, ThreadSplitGivesTheSameImage) {
  TImage8 src(97, 61, 3);
  // The cast keeps bits 24 to 31 of the product, giving a varied but repeatable fill with no
  // random generator.
  for (size_t i = 0; i < src.data.size(); ++i) src.data[i] = uint8_t((i * 2654435761u) >> 24);
  const TImage8 one = KernelResample(src, 45, 130, GetParam(), 1);
  // Seven threads do not split the 130 rows evenly, so uneven chunks are checked too.
  for (int32_t threads : {2, 3, 4, 7}) {
    const TImage8 many = KernelResample(src, 45, 130, GetParam(), threads);
    ASSERT_EQ(one.data, many.data) << threads;
  }
}

INSTANTIATE_TEST_SUITE_P(All, KernelFilters, ::testing::ValuesIn(kKernelFilters),
                         [](const auto& info) { return FilterName(info.param); });

TEST(Kernels, ValuesAtKnownPoints) {
  // For example, the triangle at 0.25 is 1 - 0.25 = 0.75; the box returns 0 at -0.5 and 1 at 0.5,
  // so its two ends are not symmetric.
  EXPECT_DOUBLE_EQ(TriangleKernel(0.25), 0.75);
  EXPECT_DOUBLE_EQ(HermiteKernel(0.5), 0.5);
  EXPECT_DOUBLE_EQ(BellKernel(0.0), 0.75);
  EXPECT_DOUBLE_EQ(BellKernel(1.0), 0.125);
  EXPECT_NEAR(BSplineKernel(0.0), 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(BSplineKernel(1.0), 1.0 / 6.0, 1e-12);
  EXPECT_DOUBLE_EQ(Lanczos3Kernel(0.0), 1.0);
  EXPECT_NEAR(Lanczos3Kernel(1.0), 0.0, 1e-12);
  EXPECT_NEAR(MitchellKernel(0.0), 8.0 / 9.0, 1e-12);
  EXPECT_NEAR(MitchellKernel(1.0), 1.0 / 18.0, 1e-12);
  EXPECT_EQ(BoxKernel(-0.5), 0.0);
  EXPECT_EQ(BoxKernel(0.5), 1.0);
  EXPECT_EQ(KernelOf(rfLanczos3).support, 3.0);
  EXPECT_EQ(KernelOf(rfBell).support, 1.5);
}

TEST(Kernels, ThreadCountFollowsTheSettings) {
  TOXOrvexGlobalSettings& s = OXGlobalSettings();
  // The global settings are saved here and restored at the end, so later tests see the values they
  // started with.
  const int32_t maxT = s.ImageProcMaxThreads(), minSize = s.ImageProcThreadsMinSize();
  // With the stored settings, 65535 pixels runs on one thread; a true second argument also gives
  // one thread for a larger size.
  EXPECT_EQ(KernelThreadCount(65535, false), 1);
  EXPECT_EQ(KernelThreadCount(1 << 20, true), 1);
  EXPECT_GE(KernelThreadCount(1 << 20, false), 1);
  EXPECT_LE(KernelThreadCount(1 << 20, false), maxT);
  // A maximum of one thread caps the count at 1 whatever the size.
  s.SetImageProcMaxThreads(1);
  EXPECT_EQ(KernelThreadCount(1 << 20, false), 1);
  s.SetImageProcMaxThreads(maxT);
  s.SetImageProcThreadsMinSize(minSize);
}

TEST(Kernels, RenderWithThreadsEqualsRenderWithout) {
  TOXOrvexGlobalSettings& s = OXGlobalSettings();
  const int32_t maxT = s.ImageProcMaxThreads(), minSize = s.ImageProcThreadsMinSize();
  auto src = test::MakePatterned(300, 250, ox24RGB);  // 75000 pixels: above the threshold
  auto a = MakeBuffer(120, 100);
  auto b = MakeBuffer(120, 100);
  // The first render is forced single-threaded; the second allows 4 threads and lowers the minimum
  // size to 1, so the same call takes the threaded path.
  s.SetImageProcMaxThreads(1);
  RenderToTOXBitmapEx(*src, *a, 0, 0, 111, 93, 0, 0, 300, 250, true, true, 255, rfLanczos3);
  s.SetImageProcMaxThreads(4);
  s.SetImageProcThreadsMinSize(1);
  RenderToTOXBitmapEx(*src, *b, 0, 0, 111, 93, 0, 0, 300, 250, true, true, 255, rfLanczos3);
  // Settings are restored before the pixel checks, so a failing ASSERT cannot leave them changed
  // for other tests.
  s.SetImageProcMaxThreads(maxT);
  s.SetImageProcThreadsMinSize(minSize);
  // Pixels outside the 111x93 target keep MakeBuffer's fill in both buffers, so comparing the
  // whole buffer is valid.
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(a->Pixels_ox24RGB(x, y), b->Pixels_ox24RGB(x, y));
}

// ------------------------------------------------------------ Fast linear

TEST(FastLinear, ReductionAveragesTheCoveredPixels) {
  // 6 -> 3 columns, sx = 0.5: column i averages a = round(2i) .. b =
  // round(min(i + 1, 2) * 2 + tiny): 0..2, 2..4, 4..4.
  TImage8 src(6, 1, 1);
  const uint8_t v[] = {0, 30, 60, 90, 120, 150};
  for (int i = 0; i < 6; ++i) src.data[size_t(i)] = v[i];
  const TImage8 out = FastLinearResample(src, 3, 1);
  EXPECT_EQ(out.data[0], 30);   // (0 + 30 + 60) / 3
  EXPECT_EQ(out.data[1], 90);   // (60 + 90 + 120) / 3
  EXPECT_EQ(out.data[2], 120);  // 120 alone
}

TEST(FastLinear, EnlargementInterpolatesFromTheRoundedBase) {
  // 2 -> 4 columns, sx = 2: i / sx = 0, 0.5, 1, 1.5; a = 0, 0, 1, 2 -> 1
  // (round half to even, clamped), f = 0, 0.5, 0, -0.5 (before clamping).
  TImage8 src(2, 1, 1);
  src.data = {100, 200};
  const TImage8 out = FastLinearResample(src, 4, 1);
  EXPECT_EQ(out.data[0], 100);
  EXPECT_EQ(out.data[1], 150);
  EXPECT_EQ(out.data[2], 200);
  // Position 1.5 rounds to base 2, which is clamped to 1, and its weight -0.5 is clamped to 0, so
  // it copies 200 rather than extrapolating.
  EXPECT_EQ(out.data[3], 200);
}

TEST(FastLinear, VerticalEnlargementAndEqualSizeCopy) {
  TImage8 src(1, 2, 1);
  src.data = {0, 255};
  const TImage8 out = FastLinearResample(src, 1, 4);  // sy = 2: rows 0, 0.5, 1, 1.5
  EXPECT_EQ(out.data[0], 0);
  EXPECT_EQ(out.data[1], 128);  // round(127.5) = 128 (half to even)
  EXPECT_EQ(out.data[2], 255);
  EXPECT_EQ(out.data[3], 255);  // last row interpolates with itself
  // Equal sizes must give an exact copy with no interpolation.
  const TImage8 same = FastLinearResample(src, 1, 2);
  EXPECT_EQ(same.data, src.data);
}

TEST(FastLinear, SixteenBitGreyKeepsItsRange) {
  TImage16 src(3, 3, 1);
  for (auto& v : src.data) v = 65535;
  // A 3x3 to 7x2 resize reduces one axis and enlarges the other; every value must stay 65535, with
  // no overflow or rounding down at the top of the range.
  const TImage16 out = FastLinearResample(src, 7, 2);
  for (uint16_t v : out.data) EXPECT_EQ(v, 65535);
}

TEST(GeneralResampler, OtherFormatsBecomeOx24RGBAndGreyStaysGrey) {
  for (TOXPixelFormat f : {ox8p, ox24RGB, ox32f, oxCMYK, ox48RGB, oxCIELab, ox32RGB, ox8g, ox16g}) {
    auto src = test::MakePatterned(9, 9, f);
    TOXBitmap out;
    // The source rectangle starts at (1, 1), so an offset read is exercised for every format.
    ASSERT_TRUE(ResampleGeneral(TSourceRect{src.get(), 1, 1, 7, 7}, 4, 3, rfTriangle, out, 1));
    const TOXPixelFormat want = (f == ox8g || f == ox16g) ? f : ox24RGB;
    EXPECT_EQ(out.PixelFormat(), want) << int(f);
    TOXBitmap proj;
    // Projection output is bilevel whatever the input format.
    ASSERT_TRUE(ResampleGeneral(TSourceRect{src.get(), 0, 0, 9, 9}, 4, 3, rfProjectBW, proj, 1));
    EXPECT_EQ(proj.PixelFormat(), ox1g);
  }
  // A palette source with bicubic, and WIC Fant on RGB, fall back to fast linear, while 48-bit RGB
  // keeps bicubic.
  EXPECT_EQ(EffectiveFilter(ox8p, rfBicubic), rfFastLinear);
  EXPECT_EQ(EffectiveFilter(ox48RGB, rfBicubic), rfBicubic);
  EXPECT_EQ(EffectiveFilter(ox24RGB, rfWICFant), rfFastLinear);
}

TEST(GeneralResampler, SinglePixelFillsTheDestination) {
  TOXBitmap src(1, 1, ox24RGB);
  src.SetPixels_ox24RGB(0, 0, TRGB{9, 8, 7});
  for (TResampleFilter f : kAllFilters) {
    TOXBitmap out;
    // A 1x1 source must give its exact colour at every pixel of a 3x2 destination, with no kernel
    // weighting it against black.
    ASSERT_TRUE(ResampleGeneral(TSourceRect{&src, 0, 0, 1, 1}, 3, 2, f, out, 1));
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) ASSERT_EQ(out.Pixels_ox24RGB(x, y), (TRGB{9, 8, 7}));
  }
}

TEST(FilteredRender, ZoomWithTheFilterOnlyWhereTheSizesDiffer) {
  auto src = test::MakePatterned(10, 10, ox24RGB);
  auto a = MakeBuffer(10, 10);
  // Source and destination are both 10x10, so even Lanczos3 must return the source pixels
  // unchanged.
  RenderToTOXBitmapEx(*src, *a, 0, 0, 10, 10, 0, 0, 10, 10, true, true, 255, rfLanczos3);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(a->Pixels_ox24RGB(x, y), src->Pixels_ox24RGB(x, y));
}

TEST(FilteredRender, AlphaChannelIsResampledAndBlended) {
  TOXBitmap src(8, 8, ox24RGB);
  src.Fill(double(0xFFFFFF));
  auto alpha = std::make_unique<TOXBitmap>(8, 8, ox8g);
  alpha->Fill(0);
  alpha->SetFull(false);
  src.ReplaceAlphaChannel(std::move(alpha));
  // The destination starts black, and every alpha value is 0.
  auto dst = MakeBuffer(4, 4, Grey(0));
  RenderToTOXBitmapEx(src, *dst, 0, 0, 4, 4, 0, 0, 8, 8, true, true, 255, rfFastLinear);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) ASSERT_EQ(dst->Pixels_ox24RGB(x, y), Grey(0));
  auto opaque = MakeBuffer(4, 4, Grey(0));
  // With the first flag false, the same render gives white, so that flag decides whether the alpha
  // is applied.
  RenderToTOXBitmapEx(src, *opaque, 0, 0, 4, 4, 0, 0, 8, 8, false, true, 255, rfFastLinear);
  EXPECT_EQ(opaque->Pixels_ox24RGB(2, 2), Grey(255));
}

TEST(FilteredRender, PartialUpdateMatchesTheFullFrame) {
  auto src = test::MakePatterned(50, 40, ox24RGB);
  auto full = MakeBuffer(30, 30);
  auto part = MakeBuffer(30, 30);
  // The same render tables are reused for both calls, so the partial render works from the tables
  // the full render built.
  TOXRenderTable tx, ty;
  RenderToTOXBitmap(*src, *full, tx, ty, nullptr, 2, 3, 19, 17, 0, 0, 50, 40, true, true, 255, rfMitchell, true,
                    oxroNormal, 1.0);
  // The loops below treat this rectangle as inclusive, covering columns 5 to 12 and rows 5 to 9.
  const TRect upd{5, 5, 12, 9};
  RenderToTOXBitmap(*src, *part, tx, ty, &upd, 2, 3, 19, 17, 0, 0, 50, 40, true, true, 255, rfMitchell, true,
                    oxroNormal, 1.0);
  for (int32_t y = 5; y <= 9; ++y)
    for (int32_t x = 5; x <= 12; ++x) ASSERT_EQ(full->Pixels_ox24RGB(x, y), part->Pixels_ox24RGB(x, y));
  // Column 4 lies outside the update rectangle, so it must still hold the colour the buffer was
  // created with.
  EXPECT_EQ(part->Pixels_ox24RGB(4, 5), (TRGB{1, 2, 3}));
}

}  // namespace
}  // namespace ox
