// The PNM reader on fixtures built in code.
#include "formats/pnm/pnm_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pnm/reader_test_harness.h"
#include "support/pnm_builder.h"

namespace {

using oxtest::PnmBytes;
using oxtest::ReaderOptions;
using oxtest::RunReader;

// Runs PXMReadStream through the shared harness; the returned run carries the bitmap, the
// parameters, the Aborting flag, the progress reports and the end position, all of which the tests
// below inspect.
std::unique_ptr<oxtest::ReaderRun> Read(const PnmBytes& bytes, ReaderOptions options = {}) {
  return RunReader(ox::PXMReadStream, bytes, options);
}

// Copies the characters without a terminating zero, so the stream ends exactly where the text
// does.
PnmBytes Text(const std::string& s) { return PnmBytes(s.begin(), s.end()); }

// TRGB holds blue, green, red in that order, so this helper takes red, green, blue and stores them
// reversed; every expected colour below reads in file order.
ox::TRGB Rgb(uint8_t r, uint8_t g, uint8_t b) { return ox::TRGB{b, g, r}; }

TEST(PnmReader, PlainBitmapDigitsWithOrWithoutWhitespace) {
  // The three texts must decode alike: digits may run together with no whitespace between them,
  // and the third text shows a stray letter between digits being passed over.
  for (const char* text : {"P1\n3 2\n0 1 0\n1 0 1\n", "P1\n3 2\n010101", "P1 3 2 01\n01x01"}) {
    auto run = Read(Text(text));
    EXPECT_FALSE(run->Aborting) << text;
    ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g) << text;
    // Expected rows mirror the digits: 0 shows as '.', 1 as 'X'.
    EXPECT_EQ(oxtest::DrawBits(run->Bitmap), (std::vector<std::string>{".X.", "X.X"})) << text;
  }
}

TEST(PnmReader, RawBitmapZerosAreWhiteAndSetBitsBlack) {
  const std::vector<std::string> rows = {"..........", "X........X", "XXXXXXXXXX", ".X.X.X.X.X"};
  // Raw PBM rows are padded to whole bytes, so each 10-pixel row spans two bytes; the six padding
  // bits must not leak into the picture.
  auto run = Read(oxtest::PbmRaw(rows));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g);
  EXPECT_EQ(oxtest::DrawBits(run->Bitmap), rows);
}

// Samples of a maximum value below 255 are stretched to 0..255 and rounded
// as netpbm rounds: (v * 255 + M / 2) / M.
TEST(PnmReader, RawGreyScalesFromTheMaximumValue) {
  // Worked through (v * 255 + M / 2) / M: maxval 15, sample 7 gives (1785 + 7) / 15 = 119; maxval
  // 31, sample 16 gives (4080 + 15) / 31 = 132; maxval 2, sample 1 gives (255 + 1) / 2 = 128.
  const struct {
    int64_t maxval;
    uint8_t sample;
    uint8_t expected;
  } cases[] = {
      {15, 15, 255}, {15, 7, 119},   {15, 0, 0},      {255, 0, 0},     {255, 77, 77}, {255, 255, 255},
      {100, 100, 255}, {100, 50, 128}, {1, 1, 255},     {2, 1, 128},     {31, 1, 8},    {31, 16, 132},
      {6, 1, 43},
      {15, 200, 255},  // above the maximum: clamped, not wrapped
  };
  for (const auto& c : cases) {
    auto run = Read(oxtest::PnmRaw(5, 1, 1, c.maxval, {c.sample}));
    ASSERT_FALSE(run->Aborting) << c.maxval;
    // Grey is decoded into a 24-bit colour bitmap, so the one sample shows up in all three
    // channels.
    ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(c.expected, c.expected, c.expected))
        << "maxval " << c.maxval << " sample " << int(c.sample);
  }
}

TEST(PnmReader, RawColourScalesSmallMaximumValuesAndStoresBlueGreenRed) {
  // Maxval 100: 100 gives 255, 50 gives (12750 + 50) / 100 = 128, 1 gives (255 + 50) / 100 = 3;
  // the second pixel gives 26, 51 and 77 the same way (20 gives 51.5, truncated to 51).
  auto run = Read(oxtest::PnmRaw(6, 2, 1, 100, {100, 50, 1, 10, 20, 30}));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(255, 128, 3));
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0), Rgb(26, 51, 77));

  // 5-bit colour: 31 is full, 0 stays 0, 15 rounds to 123.
  auto five = Read(oxtest::PnmRaw(6, 1, 1, 31, {31, 0, 15}));
  EXPECT_FALSE(five->Aborting);
  // 15 of 31: (3825 + 15) / 31 = 123.9, truncated by integer division to 123.
  EXPECT_EQ(five->Bitmap.Pixels_ox24RGB(0, 0), Rgb(255, 0, 123));

  // 255 keeps the bytes as they are.
  auto full = Read(oxtest::PnmRaw(6, 1, 1, 255, {1, 128, 254}));
  // At maxval 255 the formula gives v back, so bytes pass through unchanged.
  EXPECT_EQ(full->Bitmap.Pixels_ox24RGB(0, 0), Rgb(1, 128, 254));
}

TEST(PnmReader, PlainGreyAndColourScaleEachSample) {
  auto grey = Read(oxtest::PnmPlain(2, 3, 1, 15, {0, 7, 15}));
  EXPECT_FALSE(grey->Aborting);
  // Plain text samples use the same rounding as raw ones: 7 of 15 is 119 here too.
  EXPECT_EQ(grey->Bitmap.Pixels_ox24RGB(1, 0), Rgb(119, 119, 119));
  EXPECT_EQ(grey->Bitmap.Pixels_ox24RGB(2, 0), Rgb(255, 255, 255));

  // Rounded, not truncated: 1 of 6 is 42.5 and becomes 43.
  auto sixths = Read(oxtest::PnmPlain(3, 2, 1, 6, {1, 3, 5, 6, 0, 2}));
  EXPECT_FALSE(sixths->Aborting);
  // 3 of 6 gives (765 + 3) / 6 = 128 and 5 gives (1275 + 3) / 6 = 213; in the next pixel 2 gives
  // (510 + 3) / 6 = 85.
  EXPECT_EQ(sixths->Bitmap.Pixels_ox24RGB(0, 0), Rgb(43, 128, 213));
  EXPECT_EQ(sixths->Bitmap.Pixels_ox24RGB(1, 0), Rgb(255, 0, 85));

  auto colour = Read(oxtest::PnmPlain(3, 2, 1, 255, {255, 0, 10, 1, 2, 3}, 4));
  EXPECT_FALSE(colour->Aborting);
  EXPECT_EQ(colour->Bitmap.Pixels_ox24RGB(0, 0), Rgb(255, 0, 10));
  EXPECT_EQ(colour->Bitmap.Pixels_ox24RGB(1, 0), Rgb(1, 2, 3));
}

TEST(PnmReader, CommentInPlainRasterTakesASamplesPlace) {
  // The comment inside the raster is read as a token in a sample's place and decodes as 0; the
  // trailing 7 lies beyond the three samples of the 3 x 1 image and is never used.
  auto run = Read(Text("P2\n# header note\n3 1\n255\n9\n# in the raster\n8 7\n"));
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(9, 9, 9));
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0), Rgb(0, 0, 0));
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(2, 0), Rgb(8, 8, 8));
  // Only the header comment is collected; the one met inside the raster is not.
  EXPECT_EQ(run->Params.PXM_Comments, std::vector<std::string>{"header note"});
}

TEST(PnmReader, HeaderCommentsAreCollectedWithoutHashAndReplaceOldOnes) {
  PnmBytes file = oxtest::PnmRaw(5, 1, 1, 255, {1});
  file.insert(file.begin() + 3, {'#', 'a', '\n'});  // between magic and width
  // The wrapper plants a stale comment before reading a file that has none: the reader must clear
  // the list, not append to it.
  auto run = RunReader(
      [](ox::TOXStream& s, ox::TOXBitmap& b, ox::TIOParams& p, ox::TProgressRec& pr, bool h,
         std::unique_ptr<ox::TOXBitmap>& a) {
        p.PXM_Comments = {"stale"};
        ox::PXMReadStream(s, b, p, pr, h, a);
      },
      oxtest::PnmRaw(5, 1, 1, 255, {1}));
  EXPECT_TRUE(run->Params.PXM_Comments.empty());
  auto commented = Read(file);
  // Stored without the '#' that the token reader keeps on comment tokens.
  EXPECT_EQ(commented->Params.PXM_Comments, std::vector<std::string>{"a"});
}

TEST(PnmReader, CarriageReturnLineFeedAfterMaximumLeavesLineFeedAsFirstSample) {
  PnmBytes file = Text("P5\n2 1\n255\r\n");
  file.push_back(0x80);
  // After the maximum value only the carriage return is consumed, so the line feed (10) becomes
  // the first grey sample and 0x80 the second.
  auto run = Read(file);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(10, 10, 10));
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0), Rgb(0x80, 0x80, 0x80));
}

TEST(PnmReader, SixteenBitGreyHighByteOrNativeScaled) {
  // Worked cases: at maxval 65535 the 8-bit path keeps the high byte (0x1234 gives 0x12); at
  // maxval 1000, 500 scales to 500 * 65535 / 1000 = 32767.5, truncated to 32767 natively, or to
  // 127 (127.5 truncated) in 8 bits; samples above the maximum clamp to full scale.
  const struct {
    int64_t maxval;
    uint16_t sample;
    bool native;
    ox::TOXPixelFormat format;
    uint16_t expected;
  } cases[] = {
      {65535, 0x1234, false, ox::ox24RGB, 0x12}, {65535, 0x1234, true, ox::ox16g, 0x1234},
      {65535, 65535, true, ox::ox16g, 65535},    {1000, 500, true, ox::ox16g, 32767},
      {1000, 500, false, ox::ox24RGB, 127},      {1000, 2000, true, ox::ox16g, 65535},
      {256, 256, false, ox::ox24RGB, 255},
  };
  for (const auto& c : cases) {
    ReaderOptions options;
    // Native asks for 16-bit grey output instead of 24-bit colour.
    options.Native = c.native;
    auto run = Read(oxtest::PnmRaw16(5, 1, 1, c.maxval, {c.sample}), options);
    ASSERT_FALSE(run->Aborting);
    ASSERT_EQ(run->Bitmap.PixelFormat(), c.format);
    // Bits per sample reports the file's 16 bits even when the pixels were narrowed to 8.
    EXPECT_EQ(run->Params.BitsPerSample, 16);
    if (c.format == ox::ox16g)
      EXPECT_EQ(run->Bitmap.Pixels_ox16g(0, 0), c.expected) << c.maxval << " " << c.sample;
    else
      EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(uint8_t(c.expected), uint8_t(c.expected), uint8_t(c.expected)))
          << c.maxval << " " << c.sample;
  }
}

TEST(PnmReader, SixteenBitColourNativeAsReadOtherwiseHighByte) {
  const std::vector<uint16_t> samples = {0x1234, 0xABCD, 0x0102, 0xFFFF, 0x0000, 0x8000};
  ReaderOptions native;
  native.Native = true;
  // Unlike the grey case, these samples are not scaled by the maximum value 1000: native output
  // keeps 0xABCD although it exceeds 1000, and the 8-bit path below takes each high byte.
  auto wide = Read(oxtest::PnmRaw16(6, 2, 1, 1000, samples), native);
  ASSERT_EQ(wide->Bitmap.PixelFormat(), ox::ox48RGB);
  EXPECT_EQ(wide->Bitmap.Pixels_ox48RGB(0, 0), (ox::TRGB48{0x1234, 0xABCD, 0x0102}));
  EXPECT_EQ(wide->Bitmap.Pixels_ox48RGB(1, 0), (ox::TRGB48{0xFFFF, 0x0000, 0x8000}));

  auto narrow = Read(oxtest::PnmRaw16(6, 2, 1, 1000, samples));
  ASSERT_EQ(narrow->Bitmap.PixelFormat(), ox::ox24RGB);
  EXPECT_EQ(narrow->Bitmap.Pixels_ox24RGB(0, 0), Rgb(0x12, 0xAB, 0x01));
  EXPECT_EQ(narrow->Bitmap.Pixels_ox24RGB(1, 0), Rgb(0xFF, 0x00, 0x80));
}

TEST(PnmReader, ParametersOfEveryVariant) {
  const struct {
    PnmBytes file;
    int32_t bits, samples;
    ox::TOXPixelFormat format;
  } cases[] = {
      {oxtest::PnmPlain(1, 2, 3, 1, {0, 1, 0, 1, 0, 1}), 1, 1, ox::ox1g},
      {oxtest::PnmPlain(2, 2, 3, 255, {0, 1, 2, 3, 4, 5}), 8, 1, ox::ox24RGB},
      {oxtest::PnmPlain(2, 2, 3, 1000, {0, 1, 2, 3, 4, 5}), 8, 1, ox::ox24RGB},
      {oxtest::PnmPlain(3, 2, 3, 255, std::vector<int64_t>(18, 1)), 8, 3, ox::ox24RGB},
      {oxtest::PnmRaw(4, 2, 3, -1, {0, 0, 0}), 1, 1, ox::ox1g},
      {oxtest::PnmRaw(5, 2, 3, 255, PnmBytes(6)), 8, 1, ox::ox24RGB},
      {oxtest::PnmRaw(5, 2, 3, 256, PnmBytes(12)), 16, 1, ox::ox24RGB},
      {oxtest::PnmRaw(6, 2, 3, 255, PnmBytes(18)), 8, 3, ox::ox24RGB},
      {oxtest::PnmRaw(6, 2, 3, 65535, PnmBytes(36)), 16, 3, ox::ox24RGB},
  };
  for (const auto& c : cases) {
    for (bool headerOnly : {false, true}) {
      ReaderOptions options;
      options.HeaderOnly = headerOnly;
      auto run = RunReader(
          [](ox::TOXStream& s, ox::TOXBitmap& b, ox::TIOParams& p, ox::TProgressRec& pr, bool h,
             std::unique_ptr<ox::TOXBitmap>& a) {
            // Values a previous image may have left behind.
            p.SetDpi(72);
            p.SetImageCount(9);
            p.SetColorMap(std::vector<ox::TRGB>(4));
            ox::PXMReadStream(s, b, p, pr, h, a);
          },
          c.file, options);
      // Labels each failure with the two magic bytes, such as "P5".
      const std::string what = std::string(c.file.begin(), c.file.begin() + 2) + (headerOnly ? " header" : "");
      EXPECT_FALSE(run->Aborting) << what;
      EXPECT_EQ(run->Params.Width, 2) << what;
      EXPECT_EQ(run->Params.Height, 3) << what;
      EXPECT_EQ(run->Params.OriginalWidth, 2) << what;
      EXPECT_EQ(run->Params.OriginalHeight, 3) << what;
      EXPECT_EQ(run->Params.DpiX(), 300) << what;
      EXPECT_EQ(run->Params.DpiY(), 300) << what;
      EXPECT_EQ(run->Params.ImageCount(), 1) << what;
      EXPECT_EQ(run->Params.ColorMapCount(), 0) << what;
      EXPECT_EQ(run->Params.BitsPerSample, c.bits) << what;
      EXPECT_EQ(run->Params.SamplesPerPixel, c.samples) << what;
      // No PNM variant produces an alpha mask.
      EXPECT_EQ(run->Alpha, nullptr) << what;
      if (headerOnly)
        EXPECT_TRUE(run->Bitmap.IsEmpty()) << what;
      else
        EXPECT_EQ(run->Bitmap.PixelFormat(), c.format) << what;
    }
  }
}

TEST(PnmReader, RefusesBadHeadersAndUnsupportedVariants) {
  const struct {
    const char* what;
    PnmBytes file;
    // Width stays 0 when the header fails before both sizes are parsed; from an unknown magic on,
    // width and height were already stored, so a bad magic is judged after the sizes.
    bool sizeSet;  // the size parameters were set before the refusal
  } cases[] = {
      {"empty", {}, false},
      {"magic only", Text("P6\n"), false},
      {"no height", Text("P5 4"), false},
      {"zero width", oxtest::PnmRaw(5, 0, 5, 255, {}), false},
      {"zero height", oxtest::PnmRaw(5, 5, 0, 255, {}), false},
      {"width not a number", Text("P5 4x 2 255\n"), false},
      {"width too big", Text("P5 3000000000 2 255\n"), false},
      {"unknown magic", oxtest::PnmRaw(7, 1, 1, 255, {0, 0, 0}), true},
      {"maximum value 0", oxtest::PnmRaw(5, 1, 1, 0, {0}), true},
      {"maximum value 0, plain", oxtest::PnmPlain(2, 1, 1, 0, {0}), true},
      {"maximum value not a number", Text("P6 1 1 z\n\1\2\3"), true},
      {"maximum value missing", Text("P5 1 1"), true},
      {"maximum value above 16 bits", oxtest::PnmRaw(6, 1, 1, 65536, PnmBytes(6)), true},
  };
  for (const auto& c : cases) {
    for (bool headerOnly : {false, true}) {
      ReaderOptions options;
      options.HeaderOnly = headerOnly;
      auto run = Read(c.file, options);
      // Every refusal aborts and leaves the bitmap empty, whether or not only the header was asked
      // for.
      EXPECT_TRUE(run->Aborting) << c.what;
      EXPECT_TRUE(run->Bitmap.IsEmpty()) << c.what;
      if (c.sizeSet) EXPECT_EQ(run->Params.Width, 1) << c.what;
      else EXPECT_EQ(run->Params.Width, 0) << c.what;
    }
  }
}

TEST(PnmReader, ShortRasterKeepsDecodedPixelsAndAborts) {
  // A 2 x 2 grey image with three bytes: the bitmap keeps its full size, the third byte lands at
  // (0, 1), and (1, 1) stays black.
  auto grey = Read(oxtest::PnmRaw(5, 2, 2, 255, {10, 20, 30}));
  EXPECT_TRUE(grey->Aborting);
  ASSERT_EQ(grey->Bitmap.Width(), 2);
  EXPECT_EQ(grey->Bitmap.Pixels_ox24RGB(0, 1), Rgb(30, 30, 30));
  EXPECT_EQ(grey->Bitmap.Pixels_ox24RGB(1, 1), Rgb(0, 0, 0));  // never reached: black

  auto colour = Read(oxtest::PnmRaw(6, 2, 1, 255, {1, 2, 3, 4, 5}));
  EXPECT_TRUE(colour->Aborting);
  EXPECT_EQ(colour->Bitmap.Pixels_ox24RGB(0, 0), Rgb(1, 2, 3));
  EXPECT_EQ(colour->Bitmap.Pixels_ox24RGB(1, 0), Rgb(0, 0, 0));  // half a pixel is no pixel

  // One byte of an 8 x 3 raw bitmap: 0x0F fills the first row, and the rows never read come out as
  // 'X', the same as set bits.
  auto bits = Read(oxtest::PnmRaw(4, 8, 3, -1, {0x0F}));
  EXPECT_TRUE(bits->Aborting);
  EXPECT_EQ(oxtest::DrawBits(bits->Bitmap), (std::vector<std::string>{"....XXXX", "XXXXXXXX", "XXXXXXXX"}));

  // Three digits of a 2 x 2 plain bitmap: the third fills (0, 1) and the unread (1, 1) shows as
  // 'X'.
  auto plainBits = Read(Text("P1 2 2 0 1 0"));
  EXPECT_TRUE(plainBits->Aborting);
  EXPECT_EQ(oxtest::DrawBits(plainBits->Bitmap), (std::vector<std::string>{".X", ".X"}));

  auto plainGrey = Read(Text("P2 2 1 255 40"));
  EXPECT_TRUE(plainGrey->Aborting);
  EXPECT_EQ(plainGrey->Bitmap.Pixels_ox24RGB(0, 0), Rgb(40, 40, 40));

  auto wide = Read(oxtest::PnmRaw16(5, 2, 1, 65535, {0xAB00}));
  EXPECT_TRUE(wide->Aborting);
  EXPECT_EQ(wide->Bitmap.Pixels_ox24RGB(0, 0), Rgb(170, 170, 170));  // 43776 * 255 / 65535
  EXPECT_EQ(wide->Bitmap.Pixels_ox24RGB(1, 0), Rgb(0, 0, 0));
}

TEST(PnmReader, HugeClaimedSizeOnTinyFileAllocatesNothing) {
  // Claims of up to 2000000000 per side pass the 32-bit check, but three data bytes cannot back
  // them (40000 x 40000 x 3 alone is 4.8 GB); the reader must abort with an empty bitmap while the
  // parsed header stays set.
  for (const PnmBytes& file : {oxtest::PnmRaw(4, 100000, 100000, -1, {1, 2, 3}),
                               oxtest::PnmRaw(6, 40000, 40000, 255, {1, 2, 3}),
                               oxtest::PnmRaw(5, 2000000000, 2000000000, 65535, {1, 2, 3}),
                               oxtest::PnmPlain(2, 100000, 100000, 255, {1, 2, 3}),
                               oxtest::PnmPlain(1, 2000000000, 2000000000, 1, {1, 0, 1})}) {
    auto run = Read(file);
    EXPECT_TRUE(run->Aborting);
    EXPECT_TRUE(run->Bitmap.IsEmpty());
    EXPECT_GT(run->Params.Width, 0);  // the header itself was fine
  }
}

TEST(PnmReader, ProgressAfterEveryRowButTheLastForPlainBits) {
  // Progress is the percentage of rows done, truncated: 4 rows give 25, 50, 75, 100; 3 rows give
  // 100 / 3 = 33 and 200 / 3 = 66.
  auto raw = Read(oxtest::PnmRaw(5, 1, 4, 255, {1, 2, 3, 4}));
  EXPECT_EQ(raw->Progress, (std::vector<int>{25, 50, 75, 100}));
  auto plain = Read(oxtest::PnmPlain(1, 1, 4, 1, {0, 1, 0, 1}));
  // Plain bitmaps skip the report after their last row, so 4 rows give only three values.
  EXPECT_EQ(plain->Progress, (std::vector<int>{25, 50, 75}));
  auto text = Read(oxtest::PnmPlain(3, 1, 3, 255, std::vector<int64_t>(9, 4)));
  EXPECT_EQ(text->Progress, (std::vector<int>{33, 66, 100}));
}

TEST(PnmReader, ReadsFromTheCurrentPositionAndStopsAfterTheRaster) {
  ReaderOptions options;
  // Junk precedes the file; reading from the stream's start would meet "JUNK" instead of a magic.
  options.Prefix = {'J', 'U', 'N', 'K', '\n', '1'};
  const PnmBytes file = oxtest::PnmRaw(5, 2, 1, 255, {7, 9});
  auto run = Read(file, options);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0), Rgb(9, 9, 9));
  // The end position is the prefix size plus the file size: nothing past the last raster byte is
  // read.
  EXPECT_EQ(run->EndPosition, int64_t(options.Prefix.size() + file.size()));
}

TEST(PnmReader, DoesNotStopWhenAbortingWasAlreadySet) {
  // The reader reports its own failures but has no early exit: a flag left
  // set before the call does not cut the image short.
  ReaderOptions options;
  // Aborting is already true on entry, yet the second row must still be decoded.
  options.AbortingBefore = true;
  auto run = Read(oxtest::PnmRaw(5, 1, 2, 255, {1, 2}), options);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 1), Rgb(2, 2, 2));
}

}  // namespace
