// The PNG writer: each pixel format comes back from libpng with the layout
// and the samples it was written with, and through our own reader as the
// same image.
#include "formats/png/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>

#include "image/bitmap.h"
#include "image/exceptions.h"
#include "image/stream.h"
#include "support/full_disk_stream.h"
#include "support/png_decode.h"

namespace {

using namespace ox;
using oxtest::DecodedPng;
using oxtest::DecodePng;

// The writer takes a list of bitmaps; these tests always pass exactly one.
void WritePNG(TOXBitmap& bmp, TOXStream& stream, TIOParams& params, TProgressRec& progress) {
  PNGWriteStream(stream, {&bmp}, params, progress);
}

// Parameters are copied, so a test may pass its own without seeing them changed. A decode failure
// is reported, but the result is still returned.
DecodedPng WriteAndDecode(TOXBitmap& bmp, TIOParams params = {}) {
  TOXMemoryStream stream;
  TProgressRec progress;
  WritePNG(bmp, stream, params, progress);
  DecodedPng d = DecodePng(stream.Data());
  EXPECT_TRUE(d.Ok) << d.Error;
  return d;
}

// PNG packs bits most significant first: e.g. x = 10 is byte 1, shift 7 - 2 = 5.
bool PngBit(const std::vector<uint8_t>& row, int x) { return (row[size_t(x / 8)] >> (7 - x % 8)) & 1; }

using oxtest::FullDiskStream;

// 13 pixels fill one byte plus 5 bits of the next, leaving the low 3 bits of byte 1 as padding,
// which must be zero. Each bit must equal the pixel, so white (1) is written as 1.
TEST(PngWriter, BilevelIsOneBitGreyWithWhiteAsOne) {
  TOXBitmap bmp(13, 5, ox1g);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) bmp.SetPixels_ox1g(x, y, (x * 3 + y) % 4 == 0);
  const DecodedPng d = WriteAndDecode(bmp);
  ASSERT_EQ(d.Width, 13u);
  ASSERT_EQ(d.Height, 5u);
  EXPECT_EQ(d.BitDepth, 1);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_GRAY);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) EXPECT_EQ(PngBit(d.Rows[y], x), bmp.Pixels_ox1g(x, y)) << x << "," << y;
    EXPECT_EQ(d.Rows[y][1] & 0x07, 0) << "padding bits of row " << y;
  }
}

TEST(PngWriter, Grey8IsEightBitGrey) {
  TOXBitmap bmp(7, 3, ox8g);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) bmp.SetPixels_ox8(x, y, uint8_t(x * 30 + y));
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 8);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_GRAY);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(d.Rows[y][x], uint8_t(x * 30 + y));
}

// Each sample is two bytes, high first: pixel (0, 1) holds 0x1235, written as 0x12 then 0x35.
TEST(PngWriter, Grey16IsSixteenBitGreyBigEndian) {
  TOXBitmap bmp(5, 2, ox16g);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) bmp.SetPixels_ox16g(x, y, uint16_t(0x1234 * (x + 1) + y));
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 16);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_GRAY);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(uint16_t(d.Rows[y][2 * x] << 8 | d.Rows[y][2 * x + 1]), uint16_t(0x1234 * (x + 1) + y));
}

TEST(PngWriter, Rgb24IsWrittenRedGreenBlue) {
  TOXBitmap bmp(4, 3, ox24RGB);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) bmp.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x), uint8_t(y), uint8_t(200 + x + y)});
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 8);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(d.Rows[y][3 * x], 200 + x + y);  // red
      EXPECT_EQ(d.Rows[y][3 * x + 1], y);        // green
      EXPECT_EQ(d.Rows[y][3 * x + 2], x);        // blue
    }
}

TEST(PngWriter, Rgb48IsSixteenBitRgb) {
  TOXBitmap bmp(3, 2, ox48RGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bmp.SetPixels_ox48RGB(x, y, TRGB48{uint16_t(0x0102 + x), uint16_t(0xA0B0 + y), 0xFFEE});
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 16);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB);
  const auto& r = d.Rows[1];
  // Pixel x = 2 starts at byte 2 × 6, with six bytes per 16-bit RGB pixel: red 0x0104, green
  // 0xA0B1, blue 0xFFEE.
  EXPECT_EQ(r[6 * 2], 0x01);
  EXPECT_EQ(r[6 * 2 + 1], 0x04);  // red of x = 2
  EXPECT_EQ(r[6 * 2 + 2], 0xA0);
  EXPECT_EQ(r[6 * 2 + 3], 0xB1);  // green of y = 1
  EXPECT_EQ(r[6 * 2 + 4], 0xFF);
  EXPECT_EQ(r[6 * 2 + 5], 0xEE);
}

TEST(PngWriter, AlphaChannelMakesRgba) {
  TOXBitmap bmp(3, 2, ox24RGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      bmp.SetPixels_ox24RGB(x, y, TRGB{10, 20, 30});
      bmp.SetAlpha(x, y, uint8_t(x * 100 + y));
    }
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 8);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // RGBA bytes are red, green, blue, alpha: TRGB{10, 20, 30} gives red 30 at offset 0 and blue
      // 10 at offset 2.
      EXPECT_EQ(d.Rows[y][4 * x], 30);
      EXPECT_EQ(d.Rows[y][4 * x + 2], 10);
      // Alpha passes through unchanged, e.g. 201 at pixel (2, 1).
      EXPECT_EQ(d.Rows[y][4 * x + 3], x * 100 + y);
    }
}

// Only pixel (0, 0) gets alpha 7; pixel (1, 1) must read alpha 255, so pixels never given an alpha
// are written opaque. Each pixel is two bytes, grey then alpha.
TEST(PngWriter, GreyWithAlphaStaysGreyPlusAlpha) {
  TOXBitmap bmp(2, 2, ox8g);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) bmp.SetPixels_ox8(x, y, x == 1 && y == 1 ? 255 : 0);
  bmp.SetAlpha(0, 0, 7);
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 8);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_GRAY_ALPHA);
  EXPECT_EQ(d.Rows[0][0], 0);
  EXPECT_EQ(d.Rows[0][1], 7);
  EXPECT_EQ(d.Rows[1][2], 255);
  EXPECT_EQ(d.Rows[1][3], 255);
}

// The depth is the smallest that holds every used entry: 2 colours take 1 bit, 3 or 4 take 2, 5 to
// 16 take 4, and 17 or more take 8.
TEST(PngWriter, PaletteImageKeepsItsPaletteAtTheSmallestDepth) {
  const struct {
    int colours;
    int depth;
  } cases[] = {{2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {256, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colours);
    TOXBitmap bmp(11, 3, ox8p);
    for (int i = 0; i < c.colours; ++i) bmp.SetPalette(i, TRGB{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    bmp.SetPaletteUsed(c.colours);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) bmp.SetPixels_ox8(x, y, uint8_t((x * 7 + y) % c.colours));
    const DecodedPng d = WriteAndDecode(bmp);
    EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.BitDepth, c.depth);
    ASSERT_EQ(d.Palette.size(), size_t(c.colours));
    for (int i = 0; i < c.colours; ++i) {
      // Entry i was set as blue i, green 255 - i, red i / 2; the PNG palette lists red first.
      EXPECT_EQ(d.Palette[size_t(i)][0], uint8_t(i / 2)) << "red of " << i;
      EXPECT_EQ(d.Palette[size_t(i)][1], uint8_t(255 - i));
      EXPECT_EQ(d.Palette[size_t(i)][2], uint8_t(i));
    }
    const int perByte = 8 / c.depth;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) {
        // Samples are packed most significant first: at depth 2 and x = 5, four fit in a byte, so
        // shift = 8 - 2 × 2 = 4 in byte 1.
        const int shift = 8 - c.depth * (x % perByte + 1);
        const int index = (d.Rows[y][size_t(x / perByte)] >> shift) & ((1 << c.depth) - 1);
        EXPECT_EQ(index, (x * 7 + y) % c.colours) << x << "," << y;
      }
    // Writing must not change the caller's bitmap.
    EXPECT_EQ(bmp.PixelFormat(), ox8p);
  }
}

TEST(PngWriter, PaletteGrowsToCoverEveryIndexUsed) {
  // An index beyond the palette would make a file other readers reject.
  TOXBitmap bmp(3, 1, ox8p);
  bmp.SetPalette(0, TRGB{1, 2, 3});
  bmp.SetPaletteUsed(1);
  bmp.SetPixels_ox8(0, 0, 0);
  bmp.SetPixels_ox8(1, 0, 0);
  bmp.SetPixels_ox8(2, 0, 9);
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_PALETTE);
  // Index 9 requires entries 0 to 9, so the one-entry palette is written with 10.
  EXPECT_EQ(d.Palette.size(), 10u);
}

TEST(PngWriter, PaletteWithAlphaBecomesRgbaOnACopy) {
  TOXBitmap bmp(2, 1, ox8p);
  bmp.SetPalette(0, TRGB{1, 2, 3});
  bmp.SetPalette(1, TRGB{40, 50, 60});
  bmp.SetPaletteUsed(2);
  bmp.SetPixels_ox8(0, 0, 1);
  bmp.SetPixels_ox8(1, 0, 0);
  bmp.SetAlpha(1, 0, 99);
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  // Pixel 0 has index 1, {40, 50, 60} in blue, green, red order, written as red 60, green 50, blue
  // 40, with no alpha set, so 255.
  EXPECT_EQ(d.Rows[0][0], 60);
  EXPECT_EQ(d.Rows[0][1], 50);
  EXPECT_EQ(d.Rows[0][2], 40);
  EXPECT_EQ(d.Rows[0][3], 255);
  // Pixel 1 has index 0: red 3 at byte 4 and its alpha 99 at byte 7.
  EXPECT_EQ(d.Rows[0][4], 3);
  EXPECT_EQ(d.Rows[0][7], 99);
  EXPECT_EQ(bmp.PixelFormat(), ox8p) << "the caller's bitmap must stay as it was";
}

TEST(PngWriter, CompressionLevelChangesTheSizeNotThePixels) {
  TOXBitmap bmp(64, 64, ox8g);
  // A checkerboard of 8 × 8 squares, which compresses well.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) bmp.SetPixels_ox8(x, y, uint8_t((x / 8 + y / 8) % 2 ? 200 : 10));
  TIOParams stored, smallest;
  stored.PNG_Compression = 0;
  smallest.PNG_Compression = 9;
  TOXMemoryStream a, b;
  TProgressRec progress;
  WritePNG(bmp, a, stored, progress);
  WritePNG(bmp, b, smallest, progress);
  // Level 0 output must exceed the 4096 raw sample bytes, and level 9 must be under a tenth of
  // that size, with the same decoded rows.
  EXPECT_GT(a.Data().size(), 64u * 64u) << "level 0 stores the rows";
  EXPECT_LT(b.Data().size() * 10, a.Data().size());
  EXPECT_EQ(DecodePng(a.Data()).Rows, DecodePng(b.Data()).Rows);
}

TEST(PngWriter, ResolutionGoesIntoPhys) {
  TOXBitmap bmp(2, 2, ox8g);
  TIOParams params;
  params.SetDpiX(300);
  params.SetDpiY(150);
  const DecodedPng d = WriteAndDecode(bmp, params);
  ASSERT_TRUE(d.HasPhys);
  // 300 DPI ÷ 0.0254 = 11811.02 rounds to 11811; 150 ÷ 0.0254 = 5905.51 rounds to 5906.
  EXPECT_EQ(d.PhysX, 11811u);
  EXPECT_EQ(d.PhysY, 5906u);
}

TEST(PngWriter, ReportsProgressUpToHundredAndStopsWhenAborted) {
  TOXBitmap bmp(4, 50, ox8g);
  std::vector<int> seen;
  bool aborting = false;
  TProgressRec progress;
  progress.val = -1;
  progress.Aborting = &aborting;
  progress.fOnProgress = [&](TOXObject*, int p) { seen.push_back(p); };
  TOXMemoryStream stream;
  TIOParams params;
  WritePNG(bmp, stream, params, progress);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  // Percentages must never go down.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  // The same progress record is reused; this time raising Aborting at 10% must end the write with
  // EOXWriteError.
  progress.val = -1;
  progress.fOnProgress = [&](TOXObject*, int p) {
    if (p >= 10) aborting = true;
  };
  TOXMemoryStream second;
  EXPECT_THROW(WritePNG(bmp, second, params, progress), EOXWriteError);
}

// A bitmap with no pixels is rejected with EOXWriteError.
TEST(PngWriter, EmptyBitmapIsRefused) {
  TOXBitmap bmp;
  TOXMemoryStream stream;
  TIOParams params;
  TProgressRec progress;
  EXPECT_THROW(WritePNG(bmp, stream, params, progress), EOXWriteError);
}

// The write must fail with EOXWriteError, and its message must say the disk is full.
TEST(PngWriter, FullDiskSaysSo) {
  TOXBitmap bmp(8, 8, ox8g);
  FullDiskStream stream;
  TIOParams params;
  TProgressRec progress;
  try {
    WritePNG(bmp, stream, params, progress);
    FAIL() << "no error raised";
  } catch (const EOXWriteError& e) {
    EXPECT_STREQ(e.what(), "the disk is full");
  }
}

}  // namespace
