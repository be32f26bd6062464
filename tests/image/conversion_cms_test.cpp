// Colour management through LittleCMS: the library's computed CMYK profile,
// the CMYK conversions with UseCMYKProfile on and off, and the EnableCMS
// path of the row colour converter.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "conversion_test_util.h"
#include "image/bitmap.h"
#include "image/bitmap_params.h"
#include "image/cms_cmyk_icc.h"
#include "image/cms_ink_model.h"
#include "image/cmyk_profile.h"
#include "image/color_convert_function.h"
#include "image/color_formulas.h"
#include "image/settings.h"

namespace ox {
namespace {

// ---- the ink model ---------------------------------------------------------

TEST(InkModel, PaperIsTheD50WhiteAndFullInkIsAPrintBlack) {
  // A value-initialised TOXInkCoverage has every ink at zero, so the result is bare paper, and the
  // 0.01 tolerance asks for the D50 white itself (L* 100, a* and b* 0).
  const TOXLabD50 paper = InkModelToLab(TOXInkCoverage{});
  EXPECT_NEAR(paper.L, 100.0, 0.01);
  EXPECT_NEAR(paper.a, 0.0, 0.01);
  EXPECT_NEAR(paper.b, 0.0, 0.01);
  // All four inks at coverage 1, the top of the range the other cases use.
  const TOXLabD50 all = InkModelToLab(TOXInkCoverage{1, 1, 1, 1});
  EXPECT_GT(all.L, 5.0);  // the paper surface keeps the deepest black near L* 10
  EXPECT_LT(all.L, 15.0);
  // A tolerance of 3 on a* and b* only asks the deepest black to stay close to neutral, not
  // exactly grey.
  EXPECT_NEAR(all.a, 0.0, 3.0);
  EXPECT_NEAR(all.b, 0.0, 3.0);
}

// Coverages inside the gamut come back to the same colour (not the same
// inks: black replaces part of the grey the colour inks share).
class InkModelInverse : public ::testing::TestWithParam<TOXInkCoverage> {};

// The colour goes Lab to coverage and back to Lab, so the test passes for any coverage the inverse
// picks, as long as it prints within 0.05 on each axis of the original colour.
TEST_P(InkModelInverse, ReproducesTheColour) {
  const TOXLabD50 want = InkModelToLab(GetParam());
  const TOXLabD50 got = InkModelToLab(InkModelFromLab(want));
  EXPECT_NEAR(got.L, want.L, 0.05);
  EXPECT_NEAR(got.a, want.a, 0.05);
  EXPECT_NEAR(got.b, want.b, 0.05);
}

// Paper, each colour ink alone at full, half black, an even three-ink grey, and two mixed
// coverages.
INSTANTIATE_TEST_SUITE_P(Table, InkModelInverse,
                         ::testing::Values(TOXInkCoverage{0, 0, 0, 0}, TOXInkCoverage{1, 0, 0, 0},
                                           TOXInkCoverage{0, 1, 0, 0}, TOXInkCoverage{0, 0, 1, 0},
                                           TOXInkCoverage{0, 0, 0, 0.5}, TOXInkCoverage{0.3, 0.3, 0.3, 0},
                                           TOXInkCoverage{0.6, 0.2, 0.1, 0.2}, TOXInkCoverage{0.05, 0.4, 0.5, 0}));

// A mid grey (L* 50, a* = b* = 0) should come out with a large share of black and some of each
// colour ink.
TEST(InkModel, GreysGetBlackInk) {
  const TOXInkCoverage grey = InkModelFromLab(TOXLabD50{50, 0, 0});
  EXPECT_GT(grey.k, 0.2);
  EXPECT_NEAR(grey.c, grey.m, 0.25);  // a neutral needs all three colour inks
  EXPECT_GT(grey.y, 0.0);
  // Paper white needs no ink at all: the sum of the four coverages must be within 1e-3 of zero.
  const TOXInkCoverage white = InkModelFromLab(TOXLabD50{100, 0, 0});
  EXPECT_NEAR(white.c + white.m + white.y + white.k, 0.0, 1e-3);
}

// ---- the computed profile --------------------------------------------------

TEST(CMYKProfileICC, IsAValidV4CMYKOutputProfile) {
  // An empty vector would mean the profile could not be built; the ASSERT stops the test before
  // the parse.
  const std::vector<uint8_t> icc = BuildCMYKProfileICC();
  ASSERT_FALSE(icc.empty());
  // A null handle means LittleCMS rejected the bytes as an ICC profile.
  cmsHPROFILE h = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(cmsGetColorSpace(h), cmsSigCmykData);
  EXPECT_EQ(cmsGetPCS(h), cmsSigLabData);
  EXPECT_EQ(cmsGetDeviceClass(h), cmsSigOutputClass);
  EXPECT_GE(cmsGetProfileVersion(h), 4.0);
  // Both intents must be backed by lookup tables in each direction, so transforms to and from CMYK
  // can be built with either one.
  for (cmsUInt32Number intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC}) {
    EXPECT_TRUE(cmsIsCLUT(h, intent, LCMS_USED_AS_INPUT)) << intent;
    EXPECT_TRUE(cmsIsCLUT(h, intent, LCMS_USED_AS_OUTPUT)) << intent;
  }
  cmsCloseProfile(h);
  // A second build must give the same bytes, so conversions do not change from one run to the
  // next.
  EXPECT_EQ(BuildCMYKProfileICC(), icc) << "the profile must be the same on every build";
}

// ---- CMYK conversions with the profile -------------------------------------

class CMYKProfilePath : public ::testing::Test {
 protected:
  // The profile path is switched on before the availability check; if no profile can be made,
  // every test in the fixture stops here.
  void SetUp() override {
    OXGlobalSettings().SetUseCMYKProfile(true);
    ASSERT_TRUE(CMYKProfileAvailable());
  }
  // As a member, the guard is built with the fixture, before SetUp changes the global setting, and
  // destroyed after the test body.
  test::ConversionSettingsGuard guard_;
};

// Stored CMYK (inverted: 255 = no ink) and the range each sRGB channel must
// fall in: loose bounds of what these inks look like on screen.
struct InkCase {
  // Used in failure messages and, with spaces made underscores, as the test name.
  const char* name;
  // Inverted storage: 255 is no ink, 0 is full ink.
  TCMYK stored;
  // Inclusive bounds, checked with EXPECT_GE and EXPECT_LE on each channel.
  int rLo, rHi, gLo, gHi, bLo, bHi;
};
class CMYKToScreen : public CMYKProfilePath, public ::testing::WithParamInterface<InkCase> {};

TEST_P(CMYKToScreen, GivesAPlausibleSRGBColour) {
  const InkCase c = GetParam();
  // Goes through the profile, since the fixture's SetUp turned it on.
  const TRGB v = CMYKToRGB(c.stored);
  EXPECT_GE(v.r, c.rLo) << c.name;
  EXPECT_LE(v.r, c.rHi) << c.name;
  EXPECT_GE(v.g, c.gLo) << c.name;
  EXPECT_LE(v.g, c.gHi) << c.name;
  EXPECT_GE(v.b, c.bLo) << c.name;
  EXPECT_LE(v.b, c.bHi) << c.name;
}

// "all inks" stores 0 in every channel, full coverage, and must be within 4 of black; "half black"
// stores k = 128 and must land in the middle of the range.
INSTANTIATE_TEST_SUITE_P(
    Table, CMYKToScreen,
    ::testing::Values(InkCase{"paper", {255, 255, 255, 255}, 253, 255, 253, 255, 253, 255},
                      InkCase{"all inks", {0, 0, 0, 0}, 0, 4, 0, 4, 0, 4},
                      InkCase{"black", {255, 255, 255, 0}, 0, 60, 0, 60, 0, 60},
                      InkCase{"cyan", {0, 255, 255, 255}, 0, 90, 100, 200, 170, 255},
                      InkCase{"magenta", {255, 0, 255, 255}, 170, 255, 0, 90, 60, 180},
                      InkCase{"yellow", {255, 255, 0, 255}, 220, 255, 200, 255, 0, 90},
                      InkCase{"red", {255, 0, 0, 255}, 170, 255, 0, 80, 0, 80},
                      InkCase{"green", {0, 255, 0, 255}, 0, 80, 100, 200, 0, 100},
                      InkCase{"blue", {0, 0, 255, 255}, 0, 100, 0, 90, 40, 160},
                      InkCase{"half black", {255, 255, 255, 128}, 80, 200, 80, 200, 80, 200}),
    [](const auto& info) {
      // Test names may only hold letters, digits and underscores, so "half black" becomes
      // "half_black".
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(CMYKProfilePath, WhiteNeedsNoInkAndBlackIsMostlyBlack) {
  // Pure white needs no ink, which is 255 in every stored channel.
  EXPECT_EQ(RGBToCMYK(TRGB{255, 255, 255}), (TCMYK{255, 255, 255, 255}));
  const TCMYK black = RGBToCMYK(TRGB{0, 0, 0});
  // A stored k below 40 is more than about 84 % black ink ((255 - 40) / 255).
  EXPECT_LT(black.k, 40);  // stored inverted: heavy black ink
  const TCMYK grey = RGBToCMYK(TRGB{128, 128, 128});
  // Between 40 and 230: the grey takes some black but far from full black.
  EXPECT_LT(grey.k, 230) << "greys take black ink";
  EXPECT_GT(grey.k, 40);
}

// RGB to CMYK and back lands near the start for colours a press can print.
struct RoundTripCase {
  TRGB rgb;
  // Allowed difference per channel after the round trip.
  int tolerance;
};
class CMYKRoundTrip : public CMYKProfilePath, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CMYKRoundTrip, StaysClose) {
  const RoundTripCase c = GetParam();
  // Both directions go through the profile.
  const TRGB back = CMYKToRGB(RGBToCMYK(c.rgb));
  EXPECT_NEAR(back.r, c.rgb.r, c.tolerance);
  EXPECT_NEAR(back.g, c.rgb.g, c.tolerance);
  EXPECT_NEAR(back.b, c.rgb.b, c.tolerance);
}

// TRGB lists b, g, r, so {120, 160, 220} has red 220; tolerances are 1 for white and grow to 6 for
// the dark saturated red.
INSTANTIATE_TEST_SUITE_P(Table, CMYKRoundTrip,
                         ::testing::Values(RoundTripCase{{255, 255, 255}, 1}, RoundTripCase{{200, 200, 200}, 4},
                                           RoundTripCase{{128, 128, 128}, 4}, RoundTripCase{{60, 60, 60}, 5},
                                           RoundTripCase{{120, 160, 220}, 5},   // skin tone (b, g, r)
                                           RoundTripCase{{90, 140, 100}, 5},    // muted green
                                           RoundTripCase{{170, 120, 80}, 5},    // muted blue
                                           RoundTripCase{{40, 60, 150}, 6}));  // brick red

// ---- profile path against the formulas -------------------------------------

std::vector<TCMYK> SomeInks() {
  // c and k step by 51 (6 values), m and y by 85 (4 values), giving 6 × 4 × 4 × 6 = 576 inks from
  // no ink to full ink on every channel.
  std::vector<TCMYK> v;
  for (int c = 0; c < 256; c += 51)
    for (int m = 0; m < 256; m += 85)
      for (int y = 0; y < 256; y += 85)
        for (int k = 0; k < 256; k += 51) v.push_back(TCMYK{uint8_t(c), uint8_t(m), uint8_t(y), uint8_t(k)});
  return v;
}
std::vector<TRGB> SomeColours() {
  // Six levels per channel, 0 to 255 in steps of 51: 216 colours, built in TRGB's b, g, r order.
  std::vector<TRGB> v;
  for (int b = 0; b < 256; b += 51)
    for (int g = 0; g < 256; g += 51)
      for (int r = 0; r < 256; r += 51) v.push_back(TRGB{uint8_t(b), uint8_t(g), uint8_t(r)});
  return v;
}

// With the profile off, the row functions must match the single-pixel formulas exactly on every
// sample, in both directions.
TEST(CMYKPathChoice, OffUsesExactlyTheFormulas) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetUseCMYKProfile(false);
  const std::vector<TCMYK> inks = SomeInks();
  std::vector<TRGB> rgb(inks.size());
  CMYKToRGBRow(inks.data(), rgb.data(), int32_t(inks.size()));
  for (size_t i = 0; i < inks.size(); ++i) EXPECT_EQ(rgb[i], CMYKToRGBFormula(inks[i])) << i;
  const std::vector<TRGB> colours = SomeColours();
  std::vector<TCMYK> cmyk(colours.size());
  RGBToCMYKRow(colours.data(), cmyk.data(), int32_t(colours.size()));
  for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(cmyk[i], RGBToCMYKFormula(colours[i])) << i;
}

// Some samples can come out the same on both paths, so the test asks only that more than half
// differ: over 288 of 576 inks and over 108 of 216 colours.
TEST(CMYKPathChoice, OnDiffersFromTheFormulas) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetUseCMYKProfile(true);
  // Without a profile, the on setting would not change the path, and the counts below would mean
  // nothing.
  ASSERT_TRUE(CMYKProfileAvailable());
  const std::vector<TCMYK> inks = SomeInks();
  std::vector<TRGB> rgb(inks.size());
  CMYKToRGBRow(inks.data(), rgb.data(), int32_t(inks.size()));
  size_t differ = 0;
  for (size_t i = 0; i < inks.size(); ++i) differ += !(rgb[i] == CMYKToRGBFormula(inks[i]));
  EXPECT_GT(differ, inks.size() / 2);
  const std::vector<TRGB> colours = SomeColours();
  std::vector<TCMYK> cmyk(colours.size());
  RGBToCMYKRow(colours.data(), cmyk.data(), int32_t(colours.size()));
  differ = 0;
  for (size_t i = 0; i < colours.size(); ++i) differ += !(cmyk[i] == RGBToCMYKFormula(colours[i]));
  EXPECT_GT(differ, colours.size() / 2);
}

// A row converted alone and inside a longer row (several slices) gives the
// same pixels: nothing depends on where a pixel sits.
TEST(CMYKPathChoice, LongRowsMatchPixelByPixel) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetUseCMYKProfile(true);
  std::vector<TCMYK> inks;
  // Whole batches of 576 are appended until there are at least 1000, so the row holds 1152 pixels.
  while (inks.size() < 1000)
    for (const TCMYK& v : SomeInks()) inks.push_back(v);
  std::vector<TRGB> rgb(inks.size());
  CMYKToRGBRow(inks.data(), rgb.data(), int32_t(inks.size()));
  // A step of 37 does not divide 576, so the checked pixels fall at many different offsets within
  // the repeated batch, and each is compared with the same ink converted alone.
  for (size_t i = 0; i < inks.size(); i += 37) EXPECT_EQ(rgb[i], CMYKToRGB(inks[i])) << i;
}

// The bitmap conversions follow the setting.
class CMYKBitmapConversion : public ::testing::TestWithParam<bool> {
 protected:
  test::ConversionSettingsGuard guard_;
};

// Runs once with the profile off and once with it on; the expected pixels come from the path that
// setting selects.
TEST_P(CMYKBitmapConversion, FollowsUseCMYKProfile) {
  const bool useProfile = GetParam();
  OXGlobalSettings().SetUseCMYKProfile(useProfile);
  const std::vector<TRGB> colours = SomeColours();
  // One row, 216 pixels wide, one sample colour per pixel.
  TOXBitmap img(int32_t(colours.size()), 1, ox24RGB);
  for (int32_t x = 0; x < img.Width(); ++x) img.SetPixels_ox24RGB(x, 0, colours[size_t(x)]);
  // The conversion happens in place on the bitmap.
  img.SetPixelFormat(oxCMYK);
  ASSERT_EQ(img.PixelFormat(), oxCMYK);
  for (int32_t x = 0; x < img.Width(); ++x) {
    const TRGB c = colours[size_t(x)];
    const TCMYK want = useProfile ? RGBToCMYK(c) : RGBToCMYKFormula(c);
    EXPECT_EQ(img.Pixels_oxCMYK(x, 0), want) << x;
  }
  // The copy is converted back to RGB, so img keeps its CMYK pixels as the input for the expected
  // values.
  TOXBitmap back(img);
  back.SetPixelFormat(ox24RGB);
  for (int32_t x = 0; x < img.Width(); ++x) {
    const TCMYK k = img.Pixels_oxCMYK(x, 0);
    EXPECT_EQ(back.Pixels_ox24RGB(x, 0), useProfile ? CMYKToRGB(k) : CMYKToRGBFormula(k)) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, CMYKBitmapConversion, ::testing::Bool());

// ---- EnableCMS in the row colour converter ---------------------------------

std::vector<uint8_t> Save(cmsHPROFILE h) {
  // The first cmsSaveProfileToMem call, with a null buffer, only reports the size; the second
  // fills the buffer and clears it on failure.
  std::vector<uint8_t> bytes;
  cmsUInt32Number size = 0;
  if (h && cmsSaveProfileToMem(h, nullptr, &size)) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(h, bytes.data(), &size)) bytes.clear();
  }
  // The handle is closed on every path, so callers can pass a freshly created profile straight in;
  // a null handle gives an empty vector.
  if (h) cmsCloseProfile(h);
  return bytes;
}

// sRGB primaries and white with a straight (gamma 1) tone curve: linear
// light in, so that sRGB output shows the sRGB curve.
std::vector<uint8_t> LinearRGBProfile() {
  cmsCIExyY white;
  // A 6504 K white point, with the sRGB primaries at Y = 1.
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // One gamma 1.0 curve serves all three channels.
  cmsToneCurve* curves[3] = {linear, linear, linear};
  std::vector<uint8_t> bytes = Save(cmsCreateRGBProfile(&white, &primaries, curves));
  // Freed only after Save has written and closed the profile.
  cmsFreeToneCurve(linear);
  return bytes;
}
std::vector<uint8_t> LinearGrayProfile() {
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // A gray profile with the D50 white and a gamma 1.0 curve.
  std::vector<uint8_t> bytes = Save(cmsCreateGrayProfile(cmsD50_xyY(), linear));
  cmsFreeToneCurve(linear);
  return bytes;
}
// The sRGB profile built into LittleCMS.
std::vector<uint8_t> SRGBProfile() { return Save(cmsCreate_sRGBProfile()); }

// The input side's parameters, reduced to the profile accessors.
class ProfileParams : public TOXBitmapParams {
 public:
  // An empty optional makes the matching accessor return null, as if the image had no such
  // profile; otherwise the accessor points at the stored bytes for as long as this object and the
  // optional stay as they are.
  std::optional<std::vector<uint8_t>> input, fallback, output;
  bool applied = false;
  const std::vector<uint8_t>* InputICCProfile() const override { return input ? &*input : nullptr; }
  const std::vector<uint8_t>* DefaultICCProfile() const override { return fallback ? &*fallback : nullptr; }
  const std::vector<uint8_t>* OutputICCProfile() const override { return output ? &*output : nullptr; }
  // A true value tells the converter the input profile has already been applied to the pixels.
  bool InputICCProfileApplied() const override { return applied; }
};

// Linear 128 is sRGB 188 (1.055 x 0.502^(1/2.4) - 0.055 = 0.735).
constexpr int kLinear128InSRGB = 188;

enum class Profile { None, LinearRGB, LinearGray, SRGB, CMYK, Garbage };
// Builds the bytes for a case; None gives no profile at all, and Garbage gives 200 bytes that do
// not form a profile.
std::optional<std::vector<uint8_t>> Make(Profile p) {
  switch (p) {
    case Profile::None: return std::nullopt;
    case Profile::LinearRGB: return LinearRGBProfile();
    case Profile::LinearGray: return LinearGrayProfile();
    case Profile::SRGB: return SRGBProfile();
    case Profile::CMYK: return BuildCMYKProfileICC();
    case Profile::Garbage: return std::vector<uint8_t>(200, 0x5A);
  }
  // Reached only for a value outside the enum.
  return std::nullopt;
}

struct CMSCase {
  const char* name;
  // Value passed to SetEnableCMS.
  bool enable;
  // Profiles returned as the input, default and output profiles of the parameters.
  Profile input, fallback, output;
  bool applied;
  // Colour space of the input pixel bytes; the output is always oxcmsBGR.
  TOXColorSpace in;
  std::vector<uint8_t> pixel;    // one pixel, repeated over the row
  std::vector<uint8_t> expected;  // b, g, r
  // Allowed difference per output byte; 0 for the formula cases.
  int tolerance;
};
class EnableCMS : public ::testing::TestWithParam<CMSCase> {
 protected:
  test::ConversionSettingsGuard guard_;
};

TEST_P(EnableCMS, ConvertsOrFallsBack) {
  const CMSCase c = GetParam();
  OXGlobalSettings().SetEnableCMS(c.enable);
  // With the profile setting off, the CMYK fall-back case gives the plain formula result.
  OXGlobalSettings().SetUseCMYKProfile(false);
  ProfileParams params;
  params.input = Make(c.input);
  params.fallback = Make(c.fallback);
  params.output = Make(c.output);
  params.applied = c.applied;
  constexpr int32_t kWidth = 5;
  std::vector<uint8_t> input;
  for (int i = 0; i < kWidth; ++i) input.insert(input.end(), c.pixel.begin(), c.pixel.end());
  const std::vector<uint8_t> before = input;
  // Four bytes past the 15 the row needs are filled with 0xAA to catch writes past the end.
  std::vector<uint8_t> out(kWidth * 3 + 4, 0xAA);
  ConvertColorFunction()(input.data(), c.in, out.data(), oxcmsBGR, kWidth, &params);
  for (int x = 0; x < kWidth; ++x)
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(out[size_t(x * 3 + ch)], c.expected[size_t(ch)], c.tolerance) << x;
  for (size_t i = kWidth * 3; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << "wrote past the row";
  EXPECT_EQ(input, before) << "the input row must stay as given";
}

// Short name to keep the table lines readable.
constexpr int L = kLinear128InSRGB;
// In the 48-bit cases each channel is 0x8080 in either byte order, 0.502 of full scale like 128 /
// 255, so they expect the same 188; the CMYK6 paper pixel has its first four bytes at 0, which the
// row-converter table reads as no ink (55 there pairs with 200 in oxCMYK); the fall-back cases
// expect the formulas exactly, e.g. CMYK {200, 100, 50, 128} gives r = 200 × 128 / 255 = 100.
INSTANTIATE_TEST_SUITE_P(
    Table, EnableCMS,
    ::testing::Values(
        // Converted through the image's profile.
        CMSCase{"rgb_profile", true, Profile::LinearRGB, Profile::None, Profile::None, false, oxcmsRGB,
                {128, 128, 128}, {L, L, L}, 2},
        CMSCase{"bgr_profile", true, Profile::LinearRGB, Profile::None, Profile::None, false, oxcmsBGR,
                {128, 128, 128}, {L, L, L}, 2},
        CMSCase{"rgb48_profile", true, Profile::LinearRGB, Profile::None, Profile::None, false, oxcmsRGB48,
                {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {L, L, L}, 2},
        CMSCase{"rgb48se_profile", true, Profile::LinearRGB, Profile::None, Profile::None, false, oxcmsRGB48_SE,
                {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {L, L, L}, 2},
        CMSCase{"gray_profile", true, Profile::LinearGray, Profile::None, Profile::None, false, oxcmsGray8,
                {128}, {L, L, L}, 2},
        CMSCase{"rgb_keeps_channel_order", true, Profile::SRGB, Profile::None, Profile::None, false, oxcmsRGB,
                {200, 100, 30}, {30, 100, 200}, 1},
        CMSCase{"cmyk_paper", true, Profile::CMYK, Profile::None, Profile::None, false, oxcmsCMYK,
                {255, 255, 255, 255}, {255, 255, 255}, 2},
        CMSCase{"cmyk6_paper", true, Profile::CMYK, Profile::None, Profile::None, false, oxcmsCMYK6,
                {0, 0, 0, 0, 9, 9}, {255, 255, 255}, 2},
        // The default profile stands in for a missing or unusable one.
        CMSCase{"default_when_missing", true, Profile::None, Profile::LinearRGB, Profile::None, false, oxcmsRGB,
                {128, 128, 128}, {L, L, L}, 2},
        CMSCase{"default_when_garbage", true, Profile::Garbage, Profile::LinearRGB, Profile::None, false, oxcmsRGB,
                {128, 128, 128}, {L, L, L}, 2},
        CMSCase{"default_when_other_space", true, Profile::LinearGray, Profile::LinearRGB, Profile::None, false,
                oxcmsRGB, {128, 128, 128}, {L, L, L}, 2},
        // Another output profile: sRGB 188 back to linear 128.
        CMSCase{"output_profile", true, Profile::SRGB, Profile::None, Profile::LinearRGB, false, oxcmsRGB,
                {L, L, L}, {128, 128, 128}, 2},
        // Falls back to the formulas.
        CMSCase{"off", false, Profile::LinearRGB, Profile::None, Profile::None, false, oxcmsRGB, {128, 128, 128},
                {128, 128, 128}, 0},
        CMSCase{"no_profile", true, Profile::None, Profile::None, Profile::None, false, oxcmsRGB, {128, 128, 128},
                {128, 128, 128}, 0},
        CMSCase{"garbage_profile", true, Profile::Garbage, Profile::None, Profile::None, false, oxcmsRGB,
                {128, 128, 128}, {128, 128, 128}, 0},
        CMSCase{"already_applied", true, Profile::LinearRGB, Profile::None, Profile::None, true, oxcmsRGB,
                {128, 128, 128}, {128, 128, 128}, 0},
        CMSCase{"profile_of_other_space", true, Profile::LinearRGB, Profile::None, Profile::None, false,
                oxcmsGray8, {128}, {128, 128, 128}, 0},
        CMSCase{"output_not_rgb", true, Profile::LinearRGB, Profile::None, Profile::LinearGray, false, oxcmsRGB,
                {128, 128, 128}, {128, 128, 128}, 0},
        CMSCase{"cmyk_formula", true, Profile::None, Profile::None, Profile::None, false, oxcmsCMYK,
                {200, 100, 50, 128}, {25, 50, 100}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A null parameter pointer leaves no profile to use, so plain RGB to BGR order reversal is
// expected even with CMS enabled.
TEST(EnableCMSRow, WithoutParametersUsesTheFormulas) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetEnableCMS(true);
  const uint8_t in[3] = {1, 2, 3};
  uint8_t out[3] = {};
  ConvertColorFunction()(in, oxcmsRGB, out, oxcmsBGR, 1, nullptr);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[2], 1);
}

// Readers may convert a row onto itself.
TEST(EnableCMSRow, ConvertsARowInPlace) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetEnableCMS(true);
  ProfileParams params;
  params.input = LinearRGBProfile();
  // 300 pixels, each channel at linear 128.
  std::vector<uint8_t> row(300 * 3, 128);
  ConvertColorFunction()(row.data(), oxcmsRGB, row.data(), oxcmsBGR, 300, &params);
  for (uint8_t v : row) EXPECT_NEAR(v, kLinear128InSRGB, 2);
}

// Output other than BGR stays with the formulas, profile or not.
TEST(EnableCMSRow, BGRToCMYKIsLeftToTheFormulas) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetEnableCMS(true);
  OXGlobalSettings().SetUseCMYKProfile(false);
  ProfileParams params;
  // An sRGB input profile is given on purpose, to show it is ignored when the output is CMYK.
  params.input = SRGBProfile();
  const uint8_t in[3] = {120, 60, 30};
  uint8_t out[4] = {};
  ConvertColorFunction()(in, oxcmsBGR, out, oxcmsCMYK, 1, &params);
  // Input bytes are b, g, r = 120, 60, 30, the same order as the TRGB built for the formula.
  EXPECT_EQ((TCMYK{out[0], out[1], out[2], out[3]}), RGBToCMYKFormula(TRGB{120, 60, 30}));
}

}  // namespace
}  // namespace ox
