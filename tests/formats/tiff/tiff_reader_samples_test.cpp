// Sample conversion of non-bilevel pages: one small page per case, the
// expected bitmap pixels written out.
#include <gtest/gtest.h>

#include "formats/tiff/tiff_reader_test_util.h"
#include "image/settings.h"
#include "support/settings_guard.h"
#include "support/tiff_codec_encoders.h"

namespace {

using namespace oxtest;

// Describes one uncompressed single-row page. `strip` holds the stored bytes of that row. `native`
// sets IsNativePixelFormat. `format` and `expectedRow` are the pixel format and leading scan-line
// bytes the bitmap must have. `extra` adds tags after the common ones. `bigEndian` picks the byte
// order of the built file.
struct SampleCase {
  const char* name;
  uint16_t bps, spp, photometric;
  std::vector<uint8_t> strip;  // one row
  uint32_t width;
  bool native;
  ox::TOXPixelFormat format;
  std::vector<uint8_t> expectedRow;  // the bitmap row's first bytes
  std::function<void(TiffBuilder&)> extra = nullptr;
  bool bigEndian = false;
};

// Worked examples. In Grey4, 0xF0 0x0F holds the samples 15, 0, 0, 15, so the row is white, black,
// black, white as RGB triples. In Grey12, 0xAB 0xCD 0xEF splits into 0xABC and 0xDEF; shifted to
// 0xABC0 and 0xDEF0, they are stored low byte first. RGB output is stored blue, green, red, so
// RGB8 10, 20, 30 reads back as 30, 20, 10. In RGB15, 0x7C1F has red 31, green 0 and blue 31, and
// each 31 becomes 248.
const SampleCase kSampleCases[] = {
    {"Grey4_15_is_255", 4, 1, 1, {0xF0, 0x0F}, 4, true, ox::ox24RGB, {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}},
    {"Grey2_3_is_255", 2, 1, 1, {0xC3}, 4, false, ox::ox24RGB, {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}},
    {"Grey7_127_is_254", 7, 1, 1, {0xFE, 0x00}, 2, false, ox::ox24RGB, {254, 254, 254, 0, 0, 0}},
    {"Grey6_max_is_white", 6, 1, 1, {0xFC}, 1, false, ox::ox24RGB, {255, 255, 255}},
    {"Grey8_WhiteIsZero_ox8g", 8, 1, 0, {0, 255}, 2, true, ox::ox8g, {255, 0}},
    {"Grey8_WhiteIsZero_rgb", 8, 1, 0, {0}, 1, false, ox::ox24RGB, {255, 255, 255}},
    {"Grey16_high_byte", 16, 1, 1, {0xBC, 0x0A}, 1, false, ox::ox24RGB, {0x0A, 0x0A, 0x0A}},
    {"Grey16_LookAtMolli", 16, 1, 1, {0xBC, 0x0A}, 1, false, ox::ox24RGB, {0xAB, 0xAB, 0xAB},
     [](TiffBuilder& b) { b.AddAscii(305, "Look@Molli v1.1 test"); }},
    {"Grey16_signed", 16, 1, 1, {0x00, 0x00}, 1, true, ox::ox16g, {0x00, 0x80},
     [](TiffBuilder& b) { b.Add(339, 3, {2}); }},
    {"Grey16_big_endian", 16, 1, 1, {0x12, 0x34}, 1, true, ox::ox16g, {0x34, 0x12}, nullptr, true},
    {"Grey12_pairs", 12, 1, 1, {0xAB, 0xCD, 0xEF}, 2, true, ox::ox16g, {0xC0, 0xAB, 0xF0, 0xDE}},
    {"RGB8", 8, 3, 2, {10, 20, 30}, 1, false, ox::ox24RGB, {30, 20, 10}},
    {"RGBA_unassociated", 8, 4, 2, {10, 20, 30, 40}, 1, false, ox::ox24RGB, {30, 20, 10},
     [](TiffBuilder& b) { b.Add(338, 3, {2}); }},
    {"RGBA_associated_unpremultiplied", 8, 4, 2, {64, 0, 128, 128}, 1, false, ox::ox24RGB, {255, 0, 127},
     [](TiffBuilder& b) { b.Add(338, 3, {1}); }},
    // Red 0x4000, green 0, blue 0x8000 premultiplied by alpha 0x8000.
    {"RGBA16_associated_unpremultiplied", 16, 4, 2, {0x00, 0x40, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80}, 1, false,
     ox::ox24RGB, {255, 0, 127}, [](TiffBuilder& b) { b.Add(338, 3, {1}); }},
    {"RGBA16_unassociated", 16, 4, 2, {0x00, 0x40, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80}, 1, false, ox::ox24RGB,
     {128, 0, 64}, [](TiffBuilder& b) { b.Add(338, 3, {2}); }},
    {"RGBA16_associated_big_endian", 16, 4, 2, {0x40, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00}, 1, false,
     ox::ox24RGB, {255, 0, 127}, [](TiffBuilder& b) { b.Add(338, 3, {1}); }, true},
    {"RGB16_to_48RGB", 16, 3, 2, {1, 2, 3, 4, 5, 6}, 1, true, ox::ox48RGB, {1, 2, 3, 4, 5, 6}},
    {"RGB16_to_24RGB", 16, 3, 2, {1, 2, 3, 4, 5, 6}, 1, false, ox::ox24RGB, {6, 4, 2}},
    {"RGB15", 16, 1, 2, {0x1F, 0x7C}, 1, false, ox::ox24RGB, {248, 0, 248}},
    {"CMYK8_plain", 8, 4, 5, {0, 0, 0, 0, 255, 0, 0, 0}, 2, false, ox::ox24RGB, {255, 255, 255, 255, 255, 0}},
    {"CMYK8_native", 8, 4, 5, {0, 10, 20, 30}, 1, true, ox::oxCMYK, {255, 245, 235, 225}},
    {"YCbCr_2x1_width3", 8, 3, 6, {100, 200, 128, 128, 50, 0, 128, 128}, 3, false, ox::ox24RGB,
     {100, 100, 100, 200, 200, 200, 50, 50, 50},
     [](TiffBuilder& b) { b.Add(530, 3, {2, 1}); }},
};

// Runs once per entry of kSampleCases, with each case named after its name field.
class TiffSamples : public ::testing::TestWithParam<SampleCase> {};

// The guard restores the global colour settings afterwards. With the CMYK profile off, CMYK8_plain
// and CMYK8_native are checked against the plain conversion, not a profile.
TEST_P(TiffSamples, ConvertAsDocumented) {
  const SampleCase& c = GetParam();
  oxtest::ColorSettingsGuard settings;
  ox::OXGlobalSettings().SetUseCMYKProfile(false);
  TiffPage page{[&](TiffBuilder& b) {
                  PageTags(b, c.width, 1, c.bps, c.spp, c.photometric, 1);
                  if (c.extra) c.extra(b);
                },
                {c.strip}};
  TiffLoad l;
  l.params.IsNativePixelFormat = c.native;
  // BuildTiffFile takes little-endian as true, so big-endian cases pass false.
  l.Run(BuildTiffFile({page}, !c.bigEndian));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), c.format);
  // Only as many bytes as expectedRow lists are compared; the rest of the scan line is not
  // checked.
  const uint8_t* row = l.bitmap.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(row, row + c.expectedRow.size()), c.expectedRow);
}

INSTANTIATE_TEST_SUITE_P(TiffReader, TiffSamples, ::testing::ValuesIn(kSampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two RGBA pixels with ExtraSamples 2 (unassociated): their alpha bytes 40 and 255 must reach the
// mask unchanged.
TEST(TiffSamplesAlpha, UnassociatedAlphaGoesToTheMask) {
  TiffPage page{[](TiffBuilder& b) {
                  PageTags(b, 2, 1, 8, 4, 2, 1);
                  b.Add(338, 3, {2});
                },
                {{1, 2, 3, 40, 4, 5, 6, 255}}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  ASSERT_TRUE(l.mask);
  EXPECT_EQ(l.mask->GetPixel(0, 0), 40);
  EXPECT_EQ(l.mask->GetPixel(1, 0), 255);
}

// 16-bit alpha reaches the mask (its high byte), associated or not, and
// an opaque pixel keeps its colour.
TEST(TiffSamplesAlpha, SixteenBitAlphaGoesToTheMask) {
  // 1 is associated alpha, 2 is unassociated; the lambda captures kind by value for each pass.
  for (uint64_t kind : {1u, 2u}) {
    SCOPED_TRACE(kind == 1 ? "associated" : "unassociated");
    TiffPage page{[=](TiffBuilder& b) {
                    PageTags(b, 2, 1, 16, 4, 2, 1);
                    b.Add(338, 3, {kind});
                  },
                  {{0x00, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40,  // alpha 0x4000
                    0x00, 0x10, 0x00, 0x20, 0x00, 0x30, 0xFF, 0xFF}}};  // opaque
    TiffLoad l;
    l.Run(BuildTiffFile({page}));
    ASSERT_FALSE(l.aborting);
    ASSERT_TRUE(l.mask);
    // Alpha 0x4000 is stored as 0x00 0x40 little-endian, and the mask keeps its high byte.
    EXPECT_EQ(l.mask->GetPixel(0, 0), 0x40);
    EXPECT_EQ(l.mask->GetPixel(1, 0), 255);
    // The second pixel's samples 0x1000, 0x2000 and 0x3000 keep their high bytes in blue-green-red
    // order, since alpha 0xFFFF leaves them unscaled.
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), (ox::TRGB{0x30, 0x20, 0x10}));
    // Associated: 0x1000 / 0x4000 of full scale is 0x3FFF, high byte 0x3F.
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0),
              kind == 1 ? (ox::TRGB{0xBF, 0x7F, 0x3F}) : (ox::TRGB{0x30, 0x20, 0x10}));
  }
}

// The colour map tag holds 256 reds, then 256 greens, then 256 blues. With 16-bit entries each
// value is multiplied by 257, so both passes must give the same colours.
TEST(TiffSamplesPalette, ColourMapsOfEightAndSixteenBits) {
  for (bool sixteen : {false, true}) {
    SCOPED_TRACE(sixteen ? "16-bit entries" : "8-bit entries");
    std::vector<uint64_t> map(3 * 256, 0);
    // For example, 200 × 257 = 51400, or 0xC8C8, whose high byte is 200.
    const uint64_t scale = sixteen ? 257 : 1;
    map[2] = 200 * scale;          // red of entry 2
    map[256 + 2] = 100 * scale;    // green
    map[512 + 2] = 50 * scale;     // blue
    TiffPage page{[&](TiffBuilder& b) {
                    PageTags(b, 1, 1, 8, 1, 3, 1);
                    b.Add(320, 3, map);
                  },
                  {{2}}};
    // Native output keeps index 2 and the palette in an ox8p bitmap; otherwise the index is
    // resolved to its colour.
    for (bool native : {false, true}) {
      TiffLoad l;
      l.params.IsNativePixelFormat = native;
      l.Run(BuildTiffFile({page}));
      ASSERT_FALSE(l.aborting);
      EXPECT_EQ(l.params.ColorMapCount(), 256);
      const ox::TRGB expected{50, 100, 200};
      if (native) {
        ASSERT_EQ(l.bitmap.PixelFormat(), ox::ox8p);
        EXPECT_EQ(l.bitmap.Pixels_ox8(0, 0), 2);
        EXPECT_EQ(l.bitmap.Palette(2), expected);
      } else {
        EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), expected);
      }
    }
  }
}

// With predictor 2, each stored sample is the difference from the same channel of the pixel to its
// left.
TEST(TiffSamplesPredictor, LzwWithHorizontalPredictorRGB) {
  const std::vector<uint8_t> diffs = {10, 20, 30, 5, 5, 5, 1, 2, 3};  // pixels 10,20,30 15,25,35 16,27,38
  TiffPage page{[](TiffBuilder& b) {
                  PageTags(b, 3, 1, 8, 3, 2, 5);
                  b.Add(317, 3, {2});
                },
                {EncodeTiffLZW(diffs)}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  ASSERT_FALSE(l.aborting);
  // Pixel 2 is red 16, green 27, blue 38, read back in blue-green-red order.
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(2, 0), (ox::TRGB{38, 27, 16}));
}

// Samples no conversion knows are not shown as a decoded page.
TEST(TiffSamplesUnknown, UnconvertibleSamplesAreReportedAsFailure) {
  // YCbCr page with no subsampling tag and no compression, and a photometric-4 mask page; each is
  // expected to abort rather than deliver a bitmap.
  TiffPage ycbcr22{[](TiffBuilder& b) { PageTags(b, 2, 2, 8, 3, 6, 1); }, {std::vector<uint8_t>(12, 0)}};
  TiffPage mask{[](TiffBuilder& b) { PageTags(b, 8, 1, 1, 1, 4, 1); }, {{0xFF}}};
  for (const TiffPage& p : {ycbcr22, mask}) {
    TiffLoad l;
    l.Run(BuildTiffFile({p}));
    EXPECT_TRUE(l.aborting);
  }
}

}  // namespace
