// The BMP reader on files built in code: header variants, bit depths, row
// order, polarity, parameters, header-only reads and bad input.
#include <gtest/gtest.h>

#include <climits>

#include "formats/bmp/bmp_test_util.h"
#include "support/bmp_builder.h"

using namespace ox;
using oxtest::BmpLoad;
using oxtest::BmpSpec;
using oxtest::BuildBmp;
using oxtest::PackRows;
using oxtest::Rgb;

namespace {

// A 256-entry palette where entry i is (i, 255 - i, i / 2): every index
// has its own colour, so a wrong index shows.
std::vector<TRGB> DistinctPalette(int n = 256) {
  std::vector<TRGB> p;
  // Entry i is built from i alone, so for n below 256 the list is a prefix of the full palette:
  // DistinctPalette(4)[3] equals DistinctPalette()[3]. Entry 10, for instance, is (10, 245, 5).
  for (int i = 0; i < n; ++i) p.push_back(Rgb(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)));
  return p;
}

// --------------------------------------------------------------- headers

struct HeaderCase {
  // Info header size written by BuildBmp; the reader picks the header layout from it.
  uint32_t size;
  // Version constant the reader is expected to report in BMP_Version for that size.
  int32_t version;
  int32_t expectedDpi;  // 3780 pixels per metre where the header has them
};

// Lets gtest print a failing case by its header size instead of as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << "header size " << c.size; }

class BmpHeaderSizes : public testing::TestWithParam<HeaderCase> {};

TEST_P(BmpHeaderSizes, ReadsLayoutVersionAndPixels) {
  const HeaderCase hc = GetParam();
  BmpSpec s;
  s.headerSize = hc.size;
  s.width = 3;
  s.height = 2;
  s.bitCount = 8;
  s.palette = DistinctPalette();
  s.xPelsPerMeter = s.yPelsPerMeter = 3780;
  s.pixels = PackRows({{10, 20, 30}, {40, 50, 60}}, 8);  // bottom row first
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.BMP_Version, hc.version);
  EXPECT_EQ(l.params.Width, 3);
  EXPECT_EQ(l.params.Height, 2);
  // Both axes are written as 3780 pixels per metre, which reads as 96. The 12-byte header has no
  // resolution fields and the 16-byte one stores zeros, and both give 300, as the zero case in
  // ResolutionFromPixelsPerMetre does.
  EXPECT_EQ(l.params.DpiX(), hc.expectedDpi);
  EXPECT_EQ(l.params.DpiY(), hc.expectedDpi);
  EXPECT_EQ(l.params.ColorMapCount(), 256);
  EXPECT_EQ(l.params.BitsPerSample, 8);
  EXPECT_EQ(l.params.SamplesPerPixel, 1);
  // IsNativePixelFormat is not set here, and the 8-bit indices come back expanded through the
  // palette to 24-bit colour.
  ASSERT_EQ(l.bitmap.PixelFormat(), ox24RGB);
  const std::vector<TRGB> pal = DistinctPalette();
  // The bitmap is addressed top row first, so the first stored row {10, 20, 30} lands at y = 1 and
  // the second at y = 0.
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 1), pal[10]);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(2, 1), pal[30]);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), pal[40]);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(2, 0), pal[60]);
}

// The name generator turns each case into "size12", "size40" and so on; sizes 16, 52, 56 and 66
// all report the generic ioBMP_BM version.
INSTANTIATE_TEST_SUITE_P(Bmp, BmpHeaderSizes,
                         testing::Values(HeaderCase{12, ioBMP_BMOS2V1, 300},  // core: no resolution
                                         HeaderCase{16, ioBMP_BM, 300},       // OS/2 2.x cut short: zeros
                                         HeaderCase{40, ioBMP_BM3, 96}, HeaderCase{52, ioBMP_BM, 96},
                                         HeaderCase{56, ioBMP_BM, 96}, HeaderCase{64, ioBMP_BMOS2V2, 96},
                                         HeaderCase{66, ioBMP_BM, 96}, HeaderCase{108, ioBMP_V4, 96},
                                         HeaderCase{124, ioBMP_V5, 96}),
                         [](const auto& info) { return "size" + std::to_string(info.param.size); });

// --------------------------------------------------------------- bit depths

struct DepthCase {
  const char* name;
  uint16_t bitCount;
  std::vector<uint32_t> row;  // one stored row, width = row.size()
  // When true, IsNativePixelFormat is set before the load, and indexed depths are then expected to
  // stay as ox8p indices.
  bool native;
  TOXPixelFormat format;
  // Expected BitsPerSample and SamplesPerPixel as reported in the parameters.
  int32_t bitsPerSample, samplesPerPixel;
  std::vector<TRGB> expected;  // colours of the row (ox24RGB / ox8p via palette)
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class BmpDepths : public testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepths, DecodesOneRow) {
  const DepthCase& dc = GetParam();
  BmpSpec s;
  s.width = int32_t(dc.row.size());
  s.height = 1;
  s.bitCount = dc.bitCount;
  // Only indexed depths get a palette, sized to the depth: 16 entries for 4 bits, 256 for 8.
  if (dc.bitCount <= 8) s.palette = DistinctPalette(1 << dc.bitCount);
  s.pixels = PackRows({dc.row}, dc.bitCount);
  BmpLoad l;
  l.params.IsNativePixelFormat = dc.native;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), dc.format);
  EXPECT_EQ(l.params.BitsPerSample, dc.bitsPerSample);
  EXPECT_EQ(l.params.SamplesPerPixel, dc.samplesPerPixel);
  for (size_t x = 0; x < dc.expected.size(); ++x) {
    // For ox8p the stored index is looked up in the bitmap's own palette, so both formats compare
    // as colours against the same expected list.
    const TRGB got = dc.format == ox8p ? l.bitmap.Palette(l.bitmap.Pixels_ox8(int32_t(x), 0))
                                       : l.bitmap.Pixels_ox24RGB(int32_t(x), 0);
    EXPECT_EQ(got, dc.expected[x]) << "pixel " << x;
  }
  if (dc.format == ox8p) {
    // A native indexed load keeps the full palette size of the depth, and the first pixel keeps
    // its raw stored index.
    EXPECT_EQ(l.bitmap.PaletteUsed(), dc.bitCount == 4 ? 16 : 256);
    EXPECT_EQ(l.bitmap.Pixels_ox8(0, 0), dc.row[0]);
  }
}

// Kept at namespace scope so the case list below can name palette entries directly.
const std::vector<TRGB> kPal16 = DistinctPalette(16);
const std::vector<TRGB> kPal256 = DistinctPalette(256);

// In rgb16, 0x0421 holds 1 in each 5-bit field, and shifting that up three bits gives 8; 0x7C00
// fills only the red field, 31 << 3 = 248. In rgb32 the top byte 0xAA does not change the colour,
// and the pixel reports 4 samples of 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpDepths,
    testing::Values(
        DepthCase{"pal4", 4, {1, 15, 7}, false, ox24RGB, 4, 1, {kPal16[1], kPal16[15], kPal16[7]}},
        DepthCase{"pal4native", 4, {1, 15, 7}, true, ox8p, 4, 1, {kPal16[1], kPal16[15], kPal16[7]}},
        DepthCase{"pal8", 8, {0, 255, 128}, false, ox24RGB, 8, 1, {kPal256[0], kPal256[255], kPal256[128]}},
        DepthCase{"pal8native", 8, {0, 255, 128}, true, ox8p, 8, 1, {kPal256[0], kPal256[255], kPal256[128]}},
        // 5-5-5: channels shifted to the top of their byte.
        DepthCase{"rgb16", 16, {0x7FFF, 0x7C00, 0x001F, 0x0421}, false, ox24RGB, 5, 3,
                  {Rgb(248, 248, 248), Rgb(248, 0, 0), Rgb(0, 0, 248), Rgb(8, 8, 8)}},
        // Colour masks in native mode still decode to colour triplets.
        DepthCase{"rgb16native", 16, {0x7FFF}, true, ox24RGB, 5, 3, {Rgb(248, 248, 248)}},
        DepthCase{"rgb24", 24, {0x102030, 0xFFFFFF, 0x000001}, false, ox24RGB, 8, 3,
                  {Rgb(0x10, 0x20, 0x30), Rgb(255, 255, 255), Rgb(0, 0, 1)}},
        DepthCase{"rgb32", 32, {0xAA102030, 0x00FFFFFF}, false, ox24RGB, 8, 4,
                  {Rgb(0x10, 0x20, 0x30), Rgb(255, 255, 255)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, FourBitOddWidthIgnoresTheSpareNibble) {
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bitCount = 4;
  s.palette = DistinctPalette(16);
  // Bytes 0x12 0x3F: the F of the last byte is not a pixel.
  s.pixels = {0x12, 0x3F, 0, 0, 0x45, 0x6F, 0, 0};
  BmpLoad l;
  l.params.IsNativePixelFormat = true;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), 3);
  // Width 3 at 4 bits needs 12 bits, two bytes padded to a four-byte row. 0x12 0x3F give indices
  // 1, 2, 3 for the bottom row (y = 1), and 0x45 0x6F give 4, 5, 6 for the top.
  EXPECT_EQ(l.bitmap.Pixels_ox8(0, 1), 1);
  EXPECT_EQ(l.bitmap.Pixels_ox8(2, 1), 3);
  EXPECT_EQ(l.bitmap.Pixels_ox8(2, 0), 6);
}

// --------------------------------------------------------------- row order

TEST(BmpReader, BottomUpAndTopDownRows) {
  // Runs the same three rows once with a positive stored height (bottom-up) and once with it
  // negated (top-down).
  for (int32_t sign : {1, -1}) {
    BmpSpec s;
    s.width = 2;
    s.height = 3 * sign;
    // Only the blue byte differs between rows, 1, 2 and 3 in stored order, which makes the row
    // each one lands on easy to read back.
    s.pixels = PackRows({{0x000001, 0x000001}, {0x000002, 0x000002}, {0x000003, 0x000003}}, 24);
    BmpLoad l;
    l.Run(BuildBmp(s));
    ASSERT_FALSE(l.aborting);
    // The reported height is positive whichever sign was stored.
    EXPECT_EQ(l.params.Height, 3);
    // The first stored row is the bottom row, or the top one when the
    // height is negative.
    const int32_t firstRow = sign > 0 ? 2 : 0;
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, firstRow).b, 1) << "sign " << sign;
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 1).b, 2);
    // 2 - firstRow is the row at the other end: 0 for bottom-up, 2 for top-down. The middle row is
    // the same either way.
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 2 - firstRow).b, 3);
  }
}

// --------------------------------------------------------------- 1 bit

struct PolarityCase {
  const char* name;
  std::vector<TRGB> palette;
  // True when the expected result is the stored bit flipped.
  bool inverted;
};

void PrintTo(const PolarityCase& c, std::ostream* os) { *os << c.name; }

class BmpOneBitPolarity : public testing::TestWithParam<PolarityCase> {};

TEST_P(BmpOneBitPolarity, OneMeansWhiteInTheResult) {
  const PolarityCase& pc = GetParam();
  BmpSpec s;
  s.width = 10;
  s.height = 1;
  s.bitCount = 1;
  s.palette = pc.palette;
  // Ten pixels span two bytes, so the second, partly filled byte is decoded too.
  s.pixels = PackRows({{1, 0, 1, 1, 0, 0, 0, 0, 1, 0}}, 1);
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), ox1g);
  EXPECT_EQ(l.params.BitsPerSample, 1);
  const bool stored[10] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 0};
  // A pixel reads back as its stored bit, flipped only for the inverted case: with a
  // white-then-black palette, bit 1 selects black and comes back false.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(l.bitmap.Pixels_ox1g(x, 0), stored[x] != pc.inverted) << x;
}

// RedBlue is expected unflipped, like BlackWhite.
INSTANTIATE_TEST_SUITE_P(Bmp, BmpOneBitPolarity,
                         testing::Values(PolarityCase{"BlackWhite", {Rgb(0, 0, 0), Rgb(255, 255, 255)}, false},
                                         PolarityCase{"WhiteBlack", {Rgb(255, 255, 255), Rgb(0, 0, 0)}, true},
                                         PolarityCase{"RedBlue", {Rgb(255, 0, 0), Rgb(0, 0, 255)}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------------- 16 bits

TEST(BmpReader, BitFields565AfterA40ByteHeaderThenPixelsAtTheDataOffset) {
  BmpSpec s;
  s.width = 2;
  s.height = 1;
  s.bitCount = 16;
  // Compression 3 goes with the explicit colour masks set below.
  s.compression = 3;
  s.masks[0] = 0xF800;
  s.masks[1] = 0x07E0;
  s.masks[2] = 0x001F;
  // Writes the three masks right after the 40-byte header instead of inside it.
  s.masksAfterHeader = 3;
  s.gapBeforePixels = 6;  // the pixels are found through the data offset
  s.pixels = PackRows({{0xFFFF, 0x07E0}}, 16);
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  // With 5-6-5 masks, 0xFFFF fills red and blue to 31, shifted up three bits to 248, and green to
  // 63, shifted up two bits to 252; 0x07E0 is the green field alone.
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(248, 252, 248));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), Rgb(0, 252, 0));
  // Masked 16-bit data is reported as uncompressed.
  EXPECT_EQ(l.params.BMP_Compression, ioBMP_UNCOMPRESSED);
}

// A 52-byte header carries its masks itself; nothing follows it but pixels.
TEST(BmpReader, BitFieldsInsideA52ByteHeader) {
  BmpSpec s;
  s.headerSize = 52;
  s.width = 1;
  s.height = 1;
  s.bitCount = 16;
  s.compression = 3;
  s.masks[0] = 0xF800;
  s.masks[1] = 0x07E0;
  s.masks[2] = 0x001F;
  s.pixels = PackRows({{0xF800}}, 16);
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(248, 0, 0));
}

TEST(BmpReader, SixteenBitGreyMasks) {
  for (bool native : {false, true}) {
    BmpSpec s;
    s.headerSize = 108;
    s.width = 2;
    s.height = 1;
    s.bitCount = 16;
    s.compression = 3;
    // Three identical all-ones masks make the data grey.
    s.masks[0] = s.masks[1] = s.masks[2] = 0xFFFFFFFF;
    s.pixels = PackRows({{0xABCD, 0x1234}}, 16);
    BmpLoad l;
    l.params.IsNativePixelFormat = native;
    l.Run(BuildBmp(s));
    ASSERT_FALSE(l.aborting);
    if (native) {
      ASSERT_EQ(l.bitmap.PixelFormat(), ox16g);
      // Native mode keeps the full 16-bit value in an ox16g bitmap.
      EXPECT_EQ(l.bitmap.Pixels_ox16g(0, 0), 0xABCD);
      EXPECT_EQ(l.bitmap.Pixels_ox16g(1, 0), 0x1234);
    } else {
      ASSERT_EQ(l.bitmap.PixelFormat(), ox24RGB);
      // Widened, only the high byte 0xAB of 0xABCD survives, in all three channels.
      EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(0xAB, 0xAB, 0xAB));
    }
  }
}

// --------------------------------------------------------------- 32 bits

BmpSpec AlphaSpec(std::vector<uint32_t> row) {
  BmpSpec s;
  s.headerSize = 124;
  s.width = int32_t(row.size());
  s.height = 1;
  s.bitCount = 32;
  s.compression = 3;
  s.masks[0] = 0x00FF0000;
  s.masks[1] = 0x0000FF00;
  s.masks[2] = 0x000000FF;
  // Alpha mask in the top byte, so the pixel layout is 0xAARRGGBB.
  s.masks[3] = 0xFF000000;
  s.pixels = PackRows({row}, 32);
  return s;
}

struct AlphaCase {
  const char* name;
  bool handleTransparency;
  std::vector<uint32_t> row;
  // Whether an alpha channel and a returned mask are expected.
  bool expectAlpha;
};

void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }

class BmpAlpha : public testing::TestWithParam<AlphaCase> {};

TEST_P(BmpAlpha, AlphaChannelOnlyWhenAskedAndMeaningful) {
  const AlphaCase& ac = GetParam();
  BmpLoad l;
  l.params.BMP_HandleTransparency = ac.handleTransparency;
  l.Run(BuildBmp(AlphaSpec(ac.row)));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.bitmap.HasAlphaChannel(), ac.expectAlpha);
  // maskReturned must agree with HasAlphaChannel in every case.
  EXPECT_EQ(l.maskReturned, ac.expectAlpha);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(0x11, 0x22, 0x33));
  if (ac.expectAlpha) {
    // Each alpha equals the top byte of its stored pixel, for example 0x80 for 0x80112233.
    for (size_t x = 0; x < ac.row.size(); ++x) EXPECT_EQ(l.bitmap.Alpha(int32_t(x), 0), ac.row[x] >> 24) << x;
  }
}

// Alpha is expected only when BMP_HandleTransparency is on and the alphas are mixed. All 0 or all
// 0xFF give none, while 0xFF next to 0x00 counts as mixed.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpAlpha,
    testing::Values(AlphaCase{"NotAsked", false, {0x80112233, 0x00000000}, false},
                    AlphaCase{"AllZero", true, {0x00112233, 0x00445566}, false},
                    AlphaCase{"AllOpaque", true, {0xFF112233, 0xFF445566}, false},
                    AlphaCase{"Mixed", true, {0x80112233, 0x00445566, 0xFF000000}, true},
                    AlphaCase{"ZeroAndOpaque", true, {0xFF112233, 0x00445566}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, ThirtyTwoBitUnusualMaskOrder) {
  BmpSpec s = AlphaSpec({0x11223344});
  s.masks[0] = 0x000000FF;  // red in the low byte
  s.masks[1] = 0xFF000000;
  s.masks[2] = 0x0000FF00;
  s.masks[3] = 0;
  BmpLoad l;
  l.params.BMP_HandleTransparency = true;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  // With red in the low byte, green in the top byte and blue in the second byte, 0x11223344 gives
  // red 0x44, green 0x11 and blue 0x33.
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(0x44, 0x11, 0x33));
  EXPECT_FALSE(l.bitmap.HasAlphaChannel());  // empty alpha mask: every alpha 0
}

// Many writers put only three masks after a 40-byte header and the pixels
// right behind them: the first pixel must not be taken for an alpha mask.
TEST(BmpReader, ThreeMasksAfterA40ByteHeaderGiveNoAlpha) {
  BmpSpec s;
  s.width = 2;
  s.height = 1;
  s.bitCount = 32;
  s.compression = 3;
  s.masks[0] = 0x0000FF00;
  s.masks[1] = 0x00FF0000;
  s.masks[2] = 0xFF000000;
  // Only three masks follow the header, and the pixels come right after them.
  s.masksAfterHeader = 3;
  s.pixels = PackRows({{0x332211F0, 0x66554400}}, 32);
  BmpLoad l;
  l.params.BMP_HandleTransparency = true;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  // Red 0x0000FF00, green 0x00FF0000 and blue 0xFF000000 pick 0x11, 0x22 and 0x33 out of
  // 0x332211F0. The low byte 0xF0, which no mask covers, does not show up as alpha.
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), Rgb(0x44, 0x55, 0x66));
  EXPECT_FALSE(l.bitmap.HasAlphaChannel());
}

// --------------------------------------------------------------- parameters

TEST(BmpReader, ResolutionFromPixelsPerMetre) {
  // The expected values are ppm × 0.0254 rounded to the nearest whole number: 3780 gives 96.01,
  // 2835 gives 72.01 and 39 gives 0.99, so 1. Zero and negative values give 300. Only x varies, so
  // DpiY stays 96.
  const struct {
    int32_t ppm;
    int32_t dpi;
  } cases[] = {{3780, 96}, {2835, 72}, {11811, 300}, {0, 300}, {-5000, 300}, {39, 1}};
  for (const auto& c : cases) {
    BmpSpec s;
    s.xPelsPerMeter = c.ppm;
    s.yPelsPerMeter = 3780;
    s.pixels = PackRows({{0}}, 24);
    BmpLoad l;
    l.Run(BuildBmp(s));
    EXPECT_EQ(l.params.DpiX(), c.dpi) << c.ppm;
    EXPECT_EQ(l.params.DpiY(), 96);
  }
}

TEST(BmpReader, HeaderOnlyFillsParametersAndLeavesTheBitmap) {
  BmpSpec s;
  s.width = 5;
  // Negative height means top-down storage, yet Width and Height come back positive.
  s.height = -4;
  s.bitCount = 4;
  s.palette = DistinctPalette(16);
  s.pixels = PackRows(std::vector<std::vector<uint32_t>>(4, std::vector<uint32_t>(5, 3)), 4);
  BmpLoad l;
  // A small prepared bitmap with one marked pixel shows whether the header-only read touched it.
  l.bitmap.Allocate(2, 2, ox8g);
  l.bitmap.SetPixels_ox8(1, 1, 77);
  // The second argument asks for the header only.
  l.Run(BuildBmp(s), true);
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 5);
  EXPECT_EQ(l.params.Height, 4);
  EXPECT_EQ(l.params.OriginalWidth, 5);
  EXPECT_EQ(l.params.BitsPerSample, 4);
  EXPECT_EQ(l.params.SamplesPerPixel, 1);
  ASSERT_EQ(l.params.ColorMapCount(), 16);
  EXPECT_EQ(l.params.ColorMap()[3], DistinctPalette(16)[3]);
  EXPECT_EQ(l.params.ImageCount(), 1);
  EXPECT_EQ(l.bitmap.Width(), 2);
  EXPECT_EQ(l.bitmap.PixelFormat(), ox8g);
  EXPECT_EQ(l.bitmap.Pixels_ox8(1, 1), 77);
  // No rows are decoded, so no progress is reported.
  EXPECT_TRUE(l.progress.empty());
}

TEST(BmpReader, ColorMapIsReplacedByEachFile) {
  BmpLoad l;
  // A palette left from an earlier load; a 24-bit file without one leaves the count at 0.
  l.params.SetColorMap(DistinctPalette(7));
  BmpSpec s;
  s.pixels = PackRows({{0}}, 24);
  l.Run(BuildBmp(s));
  EXPECT_EQ(l.params.ColorMapCount(), 0);
}

TEST(BmpReader, ColoursUsedLimitsThePaletteAndStrayIndicesAreBlack) {
  BmpSpec s;
  s.width = 3;
  s.height = 1;
  s.bitCount = 8;
  s.palette = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
  s.pixels = PackRows({{1, 2, 255}}, 8);
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.ColorMapCount(), 2);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(4, 5, 6));
  // Only two palette entries are stored, so the count is 2. Index 1 maps to (4, 5, 6), while
  // indices 2 and 255 fall beyond the palette and come out black.
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), Rgb(0, 0, 0));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(2, 0), Rgb(0, 0, 0));
}

TEST(BmpReader, ResourceDataStartsWithTheInfoHeader) {
  BmpSpec s;
  s.fileHeader = false;
  s.width = 2;
  s.height = 1;
  s.pixels = PackRows({{0x010203, 0x040506}}, 24);
  BmpLoad l;
  // With IsResource the data is read from the info header onward, with no file header in front.
  l.params.IsResource = true;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), Rgb(4, 5, 6));
}

TEST(BmpReader, FullProcedureWithoutFileHeaderAtAStreamOffset) {
  BmpSpec s;
  s.fileHeader = false;
  s.width = 1;
  s.height = 1;
  s.pixels = PackRows({{0x0A0B0C}}, 24);
  // Seven filler bytes sit in front of the DIB, and the stream is positioned past them before
  // reading.
  std::vector<uint8_t> data(7, 0xEE);  // something in front, as inside an icon
  const std::vector<uint8_t> dib = BuildBmp(s);
  data.insert(data.end(), dib.begin(), dib.end());
  TOXMemoryStream stream(data);
  stream.Seek(7, soBeginning);
  TOXBitmap bmp;
  TIOParams params;
  bool aborting = false;
  TProgressRec rec;
  // After the call, the test checks the aborting flag through this pointer.
  rec.Aborting = &aborting;
  std::unique_ptr<TOXBitmap> mask;
  // Reading starts at the stream's current position, seven bytes in.
  BMPReadStream(stream, bmp, 0, params, rec, false, true, mask, true);
  ASSERT_FALSE(aborting);
  EXPECT_EQ(bmp.Pixels_ox24RGB(0, 0), Rgb(0x0A, 0x0B, 0x0C));
}

// --------------------------------------------------------------- progress

TEST(BmpReader, ProgressReportsChangesOnlyAndStopsOnAbort) {
  BmpSpec s;
  s.width = 1;
  s.height = 200;
  s.bitCount = 8;
  s.palette = DistinctPalette(2);
  s.pixels = PackRows(std::vector<std::vector<uint32_t>>(200, {1}), 8);
  BmpLoad full;
  full.Run(BuildBmp(s));
  ASSERT_FALSE(full.aborting);
  // With 200 rows, each percentage covers two rows. A value is reported only when it changes, so
  // each of 0 to 99 appears once.
  ASSERT_EQ(full.progress.size(), 100u);  // 0..99, each once
  for (size_t i = 0; i < full.progress.size(); ++i) EXPECT_EQ(full.progress[i], int(i));

  BmpLoad stopped;
  // With abortAt at 50, the load ends aborted and 50 is the last progress value recorded.
  stopped.abortAt = 50;
  stopped.Run(BuildBmp(s));
  EXPECT_TRUE(stopped.aborting);
  EXPECT_EQ(stopped.progress.back(), 50);
  // Rows 0..99 of the file (the bottom half) were decoded, the rest not.
  EXPECT_EQ(stopped.bitmap.Pixels_ox24RGB(0, 199), DistinctPalette(2)[1]);
  EXPECT_EQ(stopped.bitmap.Pixels_ox24RGB(0, 0), Rgb(0, 0, 0));
}

// --------------------------------------------------------------- bad input

TEST(BmpReader, MissingSignatureChangesNothing) {
  BmpSpec s;
  // Corrupts the first byte of the "BM" signature.
  s.signature[0] = 'X';
  s.pixels = PackRows({{0}}, 24);
  BmpLoad l;
  l.params.Width = 77;
  l.params.SetColorMap(DistinctPalette(3));
  l.bitmap.Allocate(2, 2, ox8g);
  l.Run(BuildBmp(s));
  // The load fails before writing anything: the width, the colour map and the prepared ox8g bitmap
  // all stay as set.
  EXPECT_TRUE(l.aborting);
  EXPECT_EQ(l.params.Width, 77);
  EXPECT_EQ(l.params.ColorMapCount(), 3);
  EXPECT_EQ(l.bitmap.PixelFormat(), ox8g);
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> file;
  bool expectBitmap;  // a bitmap of the header's size is left
};

BmpSpec Plain24(int32_t w, int32_t h) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  // abs(h) rows, so a negative height still gets one row of mid-grey 0x808080 per image row.
  s.pixels = PackRows(std::vector<std::vector<uint32_t>>(size_t(std::abs(h)), std::vector<uint32_t>(size_t(w), 0x808080)), 24);
  return s;
}

std::vector<BadCase> BadCases() {
  std::vector<BadCase> v;
  // Empty input: nothing to read at all.
  v.push_back({"Empty", {}, false});
  {
    std::vector<uint8_t> f = BuildBmp(Plain24(1, 1));
    // Keeps only the 14-byte file header.
    f.resize(14);
    v.push_back({"OnlyFileHeader", f, false});
  }
  {
    BmpSpec s = Plain24(1, 1);
    s.headerSize = 8;  // no layout is that short
    v.push_back({"HeaderSize8", BuildBmp(s), false});
  }
  {
    std::vector<uint8_t> f = BuildBmp(Plain24(1, 1));
    // Offset 14 is where the info header and its little-endian size field begin, so byte 3 is the
    // field's highest byte; 0x7F there gives a size of about two billion.
    f[14 + 3] = 0x7F;  // a header size far longer than the file
    v.push_back({"HeaderSizeHuge", f, false});
  }
  {
    BmpSpec s = Plain24(1, 1);
    s.width = 0;
    v.push_back({"ZeroWidth", BuildBmp(s), false});
  }
  {
    BmpSpec s = Plain24(1, 1);
    s.width = -5;
    v.push_back({"NegativeWidth", BuildBmp(s), false});
  }
  {
    BmpSpec s = Plain24(1, 1);
    // The most negative height, whose magnitude has no int32_t representation.
    s.height = INT32_MIN;
    v.push_back({"HeightIntMin", BuildBmp(s), false});
  }
  {
    BmpSpec s = Plain24(1, 1);
    s.width = 3000000;
    s.height = 2000000;  // terabytes claimed by a file of a few bytes
    v.push_back({"HugeDimensions", BuildBmp(s), false});
  }
  {
    BmpSpec s = Plain24(4, 4);
    s.bitCount = 2;  // not a bit count we decode
    // Cases marked true get past the header checks, so a bitmap of the header's size is left when
    // decoding fails.
    v.push_back({"BitCount2", BuildBmp(s), true});
  }
  {
    BmpSpec s = Plain24(4, 4);
    s.bitCount = 30000;
    v.push_back({"BitCount30000", BuildBmp(s), true});
  }
  {
    BmpSpec s = Plain24(4, 4);
    s.bitCount = 8;
    s.compression = 2;  // RLE4 with 8 bits
    s.palette = DistinctPalette(4);
    v.push_back({"Rle4With8Bits", BuildBmp(s), true});
  }
  {
    BmpSpec s = Plain24(4, 4);
    s.bitCount = 1;
    s.compression = 1;
    s.palette = DistinctPalette(2);
    // 1-bit data with compression 1.
    v.push_back({"OneBitRle", BuildBmp(s), true});
  }
  {
    BmpSpec s;
    s.bitCount = 8;
    s.palette = DistinctPalette(256);
    std::vector<uint8_t> f = BuildBmp(s);
    // 14 + 40 bytes of headers plus 100 bytes leaves the 256-entry palette, 1024 bytes when
    // stored, incomplete.
    f.resize(14 + 40 + 100);  // cut inside the palette
    v.push_back({"CutInPalette", f, true});
  }
  return v;
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BmpBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(BmpBadInput, SetsAbortingWithoutCrashing) {
  const BadCase& bc = GetParam();
  BmpLoad l;
  l.Run(bc.file);
  EXPECT_TRUE(l.aborting);
  // A bitmap is left exactly when the case says so.
  EXPECT_EQ(!l.bitmap.IsEmpty(), bc.expectBitmap);
  // No failed load leaves an alpha channel.
  EXPECT_FALSE(l.bitmap.HasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(Bmp, BmpBadInput, testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpReader, ShortFileKeepsTheRowsItHolds) {
  std::vector<uint8_t> f = BuildBmp(Plain24(2, 4));
  const size_t rowLen = 8;
  // Each 2-pixel 24-bit row is 6 bytes padded to 8. Removing 12 bytes leaves two whole rows and 4
  // bytes of the third: one full pixel plus one byte.
  f.resize(f.size() - rowLen - rowLen / 2);  // 2.5 of 4 rows left
  BmpLoad l;
  l.Run(f);
  EXPECT_TRUE(l.aborting);
  ASSERT_EQ(l.bitmap.Height(), 4);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 3), Rgb(0x80, 0x80, 0x80));  // first stored row
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 2), Rgb(0x80, 0x80, 0x80));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 1), Rgb(0x80, 0x80, 0x80));  // the half row's whole pixel
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(0, 0, 0));           // never read: cleared
}

TEST(BmpReader, HeaderOnlyOfAHugeImageAllocatesNothing) {
  BmpSpec s = Plain24(1, 1);
  s.width = 3000000;
  s.height = 2000000;
  BmpLoad l;
  l.Run(BuildBmp(s), true);
  // Unlike the HugeDimensions bad case, a header-only read accepts the size: there is no abort,
  // the dimensions are reported and the bitmap stays empty.
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 3000000);
  EXPECT_EQ(l.params.Height, 2000000);
  EXPECT_TRUE(l.bitmap.IsEmpty());
}

}  // namespace

namespace {

// ------------------------------------------------- bitmaps without "BM"

// A .dib saved from the clipboard starts with its info header; asked for a
// bitmap, the reader takes such data as a bitmap without its file header.
struct HeaderlessCase {
  const char* name;
  uint32_t headerSize;
  // Bit depth 8 or 24; the test body builds data for these two only.
  uint16_t bitCount;
};
void PrintTo(const HeaderlessCase& c, std::ostream* os) { *os << c.name; }

class BmpHeaderless : public testing::TestWithParam<HeaderlessCase> {};

TEST_P(BmpHeaderless, InfoHeaderFirstIsReadAsABitmap) {
  const HeaderlessCase c = GetParam();
  BmpSpec s;
  s.fileHeader = false;
  s.headerSize = c.headerSize;
  s.width = 2;
  s.height = 2;
  s.bitCount = c.bitCount;
  // 8-bit cases get a four-entry palette and indices; the others get 24-bit colours.
  if (c.bitCount == 8) {
    s.palette = DistinctPalette(4);
    s.pixels = PackRows({{1, 2}, {3, 0}}, 8);  // bottom row first
  } else {
    s.pixels = PackRows({{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}}, 24);
  }
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), 2);
  ASSERT_EQ(l.bitmap.Height(), 2);
  if (c.bitCount == 8) {
    const std::vector<TRGB> pal = DistinctPalette(4);
    // Bottom row {1, 2} is stored first and lands at y = 1.
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 1), pal[1]);
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 1), pal[2]);
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), pal[3]);
  } else {
    // The second pixel of the first stored row (the bottom one, y = 1) is 0x040506; the first
    // pixel of the top row is 0x0A0B0C.
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 1), Rgb(4, 5, 6));
    EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), Rgb(0x0A, 0x0B, 0x0C));
  }
}

// Covers 12-, 40-, 108- and 124-byte headers, none with a file header in front.
INSTANTIATE_TEST_SUITE_P(Bmp, BmpHeaderless,
                         testing::Values(HeaderlessCase{"Windows_24bit", 40, 24}, HeaderlessCase{"Windows_8bit", 40, 8},
                                         HeaderlessCase{"OS2Core_24bit", 12, 24}, HeaderlessCase{"V4_24bit", 108, 24},
                                         HeaderlessCase{"V5_8bit", 124, 8}));

// Data that is neither "BM" nor a believable info header is still refused.
TEST(BmpReader, NeitherSignatureNorInfoHeaderIsRefused) {
  // Each case breaks one check of a believable info header: a size that matches no layout, zero
  // planes, or a bit count of 7.
  const struct {
    const char* what;
    uint32_t headerSize;
    uint16_t planes;
    uint16_t bitCount;
  } cases[] = {
      {"unknown header size", 41, 1, 24},
      {"no plane", 40, 0, 24},
      {"bit count 7", 40, 1, 7},
  };
  for (const auto& c : cases) {
    BmpSpec s;
    s.fileHeader = false;
    s.headerSize = c.headerSize;
    s.planes = c.planes;
    s.bitCount = c.bitCount;
    // Four zero bytes of pixel data follow the header.
    s.pixels = std::vector<uint8_t>(4, 0);
    BmpLoad l;
    l.Run(BuildBmp(s));
    EXPECT_TRUE(l.aborting) << c.what;
    // Refused input leaves no bitmap at all.
    EXPECT_TRUE(l.bitmap.IsEmpty()) << c.what;
  }
}

}  // namespace
