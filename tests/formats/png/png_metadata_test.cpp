// Background colour and resolution from their chunks' values.
#include <gtest/gtest.h>

#include "formats/png/png_layout.h"
#include "formats/png/png_metadata.h"

using namespace ox;

namespace {

// Each expected value is the pixels-per-metre count times 0.0254 inches per metre, rounded; e.g.
// 3780 × 0.0254 = 96.012 gives 96, and 11811 × 0.0254 = 299.9994 gives 300. The largest uint32
// gives about 109092169.29, which still fits the int32 result.
TEST(PngMetadata, DpiFromPixelsPerMetre) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {3780, 96},   // the usual screen resolution
      {11811, 300},
      {2835, 72},
      {0, 0},       // none: the caller takes the default
      {1, 0},
      {2500, 64},   // exactly 63.5: halves go to the even neighbour
      {7500, 190},  // exactly 190.5
      {0xFFFFFFFFu, 109092169},
  };
  for (auto [ppm, dpi] : cases) EXPECT_EQ(PNGDpiFromPixelsPerMeter(ppm), dpi) << ppm << " pixels per metre";
}

// The chunk's fields are, in order, palette index, grey, red, green and blue, as the cases below
// use them.
struct BackgroundCase {
  const char* what;
  int colorType, bitDepth;
  TPNGBackgroundChunk chunk;
  bool found;
  TRGB expected;  // b, g, r
};

// Grey below 8 bits is scaled to 0..255: at 2 bits, 1 × 255 / 3 = 85, and at 4 bits, 15 × 255 / 15
// = 255. The 16-bit values keep their high byte, so red 0x1234 gives 0x12. Index 2 is one past the
// two-entry palette, so no colour is found.
TEST(PngMetadata, BackgroundColourForEveryKindOfImage) {
  const std::vector<TRGB> palette = {{1, 2, 3}, {10, 20, 30}};
  const BackgroundCase cases[] = {
      {"16-bit RGB: high bytes", kPNGColorRGB, 16, {0, 0, 0x1234, 0xABCD, 0x00FF}, true, {0x00, 0xAB, 0x12}},
      {"8-bit RGB: as stored", kPNGColorRGBAlpha, 8, {0, 0, 200, 100, 50}, true, {50, 100, 200}},
      {"16-bit grey", kPNGColorGray, 16, {0, 0x8000, 0, 0, 0}, true, {0x80, 0x80, 0x80}},
      {"8-bit grey", kPNGColorGrayAlpha, 8, {0, 77, 0, 0, 0}, true, {77, 77, 77}},
      {"4-bit grey scaled", kPNGColorGray, 4, {0, 15, 0, 0, 0}, true, {255, 255, 255}},
      {"2-bit grey scaled", kPNGColorGray, 2, {0, 1, 0, 0, 0}, true, {85, 85, 85}},
      {"1-bit grey scaled", kPNGColorGray, 1, {0, 1, 0, 0, 0}, true, {255, 255, 255}},
      {"palette entry", kPNGColorPalette, 8, {1, 0, 0, 0, 0}, true, {10, 20, 30}},
      {"palette index beyond the palette", kPNGColorPalette, 8, {2, 0, 0, 0, 0}, false, {}},
  };
  for (const BackgroundCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = PNGBackgroundColor(c.chunk, c.colorType, c.bitDepth, palette);
    // ASSERT stops the case before a missing value could be dereferenced.
    ASSERT_EQ(got.has_value(), c.found);
    if (got) {
      EXPECT_EQ(*got, c.expected);
    }
  }
}

}  // namespace
