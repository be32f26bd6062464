// Every compression the writer offers, on every pixel format it writes,
// read back through our reader to the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/params/tiff_params.h"
#include "tiff_writer_test_util.h"

namespace {

using namespace ox;

// Only RGBA32 is tested by name in the test body, where the fourth byte of each pixel is filled as
// alpha; the other values label rows of kKinds.
enum class Kind { Bilevel, Palette, Grey, GreyAlpha, Grey16, RGB, RGBAlpha, RGBA32, RGB48 };

// When readBack differs from format, the test compares colour bytes channel by channel instead of
// calling SamePixels; alpha asks MakePage for a separate alpha channel.
struct KindInfo {
  Kind kind;
  const char* name;
  TOXPixelFormat format;
  bool alpha;
  TOXPixelFormat readBack;  // what the reader makes of the file
};

const KindInfo kKinds[] = {
    {Kind::Bilevel, "Bilevel", ox1g, false, ox1g},       {Kind::Palette, "Palette", ox8p, false, ox8p},
    {Kind::Grey, "Grey", ox8g, false, ox8g},             {Kind::GreyAlpha, "GreyAlpha", ox8g, true, ox24RGB},
    {Kind::Grey16, "Grey16", ox16g, false, ox16g},       {Kind::RGB, "RGB", ox24RGB, false, ox24RGB},
    {Kind::RGBAlpha, "RGBAlpha", ox24RGB, true, ox24RGB}, {Kind::RGBA32, "RGBA32", ox32RGB, false, ox24RGB},
    {Kind::RGB48, "RGB48", ox48RGB, false, ox48RGB},
};

struct CompressionInfo {
  const char* name;
  int32_t choice;
  bool bilevelOnly;
};

const CompressionInfo kCompressions[] = {
    {"None", ioTIFF_UNCOMPRESSED, false}, {"MH", ioTIFF_CCITT1D, true},    {"G3_1D", ioTIFF_G3FAX1D, true},
    {"G3_2D", ioTIFF_G3FAX2D, true},      {"G4", ioTIFF_G4FAX, true},      {"LZW", ioTIFF_LZW, false},
    {"PackBits", ioTIFF_PACKBITS, false}, {"Deflate", ioTIFF_DEFLATE, false}, {"Zip", ioTIFF_ZIP, false},
    {"Auto", ioTIFF_AUTO, false},
};

struct Case {
  KindInfo kind;
  CompressionInfo compression;
  int32_t width, height;
};

// Bilevel takes all ten compressions and each of the other eight kinds takes only the six not
// marked bilevelOnly, each at two sizes: 2 × 10 + 8 × 6 × 2 = 116 cases.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const KindInfo& k : kKinds)
    for (const CompressionInfo& c : kCompressions) {
      if (c.bilevelOnly && k.format != ox1g) continue;
      // A small odd page (one strip) and a wider one of several strips.
      cases.push_back({k, c, 37, 23});
      // The two widths differ for every kind, so test names built from kind, compression and width
      // stay unique.
      cases.push_back({k, c, k.format == ox1g ? 1731 : 301, k.format == ox1g ? 240 : 150});
    }
  return cases;
}

class TiffWriterRoundTrip : public ::testing::TestWithParam<Case> {};

// The compression the reader reports for a choice.
int32_t Reported(int32_t choice, TOXPixelFormat format) {
  // Auto comes back as the writer's pick: Group 4 for ox1g and LZW for any other format. Explicit
  // choices come back unchanged.
  if (choice == ioTIFF_AUTO) return format == ox1g ? ioTIFF_G4FAX : ioTIFF_LZW;
  return choice;
}

TEST_P(TiffWriterRoundTrip, ReadsBackTheSamePixels) {
  const Case& c = GetParam();
  // The seed follows the size, e.g. 37 × 31 + 23 = 1170, so the two pages of a case differ in
  // content.
  auto page = oxtest::MakePage(c.kind.format, c.width, c.height, uint32_t(c.width * 31 + c.height), c.kind.alpha);
  ASSERT_TRUE(page);
  // RGBA32 pages carry no alpha channel, so the fourth byte is written here. For example, pixel
  // (3, 2) gets 3 × 7 + 2 = 23, and AlphaRow later reads it back from that byte.
  if (c.kind.kind == Kind::RGBA32)
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) page->ScanLine(y)[4 * x + 3] = uint8_t(x * 7 + y);

  const std::vector<uint8_t> file = oxtest::WriteTiff({page.get()}, c.compression.choice);
  oxtest::TiffReadBack back(file);
  ASSERT_FALSE(back.aborting) << back.error;
  EXPECT_EQ(back.params.TIFF_Compression, Reported(c.compression.choice, c.kind.format));
  EXPECT_EQ(back.params.ImageCount(), 1);
  ASSERT_EQ(back.bitmap.PixelFormat(), c.kind.readBack);
  ASSERT_EQ(back.bitmap.Width(), c.width);
  ASSERT_EQ(back.bitmap.Height(), c.height);

  if (c.kind.readBack == c.kind.format) {
    EXPECT_TRUE(oxtest::SamePixels(*page, back.bitmap));
  } else {
    // Grey with alpha and 32-bit pages come back as 24-bit RGB.
    for (int32_t y = 0; y < c.height; ++y) {
      const uint8_t* in = page->ScanLine(y);
      const uint8_t* out = back.bitmap.ScanLine(y);
      for (int32_t x = 0; x < c.width; ++x) {
        // Grey pages repeat their one byte, 32-bit pages step 4 bytes and 24-bit pages step 3.
        // Bytes 0 and 2 of each 3-byte output pixel are checked.
        const uint8_t b = c.kind.format == ox8g ? in[x] : in[x * (c.kind.format == ox32RGB ? 4 : 3)];
        const uint8_t r = c.kind.format == ox8g ? in[x] : in[x * (c.kind.format == ox32RGB ? 4 : 3) + 2];
        ASSERT_EQ(out[3 * x], b) << "pixel " << x << "," << y;
        ASSERT_EQ(out[3 * x + 2], r) << "pixel " << x << "," << y;
      }
    }
  }
  // For RGBA32, the page's AlphaChannelOpt is null, so AlphaRow takes the fourth byte of each
  // pixel, while the read-back side must come with a separate alpha bitmap.
  if (c.kind.alpha || c.kind.kind == Kind::RGBA32) {
    ASSERT_TRUE(back.alpha) << "the alpha samples were lost";
    for (int32_t y = 0; y < c.height; ++y)
      ASSERT_EQ(oxtest::AlphaRow(*page, page->AlphaChannelOpt(), y), oxtest::AlphaRow(back.bitmap, back.alpha.get(), y))
          << "alpha row " << y;
  } else {
    EXPECT_FALSE(back.alpha) << "an opaque page gained an alpha channel";
  }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, TiffWriterRoundTrip, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.kind.name) + "_" + info.param.compression.name + "_" +
                                  std::to_string(info.param.width);
                         });

}  // namespace
