// The PCX reader on files built in code: every row assembly, raw and
// run-length lines, runs that go on into the next line and row, palettes,
// resolution, refusals and limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pcx/pcx_builder.h"
#include "formats/pcx/pcx_reader.h"
#include "formats/pnm/reader_test_harness.h"
#include "image/settings.h"

namespace {

using Bytes = oxtest::PcxBytes;
using oxtest::PcxFile;
using oxtest::PcxSpec;
using oxtest::RunReader;
using ox::TRGB;

// Each test here goes through RunReader with PCXReadBuiltin; the returned run holds the bitmap,
// parameters, abort flag and recorded progress percentages.
std::unique_ptr<oxtest::ReaderRun> Read(const Bytes& file, const oxtest::ReaderOptions& o = {}) {
  return RunReader(ox::PCXReadBuiltin, file, o);
}

// TRGB fields come as blue, green, red, which is why the expected values below list red last.
TRGB Px(ox::TOXBitmap& b, int x, int y) { return b.Pixels_ox24RGB(x, y); }

// The parameter is the header's encoding: 0 for raw lines, 1 for run-length coded ones.
class PcxEncodings : public ::testing::TestWithParam<int> {};

TEST_P(PcxEncodings, BilevelRowsAreCopiedAsStoredWithSetBitsWhite) {
  PcxSpec s;
  s.width = 10, s.height = 2, s.bits = 1, s.bytesPerLine = 4, s.encoding = GetParam();
  // Width 10 takes two bytes a row; the line holds two more.
  auto run = Read(PcxFile(s, {{0xA5, 0xC3, 0x11, 0x22}, {0x0F, 0xFF, 0x33, 0x44}}));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g);
  // Stored bytes reach the bitmap unchanged: 0xA5 stays 0xA5, with no inversion or bit reversal.
  EXPECT_EQ(run->Bitmap.ScanLine(0)[0], 0xA5);
  EXPECT_EQ(run->Bitmap.ScanLine(0)[1], 0xC3);
  EXPECT_EQ(run->Bitmap.ScanLine(1)[0], 0x0F);
  EXPECT_EQ(run->Bitmap.ScanLine(1)[1], 0xFF);
  // Pixel 0 is the top bit of 0xA5, which is set, and shows white; pixel 1 is bit 6, clear, and
  // does not.
  EXPECT_TRUE(oxtest::White(run->Bitmap, 0, 0));
  EXPECT_FALSE(oxtest::White(run->Bitmap, 1, 0));
  EXPECT_EQ(run->Params.BitsPerSample, 1);
  EXPECT_EQ(run->Params.SamplesPerPixel, 1);
  // A bilevel image reports a two-entry colour map.
  EXPECT_EQ(run->Params.ColorMapCount(), 2);
}

TEST_P(PcxEncodings, FourBitPixelsTakeTheHighNibbleFirstFromTheHeaderPalette) {
  PcxSpec s;
  s.width = 3, s.height = 1, s.bits = 4, s.encoding = GetParam();
  // SetPalette16 takes the index, then red, green, blue: entry 1 is red 10, green 20, blue 30.
  oxtest::SetPalette16(s, 1, 10, 20, 30);
  oxtest::SetPalette16(s, 2, 40, 50, 60);
  oxtest::SetPalette16(s, 15, 70, 80, 90);
  // 0x12 holds pixel 0 (index 1) in its high nibble and pixel 1 (index 2) in its low one; 0xF0
  // gives pixel 2 index 15, its low nibble lying past the width.
  auto run = Read(PcxFile(s, {{0x12, 0xF0}}));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  EXPECT_EQ(Px(run->Bitmap, 0, 0), (TRGB{30, 20, 10}));
  EXPECT_EQ(Px(run->Bitmap, 1, 0), (TRGB{60, 50, 40}));
  EXPECT_EQ(Px(run->Bitmap, 2, 0), (TRGB{90, 80, 70}));
  EXPECT_EQ(run->Params.ColorMapCount(), 16);
}

TEST_P(PcxEncodings, TwoBitPixelsComeFourToAByteFromTheHeaderPalette) {
  PcxSpec s;
  s.width = 5, s.height = 1, s.bits = 2, s.encoding = GetParam();
  // Entry i is red i*60, green i, blue 7, so the green channel shows the index that was read.
  for (int i = 0; i < 4; ++i) oxtest::SetPalette16(s, i, uint8_t(i * 60), uint8_t(i), 7);
  // 00 01 10 11 | 10
  auto run = Read(PcxFile(s, {{0x1B, 0x80}}));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  const int expected[5] = {0, 1, 2, 3, 2};
  // 0x80 is binary 10 followed by padding, giving pixel 4 index 2: blue 7, green 2, red 120.
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(Px(run->Bitmap, x, 0), (TRGB{7, uint8_t(expected[x]), uint8_t(expected[x] * 60)})) << x;
  EXPECT_EQ(run->Params.ColorMapCount(), 4);
}

TEST_P(PcxEncodings, EightBitPixelsUseThePaletteAtTheEndWithRedAndBlueSwapped) {
  PcxSpec s;
  s.width = 3, s.height = 2, s.bits = 8, s.encoding = GetParam();
  Bytes pal(768, 0);
  for (int i = 0; i < 256; ++i) {
    pal[3 * i] = uint8_t(i);          // red
    pal[3 * i + 1] = uint8_t(255 - i);  // green
    pal[3 * i + 2] = 9;               // blue
  }
  // Each line carries four bytes for three pixels; the fourth is padding.
  auto run = Read(PcxFile(s, {{0, 200, 7, 0}, {255, 255, 1, 0}}, pal));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  // Pixel (1,0) is index 200: red 200, green 255-200 = 55, blue 9.
  EXPECT_EQ(Px(run->Bitmap, 1, 0), (TRGB{9, 55, 200}));
  // Index 7 gives red 7 and green 255-7 = 248.
  EXPECT_EQ(Px(run->Bitmap, 2, 0), (TRGB{9, 248, 7}));
  // Index 255 gives red 255 and green 0.
  EXPECT_EQ(Px(run->Bitmap, 0, 1), (TRGB{9, 0, 255}));
  ASSERT_EQ(run->Params.ColorMapCount(), 256);
  // The colour map keeps its entries in the same blue, green, red order as the pixels.
  EXPECT_EQ(run->Params.ColorMap()[200], (TRGB{9, 55, 200}));
  EXPECT_EQ(run->Params.BitsPerSample, 8);
  EXPECT_EQ(run->Params.SamplesPerPixel, 1);
}

TEST_P(PcxEncodings, ThreePlanesAreRedGreenAndBlueLines) {
  PcxSpec s;
  s.width = 2, s.height = 2, s.bits = 8, s.planes = 3, s.encoding = GetParam();
  // Lines come red, green, blue for each row: row 0 has red {1,2}, green {3,4}, blue {5,6}, so
  // pixel 0 is blue 5, green 3, red 1.
  auto run = Read(PcxFile(s, {{1, 2}, {3, 4}, {5, 6}, {200, 201}, {202, 203}, {204, 205}}));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  EXPECT_EQ(Px(run->Bitmap, 0, 0), (TRGB{5, 3, 1}));
  EXPECT_EQ(Px(run->Bitmap, 1, 0), (TRGB{6, 4, 2}));
  EXPECT_EQ(Px(run->Bitmap, 1, 1), (TRGB{205, 203, 201}));
  EXPECT_EQ(run->Params.SamplesPerPixel, 3);
  // True colour carries no colour map.
  EXPECT_EQ(run->Params.ColorMapCount(), 0);
}

// Large enough that the reader writes its rows around the caches (from
// 16 MiB on), with an odd width so that rows start at every position in a
// cache line: every pixel must still arrive.
TEST(PcxReader, ALargeTrueColourImageArrivesWhole) {
  PcxSpec s;
  // A row takes 2401*3 = 7203 bytes and 2400 rows take 17,287,200, just past 16 MiB = 16,777,216;
  // 7203 is odd, so successive rows start at shifting offsets within a cache line.
  s.width = 2401, s.height = 2400, s.bits = 8, s.planes = 3;
  // Each plane has its own formula, wrapped to a byte, so two swapped planes or a shifted pixel
  // would show.
  auto channel = [](int x, int y, int plane) { return uint8_t(plane == 1 ? (x / 7 + y) : (x * (plane + 1) + y / 3)); };
  std::vector<Bytes> lines;
  for (int y = 0; y < s.height; ++y)
    for (int plane = 0; plane < 3; ++plane) {
      Bytes line(size_t(oxtest::PcxBytesPerLine(s)), 0);
      for (int x = 0; x < s.width; ++x) line[size_t(x)] = channel(x, y, plane);
      lines.push_back(std::move(line));
    }
  auto run = Read(PcxFile(s, lines));
  ASSERT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* row = run->Bitmap.ScanLine(y);
    // The bitmap row is read as raw blue, green, red bytes and matched against planes 2, 1 and 0.
    for (int x = 0; x < s.width; ++x)
      ASSERT_EQ((TRGB{row[3 * x], row[3 * x + 1], row[3 * x + 2]}), (TRGB{channel(x, y, 2), channel(x, y, 1), channel(x, y, 0)}))
          << "pixel " << x << ", " << y;
  }
}

TEST_P(PcxEncodings, FourBitPlanesIndexTheSixteenHeaderColours) {
  PcxSpec s;
  s.width = 16, s.height = 1, s.bits = 1, s.planes = 4, s.encoding = GetParam();
  // Entry i is red i*16, green i, blue 255-i.
  for (int i = 0; i < 16; ++i) oxtest::SetPalette16(s, i, uint8_t(i * 16), uint8_t(i), uint8_t(255 - i));
  // Pixel x gets index x: plane p holds bit p of x.
  std::vector<Bytes> lines;
  for (int p = 0; p < 4; ++p) {
    Bytes line(2, 0);
    for (int x = 0; x < 16; ++x)
      if ((x >> p) & 1) line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    lines.push_back(line);
  }
  auto run = Read(PcxFile(s, lines));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ(Px(run->Bitmap, x, 0), (TRGB{uint8_t(255 - x), uint8_t(x), uint8_t(x * 16)})) << x;
  // Four one-bit planes are reported as one 4-bit sample, the same as packed 4-bit pixels.
  EXPECT_EQ(run->Params.BitsPerSample, 4);
  EXPECT_EQ(run->Params.SamplesPerPixel, 1);
  EXPECT_EQ(run->Params.ColorMapCount(), 16);
}

INSTANTIATE_TEST_SUITE_P(RawAndRunLength, PcxEncodings, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? std::string("Rle") : std::string("Raw"); });

TEST(PcxReader, ARunLongerThanItsLineGoesOnInTheNextPlaneLine) {
  PcxSpec s;
  // bytesPerLine 3 makes each plane line exactly three bytes, so the run's excess crosses from the
  // red line into the green one.
  s.width = 3, s.height = 1, s.bits = 8, s.planes = 3, s.bytesPerLine = 3;
  Bytes f = oxtest::PcxHeader(s);
  // Five zeros: the red line and two bytes of the green one; then the
  // green line's last byte and the blue line as literals.
  f.insert(f.end(), {0xC5, 0x00, 0x11, 0x21, 0x22, 0x23});
  auto run = Read(f);
  EXPECT_FALSE(run->Aborting);
  // Pixel 0: red and green from the run's zeros, blue the literal 0x21.
  EXPECT_EQ(Px(run->Bitmap, 0, 0), (TRGB{0x21, 0x00, 0x00}));
  // Pixel 2: green is the literal 0x11 after the run, red is still one of the run's zeros.
  EXPECT_EQ(Px(run->Bitmap, 2, 0), (TRGB{0x23, 0x11, 0x00}));
}

TEST(PcxReader, ARunGoesOnIntoTheNextRow) {
  PcxSpec s;
  s.width = 4, s.height = 3, s.bits = 1;  // two bytes a line
  Bytes f = oxtest::PcxHeader(s);
  // One run of five 0xF0 bytes covers row 0, row 1 and half of row 2.
  f.insert(f.end(), {0xC5, 0xF0, 0x0F});
  auto run = Read(f);
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g);
  // The five run bytes are row 0's two, row 1's two and row 2's first.
  EXPECT_EQ(run->Bitmap.ScanLine(0)[0], 0xF0);
  EXPECT_EQ(run->Bitmap.ScanLine(1)[0], 0xF0);
  EXPECT_EQ(run->Bitmap.ScanLine(2)[0], 0xF0);
  // The byte after the run is row 2's second byte, not lost to the run.
  const auto rows = oxtest::DrawBits(run->Bitmap);
  // The four pixels of the width come from the set high half of 0xF0, so all four draw alike.
  EXPECT_EQ(rows[2], "....");
}

TEST(PcxReader, AHugeRunNeverWritesOutsideItsLine) {
  PcxSpec s;
  s.width = 1, s.height = 2, s.bits = 8, s.planes = 3, s.bytesPerLine = 1;
  Bytes f = oxtest::PcxHeader(s);
  // 0xFF & 0x3F = 63 copies, while two rows of three one-byte lines hold only 6; the other 57 must
  // be dropped after the last line.
  f.insert(f.end(), {0xFF, 0x42});  // 63 copies for six one-byte lines
  auto run = Read(f);
  EXPECT_FALSE(run->Aborting);
  // All three lines of row 1 come from the same run, so every channel is 0x42.
  EXPECT_EQ(Px(run->Bitmap, 0, 1), (TRGB{0x42, 0x42, 0x42}));
}

TEST(PcxReader, MissingDataEndsTheLinesEarlyAndFailsTheLoad) {
  PcxSpec s;
  // Raw lines of two bytes each: one row is six bytes, and the nine given end inside row 1's green
  // line.
  s.width = 2, s.height = 3, s.bits = 8, s.planes = 3, s.encoding = 0;
  Bytes f = oxtest::PcxHeader(s);
  // Row 0 complete, row 1 only its red line and one green byte.
  f.insert(f.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  auto run = Read(f);
  EXPECT_TRUE(run->Aborting);
  // A short load still leaves the bitmap its full height.
  ASSERT_EQ(run->Bitmap.Height(), 3);
  EXPECT_EQ(Px(run->Bitmap, 0, 0), (TRGB{5, 3, 1}));
  // Row 1: new red and green byte, the rest kept from row 0.
  EXPECT_EQ(Px(run->Bitmap, 0, 1), (TRGB{5, 9, 7}));
  // Pixel 1 of row 1: red 8 is new, green 4 and blue 6 are row 0's.
  EXPECT_EQ(Px(run->Bitmap, 1, 1), (TRGB{6, 4, 8}));
}

TEST(PcxReader, AShortRunAtTheEndOfTheDataLeavesTheRestOfItsLineAsItWas) {
  PcxSpec s;
  s.width = 80, s.height = 2, s.bits = 8, s.planes = 3;
  Bytes f = oxtest::PcxHeader(s);
  for (uint8_t v : {1, 2, 3}) {  // row 0: red 1, green 2, blue 3
    // 0xFF v gives 63 bytes and 0xD1 v 17 more, filling each 80-byte plane line exactly.
    f.insert(f.end(), {0xFF, v});
    f.insert(f.end(), {0xD1, v});
  }
  f.insert(f.end(), {0xC5, 0x77});  // row 1: five red bytes, then the data ends
  auto run = Read(f);
  EXPECT_TRUE(run->Aborting);
  // Pixel 4 is the last of the five new red bytes; blue 3 and green 2 remain from row 0.
  EXPECT_EQ(Px(run->Bitmap, 4, 1), (TRGB{3, 2, 0x77}));
  for (int x = 5; x < 80; ++x) ASSERT_EQ(Px(run->Bitmap, x, 1), (TRGB{3, 2, 1})) << "pixel " << x;
}

TEST(PcxReader, ARunCountAtTheVeryEndIsNotReadPast) {
  PcxSpec s;
  s.width = 2, s.height = 1, s.bits = 8, s.planes = 3;
  Bytes f = oxtest::PcxHeader(s);
  // 0xC2 0x10 fills the two-byte red line with 0x10; 0xC4 then asks for four bytes with no value
  // byte left.
  f.insert(f.end(), {0xC2, 0x10, 0xC4});  // the last run has no value byte
  auto run = Read(f);
  EXPECT_TRUE(run->Aborting);
  // The completed red line survives the failed load.
  EXPECT_EQ(Px(run->Bitmap, 1, 0).r, 0x10);
}

// Puts the default resolution back however the test ends.
struct DefaultDpiGuard {
  // Defaults are captured at construction and written back in the destructor, which also runs when
  // an ASSERT leaves the test early.
  int32_t x = ox::OXGlobalSettings().DefaultDPIX(), y = ox::OXGlobalSettings().DefaultDPIY();
  ~DefaultDpiGuard() {
    ox::OXGlobalSettings().SetDefaultDPIX(x);
    ox::OXGlobalSettings().SetDefaultDPIY(y);
  }
};

TEST(PcxReader, ResolutionComesFromTheHeaderOrDefaultsOnBothAxes) {
  DefaultDpiGuard guard;
  ox::OXGlobalSettings().SetDefaultDPIX(123);
  ox::OXGlobalSettings().SetDefaultDPIY(456);
  PcxSpec s;
  s.bits = 1, s.hres = 300, s.vres = 0;
  // hres 300 with vres 0: both axes take the defaults, not only the zero one.
  auto run = Read(PcxFile(s, {{0, 0}}));
  EXPECT_EQ(run->Params.DpiX(), 123);
  EXPECT_EQ(run->Params.DpiY(), 456);
  s.hres = 200, s.vres = 100;
  run = Read(PcxFile(s, {{0, 0}}));
  EXPECT_EQ(run->Params.DpiX(), 200);
  EXPECT_EQ(run->Params.DpiY(), 100);
}

TEST(PcxReader, ParametersDescribeTheFile) {
  PcxSpec s;
  // Non-zero xmin and ymin leave the reported size at 7 by 5; version 3 and encoding 0 are
  // reported back as stored.
  s.width = 7, s.height = 5, s.xmin = 10, s.ymin = 20, s.bits = 1, s.version = 3, s.encoding = 0;
  auto run = Read(PcxFile(s, std::vector<Bytes>(5, Bytes{0, 0})));
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.Width, 7);
  EXPECT_EQ(run->Params.Height, 5);
  EXPECT_EQ(run->Params.OriginalWidth, 7);
  EXPECT_EQ(run->Params.OriginalHeight, 5);
  EXPECT_EQ(run->Params.PCX_Version, 3);
  EXPECT_EQ(run->Params.PCX_Compression, 0);
  EXPECT_EQ(run->Params.ImageCount(), 1);
  EXPECT_EQ(run->Bitmap.Width(), 7);
  EXPECT_EQ(run->Bitmap.Height(), 5);
}

TEST(PcxReader, PreviewFillsTheParametersOnly) {
  PcxSpec s;
  s.width = 4, s.height = 4, s.bits = 8, s.planes = 3;
  oxtest::ReaderOptions o;
  o.HeaderOnly = true;
  auto run = Read(PcxFile(s, std::vector<Bytes>(12, Bytes{1, 2, 3, 4})), o);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.Width, 4);
  // With HeaderOnly the parameters are filled but no bitmap is made.
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

TEST(PcxReader, ReadsFromWhereTheStreamStands) {
  PcxSpec s;
  s.width = 2, s.height = 1, s.bits = 8;
  Bytes pal(768, 0);
  // Entry 5 starts at byte 15; only its red is set.
  pal[3 * 5] = 99;
  oxtest::ReaderOptions o;
  // 37 bytes stand before the file in the stream, so the image and its palette must be found from
  // where the stream stands; pixel 1 (index 5) then reads red 99.
  o.Prefix = Bytes(37, 0xAB);
  auto run = Read(PcxFile(s, {{5, 5}}, pal), o);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(Px(run->Bitmap, 1, 0), (TRGB{0, 0, 99}));
}

TEST(PcxReader, ProgressIsReportedWhenThePercentageChanges) {
  PcxSpec s;
  s.width = 1, s.height = 200, s.bits = 1;
  auto run = Read(PcxFile(s, std::vector<Bytes>(200, Bytes{0, 0})));
  // With 200 rows, each percentage is reached by two rows, so exactly 100 values are reported, 0
  // through 99, not one per row.
  ASSERT_EQ(run->Progress.size(), 100u);
  EXPECT_EQ(run->Progress.front(), 0);
  EXPECT_EQ(run->Progress.back(), 99);
}

TEST(PcxReader, AnAbortBetweenRowsStopsTheDecode) {
  PcxSpec s;
  s.width = 1, s.height = 4, s.bits = 1;
  oxtest::ReaderOptions o;
  o.AbortingBefore = true;
  // Only one progress report is recorded before the decode stops.
  auto run = Read(PcxFile(s, std::vector<Bytes>(4, Bytes{0x80, 0})), o);
  EXPECT_TRUE(run->Aborting);
  EXPECT_EQ(run->Progress.size(), 1u);
}

TEST(PcxReader, RowsAnAbortLeavesShowBlackNotThePreviousImage) {
  PcxSpec s;
  s.width = 8, s.height = 3, s.bits = 1;
  // Rows of 0xFF fill the bitmap first, so rows left over from this image would show as 0xFF.
  const Bytes file = PcxFile(s, std::vector<Bytes>(3, Bytes{0xFF, 0}));
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  bool aborting = false;
  ox::TProgressRec progress;
  progress.Aborting = &aborting;
  ox::TOXMemoryStream first(file);
  ox::PCXReadStream(first, bitmap, params, false, progress, first.Size());
  ASSERT_EQ(bitmap.ScanLine(2)[0], 0xFF);
  // The same size again, stopped after the first row.
  progress.fOnProgress = [&](ox::TOXObject*, int per) {
    if (per > 0) aborting = true;
  };
  ox::TOXMemoryStream second(PcxFile(s, std::vector<Bytes>(3, Bytes{0x0F, 0})));
  ox::PCXReadStream(second, bitmap, params, false, progress, second.Size());
  EXPECT_TRUE(aborting);
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0x0F);
  // Rows the abort left undecoded read zero, not the first image's 0xFF.
  EXPECT_EQ(bitmap.ScanLine(1)[0], 0x00);
  EXPECT_EQ(bitmap.ScanLine(2)[0], 0x00);
}

// One header that must be refused; its name becomes the test name.
struct Refusal {
  const char* name;
  PcxSpec header;
};

// Starts from a valid 8-by-2 bilevel header, so each case differs from it by its one edit.
PcxSpec With(void (*edit)(PcxSpec&)) {
  PcxSpec s;
  s.width = 8, s.height = 2, s.bits = 1;
  edit(s);
  return s;
}

class PcxRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PcxRefusals, AreFailedLoadsWithAReasonAndNoImage) {
  const PcxSpec& s = GetParam().header;
  // One line per plane per row, at least one, each 64 bytes long, so ample data follows and only
  // the header can cause the refusal.
  const int lines = s.height > 0 ? s.height * (s.planes > 0 ? s.planes : 1) : 1;
  auto run = Read(PcxFile(s, std::vector<Bytes>(size_t(lines), Bytes(64, 0))));
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

// Two cases need more than bytesPerLine: 17 one-bit pixels take 3 bytes against 2, and 5 eight-bit
// pixels take 5 against 4.
INSTANTIATE_TEST_SUITE_P(
    Headers, PcxRefusals,
    ::testing::Values(Refusal{"Manufacturer", With([](PcxSpec& s) { s.manufacturer = 11; })},
                      Refusal{"NineBits", With([](PcxSpec& s) { s.bits = 9; })},
                      Refusal{"Encoding2", With([](PcxSpec& s) { s.encoding = 2; })},
                      Refusal{"XMaxBelowXMin", With([](PcxSpec& s) { s.xmin = 10; s.width = -3; })},
                      Refusal{"YMaxBelowYMin", With([](PcxSpec& s) { s.height = 0; s.ymin = 5; })},
                      Refusal{"TwoPlanes", With([](PcxSpec& s) { s.planes = 2; })},
                      Refusal{"ZeroPlanes", With([](PcxSpec& s) { s.planes = 0; })},
                      Refusal{"ZeroBits", With([](PcxSpec& s) { s.bits = 0; })},
                      Refusal{"SixBitsOnePlane", With([](PcxSpec& s) { s.bits = 6; })},
                      Refusal{"LinesTooShortForTheWidth", With([](PcxSpec& s) { s.width = 17; s.bytesPerLine = 2; })},
                      Refusal{"RgbLinesTooShort", With([](PcxSpec& s) { s.planes = 3; s.width = 5; s.bytesPerLine = 4; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcxReader, DataShorterThanTheHeaderIsRefused) {
  // Six bytes, far short of the 128-byte header.
  auto run = Read(Bytes{10, 5, 1, 8, 0, 0});
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

TEST(PcxReader, AnEightBitImageTooShortForItsPaletteIsRefused) {
  PcxSpec s;
  s.width = 4, s.height = 4, s.bits = 8;
  // 128 + 600 bytes: no room for a 768-byte palette.
  Bytes f = oxtest::PcxHeader(s);
  f.resize(128 + 600, 0x01);
  auto run = Read(f);
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  // The failed load leaves no palette in the parameters.
  EXPECT_EQ(run->Params.ColorMapCount(), 0);
}

TEST(PcxReader, APageFarLargerThanItsDataIsRefusedBeforeAllocating) {
  PcxSpec s;
  s.width = 20000, s.height = 20000, s.bits = 8, s.planes = 3;
  Bytes f = oxtest::PcxHeader(s);
  // The pixels would take 20000*20000*3 = 1.2e9 bytes, while 500 bytes of 0xFF, read as 250 runs
  // of 63, give at most 15,750.
  f.resize(f.size() + 500, 0xFF);
  auto run = Read(f);
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

TEST(PcxReader, TheLoadLimitsAreHeld) {
  PcxSpec s;
  s.width = 300, s.height = 2, s.bits = 1;
  auto run = std::make_unique<oxtest::ReaderRun>();
  // 300 one-bit pixels take 38 bytes a line (37.5 rounded up).
  ox::TOXMemoryStream stream(PcxFile(s, std::vector<Bytes>(2, Bytes(38, 0))));
  // Limits are set on the parameters before the read; a width of 300 is over MaxWidth 100.
  run->Params.Limits.MaxWidth = 100;
  ox::TProgressRec progress;
  progress.Aborting = &run->Aborting;
  std::string why;
  progress.ErrorText = &why;
  ox::PCXReadStream(stream, run->Bitmap, run->Params, false, progress, stream.Size());
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  // The reason text names the limit that was broken.
  EXPECT_NE(why.find("width"), std::string::npos) << why;
}

TEST(PcxReader, ATrueColourImageLeavesNoPaletteOfThePreviousOne) {
  PcxSpec pal;
  pal.width = 2, pal.bits = 8;
  PcxSpec rgb;
  rgb.width = 2, rgb.bits = 8, rgb.planes = 3;
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  bool aborting = false;
  ox::TProgressRec progress;
  progress.Aborting = &aborting;
  // The first load leaves a 256-entry palette in the shared params; the second, true-colour load
  // must clear it.
  ox::TOXMemoryStream first(PcxFile(pal, {{1, 2}}, Bytes(768, 3)));
  ox::PCXReadStream(first, bitmap, params, false, progress, first.Size());
  ASSERT_EQ(params.ColorMapCount(), 256);
  ox::TOXMemoryStream second(PcxFile(rgb, {{1, 2}, {3, 4}, {5, 6}}));
  ox::PCXReadStream(second, bitmap, params, false, progress, second.Size());
  EXPECT_FALSE(aborting);
  EXPECT_EQ(params.ColorMapCount(), 0);
}

TEST(PcxReader, TheDataLengthBoundsTheImageAndItsPalette) {
  // Something follows the image in the stream: the palette is the last
  // 768 bytes of the image's own data, not of the stream.
  PcxSpec s;
  s.width = 2, s.bits = 8;
  Bytes pal(768, 0);
  pal[3 * 1] = 77;
  Bytes f = PcxFile(s, {{1, 1}}, pal);
  const int64_t length = int64_t(f.size());
  // 1000 bytes of 0x55 follow the image; passing length rather than the stream size keeps them
  // out.
  f.insert(f.end(), 1000, 0x55);
  ox::TOXMemoryStream stream(f);
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  bool aborting = false;
  ox::TProgressRec progress;
  progress.Aborting = &aborting;
  ox::PCXReadStream(stream, bitmap, params, false, progress, length);
  EXPECT_FALSE(aborting);
  // Entry 1's red of 77 comes from the 768 bytes just before length.
  EXPECT_EQ(bitmap.Pixels_ox24RGB(0, 0), (TRGB{0, 0, 77}));
  // The stream is left exactly at the end of the image's data.
  EXPECT_EQ(stream.Position(), length);
}

}  // namespace

namespace {

TEST(PcxReader, TrailingDataBeyondWhatTheLinesCanTakeIsNotBuffered) {
  // A tiny image followed by megabytes of other data loads within a small
  // memory budget: only what the plane lines can use is read.
  PcxSpec s;
  s.width = 8, s.height = 2, s.bits = 1;
  Bytes f = PcxFile(s, {{0x12, 0}, {0x34, 0}});
  // 4 << 20 = 4,194,304 trailing bytes, four times the 1 MiB budget set below.
  f.resize(f.size() + (size_t(4) << 20), 0x01);
  auto run = std::make_unique<oxtest::ReaderRun>();
  run->Params.Limits.MemoryBudget = 1 << 20;
  ox::TOXMemoryStream stream(f);
  ox::TProgressRec progress;
  progress.Aborting = &run->Aborting;
  std::string why;
  progress.ErrorText = &why;
  ox::PCXReadStream(stream, run->Bitmap, run->Params, false, progress, stream.Size());
  // The load succeeds within the budget, so the trailing bytes were not all buffered.
  EXPECT_FALSE(run->Aborting) << why;
  EXPECT_EQ(run->Bitmap.ScanLine(1)[0], 0x34);
}

}  // namespace
