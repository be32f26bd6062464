// The PNG reader on images written in the tests: every colour type and
// depth, converted and native, interlaced or not, with transparency; the
// parameters it reports; progress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/png/png_fixtures.h"
#include "formats/png/png_test_harness.h"
#include "image/settings.h"
#include "support/png_reference.h"

using namespace ox;
using namespace oxtest;

namespace {

// Compares every pixel (and alpha, when expected) with the fixture's.
void ExpectPicture(TOXBitmap& bmp, const PngFixture& f, bool alphaExpected) {
  // The RGBA copy lists channels in the same order as the fixture's expected samples, so channel c
  // of each can be compared directly.
  const RgbaImage ours = BitmapToRgba(bmp);
  ASSERT_EQ(ours.width, int32_t(f.picture.width));
  ASSERT_EQ(ours.height, int32_t(f.picture.height));
  // Counts every mismatch but reports only the first five: bad++ runs only when a channel differs,
  // because && stops on equal channels. The final check then fails with the full count.
  int bad = 0;
  for (int32_t y = 0; y < ours.height; ++y) {
    for (int32_t x = 0; x < ours.width; ++x) {
      const uint8_t* p = ours.At(x, y);
      // The fixture's expected samples are row-major: pixel (x, y) sits at y × width + x.
      const auto& e = f.expected[size_t(y) * f.picture.width + size_t(x)];
      const int channels = alphaExpected ? 4 : 3;
      for (int c = 0; c < channels; ++c) {
        if (p[c] != e[c] && bad++ < 5)
          ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << int(p[c]) << " instead of "
                        << int(e[c]);
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

// One decode case: the file's colour type and depth, whether it carries a tRNS chunk, whether the
// native layout is asked for, and the bitmap format that should come back.
struct ReadCase {
  int colorType, bitDepth;
  PngTrns trns;
  bool native;
  TOXPixelFormat format;
  bool alpha;  // an alpha channel comes back
};

const ReadCase kReadCases[] = {
    {PNG_COLOR_TYPE_GRAY, 1, PngTrns::None, false, ox1g, false},
    {PNG_COLOR_TYPE_GRAY, 2, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_GRAY, 4, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_GRAY, 8, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_GRAY, 16, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_GRAY, 8, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_GRAY, 16, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_GRAY, 4, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_RGB, 8, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_RGB, 16, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_RGB, 8, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_RGB, 16, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_PALETTE, 1, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_PALETTE, 2, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_PALETTE, 4, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_PALETTE, 8, PngTrns::None, false, ox24RGB, false},
    {PNG_COLOR_TYPE_PALETTE, 4, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_PALETTE, 8, PngTrns::Present, false, ox24RGB, true},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PngTrns::None, false, ox24RGB, true},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16, PngTrns::None, false, ox24RGB, true},
    {PNG_COLOR_TYPE_RGB_ALPHA, 8, PngTrns::None, false, ox24RGB, true},
    {PNG_COLOR_TYPE_RGB_ALPHA, 16, PngTrns::None, false, ox24RGB, true},
    // Native: 8/16-bit grey and 8-bit palette keep their layout; a grey
    // tRNS is not turned into alpha then.
    {PNG_COLOR_TYPE_GRAY, 8, PngTrns::None, true, ox8g, false},
    {PNG_COLOR_TYPE_GRAY, 16, PngTrns::None, true, ox16g, false},
    {PNG_COLOR_TYPE_GRAY, 8, PngTrns::Present, true, ox8g, false},
    {PNG_COLOR_TYPE_PALETTE, 8, PngTrns::None, true, ox8p, false},
    {PNG_COLOR_TYPE_PALETTE, 8, PngTrns::Present, true, ox8p, true},
    {PNG_COLOR_TYPE_GRAY, 1, PngTrns::None, true, ox1g, false},
    {PNG_COLOR_TYPE_GRAY, 4, PngTrns::None, true, ox24RGB, false},
    {PNG_COLOR_TYPE_PALETTE, 1, PngTrns::None, true, ox24RGB, false},
    {PNG_COLOR_TYPE_PALETTE, 4, PngTrns::None, true, ox24RGB, false},
    {PNG_COLOR_TYPE_RGB, 16, PngTrns::None, true, ox24RGB, false},
    {PNG_COLOR_TYPE_RGB_ALPHA, 8, PngTrns::None, true, ox24RGB, true},
};

// Each case is read twice, once plain and once interlaced, and both must give the same parameters
// and picture.
TEST(PngReader, EveryColourTypeAndDepthDecodesToItsPicture) {
  for (const ReadCase& c : kReadCases) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE("colour type " + std::to_string(c.colorType) + ", depth " + std::to_string(c.bitDepth) +
                   (c.trns == PngTrns::Present ? ", tRNS" : "") + (c.native ? ", native" : "") +
                   (interlaced ? ", interlaced" : ""));
      const PngFixture f = MakePngFixture(c.colorType, c.bitDepth, interlaced, c.trns);
      // An empty byte vector means the fixture could not be built, so the case stops before the
      // reader sees it.
      ASSERT_FALSE(f.bytes.empty());
      auto run = RunPng(f.bytes, PngRunOptions().SetNative(c.native));
      EXPECT_FALSE(run->Aborting);
      ASSERT_EQ(run->Bitmap.PixelFormat(), c.format);
      EXPECT_EQ(run->Bitmap.HasAlphaChannel(), c.alpha);
      // The returned alpha must not be Full, so a case with alpha expected also proves that values
      // other than the default reached the channel.
      if (c.alpha) {
        EXPECT_FALSE(run->Bitmap.AlphaChannel()->Full());
      }
      ExpectPicture(run->Bitmap, f, c.alpha);
      EXPECT_EQ(run->Params.PNG_Interlaced, interlaced);
      // A palette file reports 8 bits per sample at every index depth; other files report the file
      // depth, e.g. 16 for 16-bit grey even when it comes back as ox24RGB.
      EXPECT_EQ(run->Params.BitsPerSample, c.colorType == PNG_COLOR_TYPE_PALETTE ? 8 : c.bitDepth);
      EXPECT_EQ(run->Params.SamplesPerPixel, ChannelsOf(c.colorType));
      // A palette file must yield a colour map of 2^depth entries, e.g. 16 at depth 4; other
      // colour types must leave it empty.
      EXPECT_EQ(run->Params.ColorMapCount(), c.colorType == PNG_COLOR_TYPE_PALETTE ? 1 << c.bitDepth : 0);
      ASSERT_FALSE(run->Progress.empty());
      EXPECT_EQ(run->Progress.back(), 100);
      // Only the bitmap's own alpha channel is used; the separate mask output stays null.
      EXPECT_FALSE(run->AlphaMask);
    }
  }
}

TEST(PngReader, OneBitGreyKeepsTheFileRows) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    // A width of 21 gives two full bytes plus five pixels in the third byte of each row, and a
    // height of 9.
    const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_GRAY, 1, interlaced, PngTrns::None, 21, 9);
    auto run = RunPng(f.bytes);
    ASSERT_EQ(run->Bitmap.PixelFormat(), ox1g);
    for (uint32_t y = 0; y < f.picture.height; ++y) {
      // The scan line is compared byte for byte with the file row, so ox1g keeps the PNG bit order
      // and the meaning of 1, with no inversion.
      const uint8_t* row = run->Bitmap.ScanLine(int32_t(y));
      const auto& file = f.picture.rows[y];
      // The first two bytes hold pixels 0 to 15.
      EXPECT_EQ(std::memcmp(row, file.data(), 2), 0) << "row " << y;
      // The last byte holds 5 pixels: the padding bits are not pixels.
      EXPECT_EQ(row[2] & 0xF8, file[2] & 0xF8) << "row " << y;
    }
  }
}

// A 1-bit palette comes back as ox24RGB: sample 0 takes palette entry 0 and sample 1 takes entry
// 1.
TEST(PngReader, OneBitPaletteMapsEntriesZeroAndOne) {
  PngFixture f = MakePngFixture(PNG_COLOR_TYPE_PALETTE, 1, false);
  auto run = RunPng(f.bytes);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox24RGB);
  const png_color c0 = f.picture.palette[0], c1 = f.picture.palette[1];
  for (uint32_t i = 0; i < f.samples.size(); ++i) {
    // Samples are row-major, so sample i is pixel (i % width, i / width).
    const int32_t x = int32_t(i % f.picture.width), y = int32_t(i / f.picture.width);
    const png_color c = f.samples[i][0] ? c1 : c0;
    // TRGB stores blue, green, red, so the PNG colour's fields are reversed.
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(x, y), (TRGB{c.blue, c.green, c.red})) << x << ", " << y;
  }
}

// Each interlace pass must add its own pixels only, also where rows go
// through a buffer (alpha, 1-bit palette).
TEST(PngReader, InterlacedImagesGiveTheSamePictureAsPlainOnes) {
  const std::pair<int, int> kinds[] = {{PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_PALETTE, 1},
                                       {PNG_COLOR_TYPE_GRAY, 1},      {PNG_COLOR_TYPE_RGB, 8},
                                       {PNG_COLOR_TYPE_GRAY_ALPHA, 16}};
  for (auto [type, depth] : kinds) {
    SCOPED_TRACE("colour type " + std::to_string(type) + ", depth " + std::to_string(depth));
    // Sizes below and above one interlace block, odd widths.
    for (uint32_t size : {1u, 3u, 9u, 17u}) {
      // Heights are the size plus 2, so a size of 1 gives a 1 × 3 image, and every image is taller
      // than it is wide.
      auto plain = RunPng(MakePngFixture(type, depth, false, PngTrns::None, size, size + 2).bytes);
      auto inter = RunPng(MakePngFixture(type, depth, true, PngTrns::None, size, size + 2).bytes);
      ASSERT_FALSE(plain->Aborting);
      ASSERT_FALSE(inter->Aborting);
      const CompareResult r = CompareRgba(BitmapToRgba(inter->Bitmap), BitmapToRgba(plain->Bitmap));
      EXPECT_TRUE(r.sameSize);
      // A maximum difference of 0 means the interlaced and plain reads match in every channel of
      // every pixel.
      EXPECT_EQ(r.maxAbsDiff, 0) << "size " << size << ": " << r.Describe();
    }
  }
}

// Native 16-bit grey keeps the full 16-bit sample, so each pixel equals the file's value rather
// than its high byte.
TEST(PngReader, NativeSixteenBitGreyKeepsWholeSamples) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_GRAY, 16, false);
  auto run = RunPng(f.bytes, PngRunOptions().SetNative(true));
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox16g);
  for (uint32_t i = 0; i < f.samples.size(); ++i) {
    const int32_t x = int32_t(i % f.picture.width), y = int32_t(i / f.picture.width);
    EXPECT_EQ(run->Bitmap.Pixels_ox16g(x, y), f.samples[i][0]) << x << ", " << y;
  }
}

TEST(PngReader, NativePaletteKeepsIndicesAndPalette) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_PALETTE, 8, false);
  auto run = RunPng(f.bytes, PngRunOptions().SetNative(true));
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox8p);
  EXPECT_TRUE(run->Params.IsNativePixelFormat);
  // The 8-bit fixture palette has all 256 entries, and the bitmap must mark every one as used.
  EXPECT_EQ(run->Bitmap.PaletteUsed(), 256);
  ASSERT_EQ(run->Params.ColorMapCount(), 256);
  for (int i = 0; i < 256; ++i) {
    const png_color c = f.picture.palette[size_t(i)];
    // The palette goes both into the bitmap and into the parameters' colour map, with the same
    // entries in blue, green, red order.
    EXPECT_EQ(run->Bitmap.Palette(i), (TRGB{c.blue, c.green, c.red}));
    EXPECT_EQ(run->Params.ColorMap()[size_t(i)], (TRGB{c.blue, c.green, c.red}));
  }
  for (uint32_t i = 0; i < f.samples.size(); ++i)
    EXPECT_EQ(run->Bitmap.Pixels_ox8(int32_t(i % f.picture.width), int32_t(i / f.picture.width)), f.samples[i][0]);
  // Without a tRNS chunk a native palette read adds no alpha channel.
  EXPECT_FALSE(run->Bitmap.HasAlphaChannel());
}

TEST(PngReader, NativePaletteTransparencyCoversOnlyTheChunksEntries) {
  PngFixture f = MakePngFixture(PNG_COLOR_TYPE_PALETTE, 8, false, PngTrns::Present);
  // A short palette: entries beyond it have no colour of their own.
  f.picture.palette.resize(8);
  // Each 8-bit sample is one index, so masking with 7 keeps every index inside the eight-entry
  // palette.
  for (auto& r : f.picture.rows)
    for (auto& v : r) v &= 7;
  // The bytes are rebuilt from the edited picture; otherwise the read would still see the
  // 256-entry palette.
  f.bytes = BuildPng(f.picture);
  ASSERT_FALSE(f.bytes.empty());
  auto run = RunPng(f.bytes, PngRunOptions().SetNative(true));
  ASSERT_FALSE(run->Aborting);
  ASSERT_TRUE(run->Bitmap.HasAlphaChannel());
  EXPECT_FALSE(run->Bitmap.AlphaChannel()->Full());
  EXPECT_EQ(run->Params.ColorMapCount(), 8);
  // Expected alpha per index: e.g. a pixel of index 1 must read 128, and indices 3 to 7 must read
  // 255, fully opaque.
  const uint8_t table[8] = {0, 128, 200, 255, 255, 255, 255, 255};
  int seen[8] = {};
  for (int32_t y = 0; y < int32_t(f.picture.height); ++y) {
    for (int32_t x = 0; x < int32_t(f.picture.width); ++x) {
      const uint8_t idx = run->Bitmap.Pixels_ox8(x, y);
      // An index of 8 or more would read past the table, so the case stops there.
      ASSERT_LT(idx, 8);
      ++seen[idx];
      EXPECT_EQ(run->Bitmap.Alpha(x, y), table[idx]) << x << ", " << y;
    }
  }
  // Every index must occur, so each of the eight table values is actually checked.
  for (int i = 0; i < 8; ++i) EXPECT_GT(seen[i], 0) << "index " << i << " never used";
  // Entries past the palette are black, not left over.
  EXPECT_EQ(run->Bitmap.Palette(100), (TRGB{0, 0, 0}));
}

TEST(PngReader, ResolutionFromThePhysicalSizeChunk) {
  struct Case {
    const char* what;
    std::optional<uint32_t> x, y;
    int unit;
    int32_t dpiX, dpiY;
  };
  // A zero or missing value on one axis falls back only for that axis: zero X gives 123 while Y
  // still gives 96 from 3780 pixels per metre.
  const Case cases[] = {
      {"3780 pixels per metre", 3780, 3780, PNG_RESOLUTION_METER, 96, 96},
      {"different axes", 3780, 11811, PNG_RESOLUTION_METER, 96, 300},
      {"no chunk: the global default", std::nullopt, std::nullopt, PNG_RESOLUTION_METER, 123, 45},
      {"unit unknown: the global default", 3780, 3780, PNG_RESOLUTION_UNKNOWN, 123, 45},
      {"zero: the global default", 0, 3780, PNG_RESOLUTION_METER, 123, 96},
  };
  // The global defaults are set to 123 and 45 so fallbacks can be told apart from real values. The
  // loop uses only EXPECT checks, so a failing case still reaches the restore at the end.
  TOXOrvexGlobalSettings& s = OXGlobalSettings();
  const int32_t oldX = s.DefaultDPIX(), oldY = s.DefaultDPIY();
  s.SetDefaultDPIX(123);
  s.SetDefaultDPIY(45);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false);
    f.picture.ppmX = c.x;
    f.picture.ppmY = c.y;
    f.picture.physUnit = c.unit;
    // A DPI of 7 is set first, so each expected value shows that the read replaced it.
    auto run = RunPng(BuildPng(f.picture), PngRunOptions().SetBefore([](TIOParams& p) { p.SetDpi(7); }));
    EXPECT_FALSE(run->Aborting);
    EXPECT_EQ(run->Params.DpiX(), c.dpiX);
    EXPECT_EQ(run->Params.DpiY(), c.dpiY);
  }
  s.SetDefaultDPIX(oldX);
  s.SetDefaultDPIY(oldY);
}

// The four chunks before the image data cover tEXt, zTXt and both iTXt forms, including a UTF-8
// value. They must come back in file order, with the old lists replaced rather than appended to.
// The chunk after the image data must not appear.
TEST(PngReader, TextChunksBeforeTheImageData) {
  PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false);
  f.picture.texts = {{"Title", "A title", PNG_TEXT_COMPRESSION_NONE},
                  {"Comment", std::string(500, 'z'), PNG_TEXT_COMPRESSION_zTXt},
                  {"Author", "Ünïcode", PNG_ITXT_COMPRESSION_NONE},
                  {"Description", "compressed international", PNG_ITXT_COMPRESSION_zTXt}};
  f.picture.textsAfter = {{"Late", "after the image data", PNG_TEXT_COMPRESSION_NONE}};
  auto run = RunPng(BuildPng(f.picture), PngRunOptions().SetBefore([](TIOParams& p) {
                                       p.PNG_TextKeys = {"old"};
                                       p.PNG_TextValues = {"old value"};
                                     }));
  EXPECT_FALSE(run->Aborting);
  const std::vector<std::string> keys = {"Title", "Comment", "Author", "Description"};
  const std::vector<std::string> values = {"A title", std::string(500, 'z'), "Ünïcode", "compressed international"};
  EXPECT_EQ(run->Params.PNG_TextKeys, keys);
  EXPECT_EQ(run->Params.PNG_TextValues, values);
}

// Lists left from an earlier image must be emptied when the file has no text.
TEST(PngReader, NoTextChunksClearThePreviousLists) {
  auto run = RunPng(MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false).bytes, PngRunOptions().SetBefore([](TIOParams& p) {
                                                                       p.PNG_TextKeys = {"old"};
                                                                       p.PNG_TextValues = {"old value"};
                                                                     }));
  EXPECT_TRUE(run->Params.PNG_TextKeys.empty());
  EXPECT_TRUE(run->Params.PNG_TextValues.empty());
}

TEST(PngReader, BackgroundFromItsChunk) {
  struct Case {
    const char* what;
    int colorType, bitDepth;
    std::optional<png_color_16> chunk;
    TRGB expected;  // b, g, r; the previous value is {9, 9, 9}
  };
  // The png_color_16 fields are index, red, green, blue and grey. 16-bit RGB keeps the high bytes,
  // giving blue 0x9A, green 0x56, red 0x12; 4-bit grey 5 scales to 5 × 255 / 15 = 85.
  const Case cases[] = {
      {"16-bit RGB: high bytes", PNG_COLOR_TYPE_RGB, 16, png_color_16{0, 0x1234, 0x5678, 0x9ABC, 0}, {0x9A, 0x56, 0x12}},
      {"8-bit RGB", PNG_COLOR_TYPE_RGB_ALPHA, 8, png_color_16{0, 200, 100, 50, 0}, {50, 100, 200}},
      {"4-bit grey", PNG_COLOR_TYPE_GRAY, 4, png_color_16{0, 0, 0, 0, 5}, {85, 85, 85}},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, png_color_16{3, 0, 0, 0, 0},
       {PaletteColor(3).blue, PaletteColor(3).green, PaletteColor(3).red}},
      {"none: the previous value stays", PNG_COLOR_TYPE_RGB, 8, std::nullopt, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PngFixture f = MakePngFixture(c.colorType, c.bitDepth, false);
    f.picture.background = c.chunk;
    auto run = RunPng(BuildPng(f.picture), PngRunOptions().SetBefore([](TIOParams& p) { p.PNG_Background = TRGB{9, 9, 9}; }));
    EXPECT_FALSE(run->Aborting);
    EXPECT_EQ(run->Params.PNG_Background, c.expected);
  }
}

// A header-only read must fill every parameter shown while leaving the bitmap empty and reporting
// no progress.
TEST(PngReader, HeaderOnlyFillsTheParametersAndLeavesTheBitmap) {
  PngFixture f = MakePngFixture(PNG_COLOR_TYPE_PALETTE, 4, true);
  f.picture.ppmX = 3780;
  f.picture.texts = {{"Title", "t"}};
  auto run = RunPng(BuildPng(f.picture), PngRunOptions().SetHeaderOnly());
  EXPECT_FALSE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  EXPECT_TRUE(run->Progress.empty());
  EXPECT_EQ(run->Params.Width, 13);
  EXPECT_EQ(run->Params.Height, 11);
  EXPECT_EQ(run->Params.OriginalWidth, 13);
  EXPECT_EQ(run->Params.OriginalHeight, 11);
  EXPECT_EQ(run->Params.ImageCount(), 1);
  // The file is 4-bit palette: bits per sample is still 8, and the colour map has 1 << 4 = 16
  // entries.
  EXPECT_EQ(run->Params.BitsPerSample, 8);
  EXPECT_EQ(run->Params.SamplesPerPixel, 1);
  // 3780 pixels per metre gives 96 DPI; only the X axis is set, so only DpiX is checked.
  EXPECT_EQ(run->Params.DpiX(), 96);
  EXPECT_EQ(run->Params.ColorMapCount(), 16);
  EXPECT_TRUE(run->Params.PNG_Interlaced);
  EXPECT_EQ(run->Params.PNG_TextKeys, std::vector<std::string>{"Title"});
}

// An RGB file has no palette, so a colour map left from an earlier image must be cleared.
TEST(PngReader, AColourMapOfAPreviousImageIsDropped) {
  auto run = RunPng(MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false).bytes,
                    PngRunOptions().SetBefore([](TIOParams& p) { p.SetColorMap({TRGB{1, 2, 3}}); }));
  EXPECT_EQ(run->Params.ColorMapCount(), 0);
}

TEST(PngReader, ProgressRisesToOneHundredOncePerPercentage) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    // The image is 5 × 333, with more rows than percentages, so any duplicate report would show up
    // as a failure of the strictly rising check.
    auto run = RunPng(MakePngFixture(PNG_COLOR_TYPE_RGB, 8, interlaced, PngTrns::None, 5, 333).bytes);
    ASSERT_FALSE(run->Progress.empty());
    for (size_t i = 1; i < run->Progress.size(); ++i) EXPECT_GT(run->Progress[i], run->Progress[i - 1]);
    EXPECT_EQ(run->Progress.back(), 100);
    EXPECT_GE(run->Progress.front(), 0);
    // At most one report for each percentage from 0 to 100, i.e. 101 values.
    EXPECT_LE(run->Progress.size(), 101u);
  }
}

// The callback raises Aborting once 10% is reported; a last value of 10 shows the reader stops
// without reporting again.
TEST(PngReader, AbortingBetweenRowsStopsTheRead) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false, PngTrns::None, 4, 300);
  auto run = RunPng(f.bytes, PngRunOptions().SetOnProgress([](PngRun& r, int per) {
                                if (per >= 10) r.Aborting = true;
                              }));
  EXPECT_TRUE(run->Aborting);
  ASSERT_FALSE(run->Progress.empty());
  EXPECT_EQ(run->Progress.back(), 10);
  // Rows read stay; rows never read are black.
  ASSERT_EQ(run->Bitmap.Height(), 300);
  const TRGB first = run->Bitmap.Pixels_ox24RGB(1, 0);
  // f.expected[1] is pixel (1, 0) in red, green, blue order, reversed here to fit TRGB.
  EXPECT_EQ(first, (TRGB{f.expected[1][2], f.expected[1][1], f.expected[1][0]}));
  // The last row is never reached, so its pixels must be black.
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(x, 299), (TRGB{0, 0, 0}));
}

// The 17-byte prefix starts with three 0xEE bytes and the rest are zero; the read must start at
// position 17 and never at the start of the stream.
TEST(PngReader, ReadsFromTheStreamsCurrentPosition) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false);
  const uint8_t prefix[17] = {0xEE, 0xEE, 0xEE};
  TOXMemoryStream stream;
  stream.Write(prefix, sizeof prefix);
  stream.Write(f.bytes.data(), int64_t(f.bytes.size()));
  stream.SetPosition(sizeof prefix);
  PngRun run;
  RunPngOn(stream, run);
  EXPECT_FALSE(run.Aborting);
  ExpectPicture(run.Bitmap, f, true);
}

// A bitmap of the file's 13 × 11 size already has an alpha channel filled with 7. ExpectPicture
// checks every alpha value, so any 7 left over would fail.
TEST(PngReader, AnAlphaChannelOfTheSameSizeIsReplacedNotReused) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB_ALPHA, 8, false);
  PngRun run;
  ASSERT_TRUE(run.Bitmap.Allocate(13, 11, ox24RGB));
  run.Bitmap.AlphaChannel()->Fill(7);
  TOXMemoryStream stream(f.bytes);
  RunPngOn(stream, run);
  EXPECT_FALSE(run.Aborting);
  ExpectPicture(run.Bitmap, f, true);
}

}  // namespace
