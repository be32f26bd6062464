// The PNG writer: each pixel format comes back from libpng with the layout
// and the samples it was written with.
#include "despeck/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <stdexcept>

#include "image/bitmap.h"
#include "image/stream.h"
#include "png_decode.h"

namespace {

using namespace ox;
using oxtest::DecodedPng;
using oxtest::DecodePng;

// Writes the bitmap into a memory stream and decodes those bytes with libpng. A decode failure
// counts as a non-fatal failure, and d is still returned so the caller's own checks run and report
// as well.
DecodedPng WriteAndDecode(TOXBitmap& bmp, const oxtool::PngWriteOptions& options = {}) {
  TOXMemoryStream stream;
  oxtool::WritePng(bmp, stream, "test.png", options);
  DecodedPng d = DecodePng(stream.Data());
  EXPECT_TRUE(d.Ok) << d.Error;
  return d;
}

// Reads bit x of a 1-bit PNG row, most significant bit first. For x = 10 that is byte 10 / 8 = 1,
// shifted right by 7 - 2 = 5.
bool PngBit(const std::vector<uint8_t>& row, int x) { return (row[size_t(x / 8)] >> (7 - x % 8)) & 1; }

// A stream whose disk is always full.
class FullDiskStream : public TOXStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  // Sets errno to ENOSPC and reports zero bytes written on every call. A writer that builds its
  // message from errno therefore gets the system text for a full disk.
  int64_t Write(const void*, int64_t) override {
    errno = ENOSPC;
    return 0;
  }
  int64_t Seek(int64_t, TOXSeekOrigin) override { return 0; }
  int64_t Size() override { return 0; }
  bool SetSize(int64_t) override { return false; }
};

// Pixels are set where (x * 3 + y) % 4 == 0. Each 13-pixel row takes two bytes in the PNG, and the
// check below compares every pixel through PngBit.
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
    // Byte 1 holds x = 8 to 15, and only x up to 12 exist. Its three low bits, which stand for x =
    // 13, 14 and 15, are padding and must be zero.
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

// 16-bit PNG samples are stored high byte first, so bytes 2x and 2x + 1 rebuild the value. For x =
// 0, y = 1 the value is 0x1235, stored as 0x12 then 0x35.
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

// TRGB's first field comes out as the third byte of each pixel and its third field as the first
// byte. The writer must therefore reorder the fields into the PNG order of red, green, blue.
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

// Each 16-bit RGB pixel takes six bytes, so x = 2 starts at byte 12. Its expected samples are
// 0x0102 + 2 = 0x0104, 0xA0B0 + 1 = 0xA0B1 and 0xFFEE, each stored high byte first.
TEST(PngWriter, Rgb48IsSixteenBitRgb) {
  TOXBitmap bmp(3, 2, ox48RGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bmp.SetPixels_ox48RGB(x, y, TRGB48{uint16_t(0x0102 + x), uint16_t(0xA0B0 + y), 0xFFEE});
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.BitDepth, 16);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB);
  const auto& r = d.Rows[1];
  EXPECT_EQ(r[6 * 2], 0x01);
  EXPECT_EQ(r[6 * 2 + 1], 0x04);  // red of x = 2
  EXPECT_EQ(r[6 * 2 + 2], 0xA0);
  EXPECT_EQ(r[6 * 2 + 3], 0xB1);  // green of y = 1
  EXPECT_EQ(r[6 * 2 + 4], 0xFF);
  EXPECT_EQ(r[6 * 2 + 5], 0xEE);
}

// Once alpha is set, each pixel becomes four bytes. Byte 0 holds TRGB's third field (30) and byte
// 2 its first (10), the same swap as the 24-bit case. Byte 3 holds alpha: x * 100 + y, which is
// 201 for x = 2, y = 1.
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
      EXPECT_EQ(d.Rows[y][4 * x], 30);
      EXPECT_EQ(d.Rows[y][4 * x + 2], 10);
      EXPECT_EQ(d.Rows[y][4 * x + 3], x * 100 + y);
    }
}

// A grey picture with alpha is written as RGBA, not as grey with alpha. Grey 255 at (1, 1) fills
// bytes 4 to 6 of row 1, and byte 7 must be 255 because that pixel's alpha was never set. Row 0,
// byte 3 carries the 7 given to (0, 0).
TEST(PngWriter, GreyWithAlphaBecomesRgba) {
  TOXBitmap bmp(2, 2, ox8g);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) bmp.SetPixels_ox8(x, y, x == 1 && y == 1 ? 255 : 0);
  bmp.SetAlpha(0, 0, 7);
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(d.Rows[0][3], 7);
  EXPECT_EQ(d.Rows[1][4], 255);
  EXPECT_EQ(d.Rows[1][7], 255);
}

// Pixel 0 holds index 1 and pixel 1 holds index 0, so the row starts with entry 1's colour. Entry
// {40, 50, 60} is written as 60, 50, 40, the same field order as the 24-bit test. The last check
// makes sure the palette conversion left the caller's bitmap in ox8p.
TEST(PngWriter, PaletteImageIsConvertedToRgbOnACopy) {
  TOXBitmap bmp(2, 1, ox8p);
  bmp.SetPalette(0, TRGB{1, 2, 3});
  bmp.SetPalette(1, TRGB{40, 50, 60});
  bmp.SetPixels_ox8(0, 0, 1);
  bmp.SetPixels_ox8(1, 0, 0);
  const DecodedPng d = WriteAndDecode(bmp);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(d.Rows[0][0], 60);
  EXPECT_EQ(d.Rows[0][1], 50);
  EXPECT_EQ(d.Rows[0][2], 40);
  EXPECT_EQ(d.Rows[0][3], 3);
  EXPECT_EQ(bmp.PixelFormat(), ox8p) << "the caller's bitmap must stay as it was";
}

// The PNG pHYs chunk counts pixels per metre. 300 / 0.0254 = 11811.02 gives 11811, and 150 /
// 0.0254 = 5905.5 rounds to 5906.
TEST(PngWriter, ResolutionGoesIntoPhys) {
  TOXBitmap bmp(2, 2, ox8g);
  oxtool::PngWriteOptions options;
  options.DpiX = 300;
  options.DpiY = 150;
  const DecodedPng d = WriteAndDecode(bmp, options);
  ASSERT_TRUE(d.HasPhys);
  EXPECT_EQ(d.PhysX, 11811u);
  EXPECT_EQ(d.PhysY, 5906u);
}

// Only two things are required: at least one report arrives, and the last one is 100. How many
// reports come before it, and at which steps, is left open.
TEST(PngWriter, ReportsProgressUpToHundred) {
  TOXBitmap bmp(4, 50, ox8g);
  std::vector<int> seen;
  oxtool::PngWriteOptions options;
  options.Progress = [&seen](int p) { seen.push_back(p); };
  WriteAndDecode(bmp, options);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
}

// A default-constructed bitmap has no pixels, and WritePng must throw for it.
TEST(PngWriter, EmptyBitmapIsRefused) {
  TOXBitmap bmp;
  TOXMemoryStream stream;
  EXPECT_THROW(oxtool::WritePng(bmp, stream, "x.png"), std::runtime_error);
}

// The stream takes no byte. The error must name the file name passed to WritePng and carry the
// system text for ENOSPC.
TEST(PngWriter, FullDiskNamesTheFileAndTheReason) {
  TOXBitmap bmp(8, 8, ox8g);
  FullDiskStream stream;
  try {
    oxtool::WritePng(bmp, stream, "out.png");
    FAIL() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("out.png"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No space left"), std::string::npos) << e.what();
  }
}

}  // namespace
