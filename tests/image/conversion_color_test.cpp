// Colour formulas (CMYK, CIE L*a*b*), the row colour converter and the
// format-independent pixel accessors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "conversion_test_util.h"
#include "image/bitmap.h"
#include "image/cmyk_profile.h"
#include "image/color_convert_function.h"
#include "image/color_formulas.h"
#include "image/pixel_access.h"

namespace ox {
namespace {

// Stored 255 means no ink; r = c × k / 255, and likewise g from m and b from y. Example: {200,
// 100, 50, 128} gives r = 200 × 128 / 255 = 100, g = 50, b = 25.
TEST(CMYKFormula, InksAreStoredInverted) {
  EXPECT_EQ(CMYKToRGBFormula(TCMYK{255, 255, 255, 255}), (TRGB{255, 255, 255}));
  // TRGB lists b, g, r, so {255, 255, 0} has red 0.
  EXPECT_EQ(CMYKToRGBFormula(TCMYK{0, 255, 255, 255}), (TRGB{255, 255, 0}));  // full cyan: no red
  EXPECT_EQ(CMYKToRGBFormula(TCMYK{200, 100, 50, 128}), (TRGB{25, 50, 100}));
  EXPECT_EQ(RGBToCMYKFormula(TRGB{0, 0, 0}), (TCMYK{255, 255, 255, 0}));
  // Red 120, green 60, blue 30: k = max = 120, and each ink is channel × 255 / k, truncated: c =
  // 255, m = 127 (127.5), y = 63 (63.75).
  EXPECT_EQ(RGBToCMYKFormula(TRGB{30, 60, 120}), (TCMYK{255, 127, 63, 120}));
}

struct LabCase {
  TRGB rgb;
  // For example, red L* 53.24 × 2.55 = 135.8, stored as 135.
  TCIELab lab;  // from the published sRGB (D65) values: L* x 2.55, a*, b* truncated
  int roundTrip;  // the stored Lab bytes are truncated; near black channels that
                  // costs more, where the sRGB curve is steep
};
class LabFormula : public ::testing::TestWithParam<LabCase> {};

// The lab bytes must be within 1 of the published values, and converting back must land within
// roundTrip of the start.
TEST_P(LabFormula, MatchesPublishedValuesAndInverts) {
  const LabCase c = GetParam();
  const TCIELab got = RGBToLab(c.rgb);
  EXPECT_NEAR(got.l, c.lab.l, 1);
  EXPECT_NEAR(got.a, c.lab.a, 1);
  EXPECT_NEAR(got.b, c.lab.b, 1);
  const TRGB back = LabToRGB(got);
  EXPECT_NEAR(back.r, c.rgb.r, c.roundTrip);
  EXPECT_NEAR(back.g, c.rgb.g, c.roundTrip);
  EXPECT_NEAR(back.b, c.rgb.b, c.roundTrip);
}

// Blue needs the widest round-trip tolerance, 16.
INSTANTIATE_TEST_SUITE_P(Table, LabFormula,
                         ::testing::Values(LabCase{{0, 0, 0}, {0, 0, 0}, 0},
                                           LabCase{{255, 255, 255}, {255, 0, 0}, 1},
                                           LabCase{{0, 0, 255}, {135, 80, 67}, 3},     // red: 53.24, 80.09, 67.20
                                           LabCase{{0, 255, 0}, {223, -86, 83}, 3},    // green: 87.73, -86.18, 83.18
                                           LabCase{{255, 0, 0}, {82, 79, -107}, 16},   // blue: 32.30, 79.19, -107.86
                                           LabCase{{128, 128, 128}, {136, 0, 0}, 1},   // grey: 53.59
                                           LabCase{{5, 5, 5}, {3, 0, 0}, 1}));         // dark: linear part

// The row colour converter, one row of two pixels for each input space.
struct RowCase {
  TOXColorSpace in;
  std::vector<uint8_t> input;
  TOXColorSpace out;
  // Bytes for two pixels; a case whose output is all 0xAA expects nothing written.
  std::vector<uint8_t> expected;
};
class RowConverter : public ::testing::TestWithParam<RowCase> {
 protected:
  void SetUp() override { OXGlobalSettings().SetUseCMYKProfile(false); }
  test::ConversionSettingsGuard guard_;
};

TEST_P(RowConverter, ConvertsTheRow) {
  const RowCase c = GetParam();
  std::vector<uint8_t> input = c.input;
  const std::vector<uint8_t> before = input;
  // Four sentinel bytes past the expected output catch writes past the row.
  std::vector<uint8_t> out(c.expected.size() + 4, 0xAA);
  ConvertColorFunction()(input.data(), c.in, out.data(), c.out, 2, nullptr);
  for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << "byte " << i;
  for (size_t i = c.expected.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << "wrote past the row";
  EXPECT_EQ(input, before) << "the input row must stay as given";
}

// Gray8 uses (r × 21 + g × 71 + b × 8) / 100, so BGR {100, 50, 200} is (4200 + 3550 + 800) / 100 =
// 85; 48-bit input keeps the high byte of each little-endian sample, or of each swapped one for
// RGB48_SE, so {0x11, 0xA1} gives 0xA1.
INSTANTIATE_TEST_SUITE_P(
    Table, RowConverter,
    ::testing::Values(
        RowCase{oxcmsRGB, {1, 2, 3, 4, 5, 6}, oxcmsBGR, {3, 2, 1, 6, 5, 4}},
        RowCase{oxcmsBGR, {1, 2, 3, 4, 5, 6}, oxcmsBGR, {1, 2, 3, 4, 5, 6}},
        RowCase{oxcmsBGR, {120, 60, 30, 0, 0, 0}, oxcmsCMYK, {63, 127, 255, 120, 255, 255, 255, 0}},
        RowCase{oxcmsBGR, {100, 50, 200, 255, 255, 255}, oxcmsGray8, {(200 * 21 + 50 * 71 + 100 * 8) / 100, 255}},
        RowCase{oxcmsBGR, {0, 0, 255, 0, 0, 0}, oxcmsCIELab, {135, 80, 67, 0, 0, 0}},
        RowCase{oxcmsCMYK, {200, 100, 50, 128, 255, 255, 255, 255}, oxcmsBGR, {25, 50, 100, 255, 255, 255}},
        RowCase{oxcmsCMYK6, {55, 155, 205, 127, 9, 9, 0, 0, 0, 0, 9, 9}, oxcmsBGR, {25, 50, 100, 255, 255, 255}},
        RowCase{oxcmsCIELab, {0, 0, 0, 255, 0, 0}, oxcmsBGR, {0, 0, 0, 255, 255, 255}},
        RowCase{oxcmsGray8, {7, 250}, oxcmsBGR, {7, 7, 7, 250, 250, 250}},
        RowCase{oxcmsRGB48, {0x11, 0xA1, 0x22, 0xB2, 0x33, 0xC3, 0, 1, 0, 2, 0, 3}, oxcmsBGR, {0xC3, 0xB2, 0xA1, 3, 2, 1}},
        RowCase{oxcmsRGB48_SE, {0xA1, 0x11, 0xB2, 0x22, 0xC3, 0x33, 1, 0, 2, 0, 3, 0}, oxcmsBGR, {0xC3, 0xB2, 0xA1, 3, 2, 1}},
        // Y 100, Cb 128, Cr 228: r = 100 + 140.2, g = 100 - 71.414, b = 100;
        // Y 255, Cb 0, Cr 255: r clamped, g = 255 + 44.05 - 90.70, b = 255 - 226.8.
        RowCase{oxcmsYCBCR, {100, 128, 228, 255, 0, 255}, oxcmsBGR,
                {100, 28, 240, 28, 208, 255}},
        // Pairs without a rule write nothing.
        RowCase{oxcmsRGB, {1, 2, 3, 4, 5, 6}, oxcmsCMYK, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
        RowCase{oxcmsGray8, {1, 2}, oxcmsGray8, {0xAA, 0xAA}}));

TEST(RowConverterPlugPoint, CanBeReplacedAndRestored) {
  static int calls = 0;
  // The counter is static because a lambda with no captures is needed to convert to a plain
  // function pointer.
  SetConvertColorFunction([](const uint8_t*, TOXColorSpace, uint8_t*, TOXColorSpace, int32_t, const TOXBitmapParams*) {
    ++calls;
  });
  uint8_t in[3] = {1, 2, 3}, out[3] = {0, 0, 0};
  ConvertColorFunction()(in, oxcmsRGB, out, oxcmsBGR, 1, nullptr);
  EXPECT_EQ(calls, 1);
  // Passing nullptr puts back the built-in converter; the pointer comparison checks that.
  SetConvertColorFunction(nullptr);
  EXPECT_EQ(ConvertColorFunction(), &DefaultConvertColorFunction);
}

// Pixels[x, y] read and write on every format.
struct PixelCase {
  TOXPixelFormat format;
  TRGB written;
  TRGB readBack;
};
class PixelAccess : public ::testing::TestWithParam<PixelCase> {
 protected:
  void SetUp() override { OXGlobalSettings().SetUseCMYKProfile(false); }
  test::ConversionSettingsGuard guard_;
};

TEST_P(PixelAccess, WriteThenRead) {
  const PixelCase c = GetParam();
  // The pixel is written at (2, 1), the last of the 3 × 2 image.
  TOXBitmap img(3, 2, c.format);
  // A three-entry palette; the written {190, 10, 20} comes back as entry 1.
  if (c.format == ox8p) {
    img.SetPaletteUsed(3);
    img.SetPalette(0, TRGB{0, 0, 0});
    img.SetPalette(1, TRGB{200, 0, 0});
    img.SetPalette(2, TRGB{0, 0, 200});
  }
  SetPixels(img, 2, 1, c.written);
  EXPECT_EQ(Pixels(img, 2, 1), c.readBack);
}

constexpr TRGB kColor{30, 60, 120};  // gray8 = (120*21 + 60*71 + 30*8) / 100 = 70
INSTANTIATE_TEST_SUITE_P(
    Table, PixelAccess,
    ::testing::Values(PixelCase{ox1g, kColor, {255, 255, 255}}, PixelCase{ox1g, {0, 0, 0}, {0, 0, 0}},
                      PixelCase{ox1g, {0, 1, 0}, {255, 255, 255}}, PixelCase{ox8p, {190, 10, 20}, {200, 0, 0}},
                      PixelCase{ox8g, kColor, {70, 70, 70}}, PixelCase{ox16g, kColor, {70, 70, 70}},
                      PixelCase{ox24RGB, kColor, kColor}, PixelCase{ox32f, kColor, {70, 70, 70}},
                      PixelCase{oxCMYK, kColor, {29, 59, 120}}  /* m, y = 127, 63 lose a little */, PixelCase{ox48RGB, kColor, kColor},
                      PixelCase{ox32RGB, kColor, kColor}, PixelCase{oxCIELab, {255, 255, 255}, {254, 254, 254}}));

// The stored values behind the grey of 70: 16-bit grey 70 × 257 = 17990, which keeps the mapping
// of 255 to 65535.
TEST(PixelAccessStored, WritesTheDocumentedValues) {
  test::ConversionSettingsGuard guard;
  OXGlobalSettings().SetUseCMYKProfile(false);
  TOXBitmap g16(1, 1, ox16g), f(1, 1, ox32f), rgba(1, 1, ox32RGB), w48(1, 1, ox48RGB);
  SetPixels(g16, 0, 0, kColor);
  SetPixels(f, 0, 0, kColor);
  SetPixels(rgba, 0, 0, kColor);
  SetPixels(w48, 0, 0, kColor);
  EXPECT_EQ(g16.Pixels_ox16g(0, 0), 70 * 257);
  EXPECT_FLOAT_EQ(f.Pixels_ox32f(0, 0), float(70 / 255.0));
  // Alpha is written at 255, opaque.
  EXPECT_EQ(rgba.Pixels_ox32RGB(0, 0), (TRGBA{30, 60, 120, 255}));
  // The 48-bit value lists 120 first, the reverse of the TRGB it came from, with each channel
  // scaled by 257.
  EXPECT_EQ(w48.Pixels_ox48RGB(0, 0), (TRGB48{120 * 257, 60 * 257, 30 * 257}));
  // A default-constructed bitmap reads back black at (0, 0).
  TOXBitmap none;
  EXPECT_EQ(Pixels(none, 0, 0), (TRGB{0, 0, 0}));
}

}  // namespace
}  // namespace ox
