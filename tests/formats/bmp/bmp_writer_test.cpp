// The BMP writer's files, read field by field: bit depth by page, colour
// table, bottom-up padded rows, resolution, and the version-4 header with
// its alpha mask for pages with alpha.
#include "formats/bmp/bmp_writer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "image/exceptions.h"
#include "image/stream.h"
#include "support/full_disk_stream.h"

namespace {

using namespace ox;

// Reads four bytes from offset At as one little-endian unsigned value, the byte order of every BMP
// header field.
uint32_t LE32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t LE16(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }

// Writes the bitmap as the only page of a memory stream, with a fresh progress record, and returns
// the file's bytes.
std::vector<uint8_t> Write(TOXBitmap& bmp, TIOParams params = {}) {
  TOXMemoryStream stream;
  TProgressRec progress;
  BMPWriteStream(stream, {&bmp}, params, progress);
  return stream.Data();
}

struct Header {
  uint32_t FileSize, Offset, InfoSize, Width, Height, Compression, ImageSize, XPpm, YPpm, ColorsUsed;
  uint16_t Bits;
};

// Fields are read from fixed offsets: 2 file size, 10 pixel offset, 14 info header size, 18 width,
// 22 height, 28 bit count, 30 compression, 34 image size, 38 and 42 pixels per metre, 46 colours
// used.
Header Parse(const std::vector<uint8_t>& d) {
  EXPECT_EQ(d[0], 'B');
  EXPECT_EQ(d[1], 'M');
  return {LE32(d, 2),  LE32(d, 10), LE32(d, 14), LE32(d, 18), LE32(d, 22), LE32(d, 30),
          LE32(d, 34), LE32(d, 38), LE32(d, 42), LE32(d, 46), LE16(d, 28)};
}

TEST(BmpWriter, BitDepthFollowsThePage) {
  TOXBitmap bilevel(3, 2, ox1g), grey(3, 2, ox8g), grey16(3, 2, ox16g), palette(3, 2, ox8p), colour(3, 2, ox24RGB),
      deep(3, 2, ox48RGB), alpha(3, 2, ox24RGB);
  palette.SetPaletteUsed(4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) palette.SetPixels_ox8(x, y, 1);
  // One non-default alpha value is enough to make the page count as having alpha.
  alpha.SetAlpha(0, 0, 1);
  const struct {
    TOXBitmap* page;
    uint16_t bits;
    uint32_t colours;
    uint32_t infoSize;
  } cases[] = {{&bilevel, 1, 2, 40}, {&grey, 8, 256, 40},    {&grey16, 8, 256, 40}, {&palette, 8, 4, 40},
               {&colour, 24, 0, 40}, {&deep, 24, 0, 40},     {&alpha, 32, 0, 108}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::vector<uint8_t> d = Write(*c.page);
    const Header h = Parse(d);
    EXPECT_EQ(h.Bits, c.bits);
    EXPECT_EQ(h.ColorsUsed, c.colours);
    EXPECT_EQ(h.InfoSize, c.infoSize);
    EXPECT_EQ(h.Width, 3u);
    EXPECT_EQ(h.Height, 2u) << "positive: bottom-up";
    EXPECT_EQ(h.FileSize, d.size());
    // The 14-byte file header, the info header, then four bytes per table entry; e.g. the bilevel
    // page: 14 + 40 + 8 = 62.
    EXPECT_EQ(h.Offset, 14 + c.infoSize + 4 * c.colours);
    // Row bits rounded up to whole 32-bit words; e.g. 3 pixels at 24 bits is 72 bits, (72 + 31) /
    // 32 = 3 words, 12 bytes.
    const uint32_t stride = (3 * c.bits + 31) / 32 * 4;
    EXPECT_EQ(h.ImageSize, stride * 2);
    EXPECT_EQ(h.Offset + h.ImageSize, d.size());
  }
}

// Each 10-pixel row takes 2 bytes of bits padded to a 4-byte stride; the last row sets x < 3
// (11100000 = 0xE0), the first sets even x (1010101010 gives 0xAA then 0x80).
TEST(BmpWriter, BilevelRowsAreBottomUpPaddedWithWhiteAsOne) {
  TOXBitmap bmp(10, 2, ox1g);
  for (int x = 0; x < 10; ++x) {
    bmp.SetPixels_ox1g(x, 0, x % 2 == 0);
    bmp.SetPixels_ox1g(x, 1, x < 3);
  }
  const std::vector<uint8_t> d = Write(bmp);
  const Header h = Parse(d);
  // Colour table: black, then white.
  EXPECT_EQ(LE32(d, 54), 0x00000000u);
  EXPECT_EQ(LE32(d, 58), 0x00FFFFFFu);
  // The file's first row is the image's last.
  EXPECT_EQ(d[h.Offset], 0xE0);
  EXPECT_EQ(d[h.Offset + 1], 0x00);
  EXPECT_EQ(d[h.Offset + 2] | d[h.Offset + 3], 0) << "padding";
  EXPECT_EQ(d[h.Offset + 4], 0xAA);
  EXPECT_EQ(d[h.Offset + 5], 0x80) << "bits beyond the width are 0";
}

TEST(BmpWriter, ColourRowsAreBlueGreenRedAndAlphaGoesIntoTheFourthByte) {
  TOXBitmap bmp(1, 1, ox24RGB);
  // TRGB holds blue first, so 10, 20, 30 are blue, green, red and are written in that order.
  bmp.SetPixels_ox24RGB(0, 0, TRGB{10, 20, 30});
  std::vector<uint8_t> d = Write(bmp);
  Header h = Parse(d);
  EXPECT_EQ(h.Compression, 0u);
  EXPECT_EQ(d[h.Offset], 10);
  EXPECT_EQ(d[h.Offset + 1], 20);
  EXPECT_EQ(d[h.Offset + 2], 30);

  bmp.SetAlpha(0, 0, 77);
  d = Write(bmp);
  h = Parse(d);
  // With alpha the red, green, blue and alpha masks follow the 40 bytes of the info header's base
  // part, at offsets 54, 58, 62 and 66.
  EXPECT_EQ(h.Compression, 3u) << "bit fields";
  EXPECT_EQ(LE32(d, 54), 0x00FF0000u);
  EXPECT_EQ(LE32(d, 58), 0x0000FF00u);
  EXPECT_EQ(LE32(d, 62), 0x000000FFu);
  EXPECT_EQ(LE32(d, 66), 0xFF000000u);
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + h.Offset, d.end()), (std::vector<uint8_t>{10, 20, 30, 77}));
}

TEST(BmpWriter, PaletteTableCoversEveryIndexUsed) {
  TOXBitmap bmp(2, 1, ox8p);
  bmp.SetPalette(0, TRGB{1, 2, 3});
  bmp.SetPaletteUsed(1);
  bmp.SetPixels_ox8(0, 0, 0);
  // Index 5 lies beyond the one used entry, so the table must grow to six entries; entry 0 is
  // stored as 1, 2, 3 and a zero byte.
  bmp.SetPixels_ox8(1, 0, 5);
  const std::vector<uint8_t> d = Write(bmp);
  const Header h = Parse(d);
  EXPECT_EQ(h.ColorsUsed, 6u);
  EXPECT_EQ(LE32(d, 54), 0x00030201u);
  EXPECT_EQ(d[h.Offset + 1], 5);
}

TEST(BmpWriter, ResolutionInPixelsPerMetre) {
  TOXBitmap bmp(1, 1, ox8g);
  TIOParams params;
  params.SetDpiX(300);
  params.SetDpiY(72);
  const Header h = Parse(Write(bmp, params));
  // Dots per inch divided by 0.0254 and rounded: 300 gives 11811.02 and 72 gives 2834.6, hence
  // 11811 and 2835.
  EXPECT_EQ(h.XPpm, 11811u);
  EXPECT_EQ(h.YPpm, 2835u);
}

using oxtest::FullDiskStream;

TEST(BmpWriter, FullDiskAndEmptyPageAreErrors) {
  TOXBitmap bmp(4, 4, ox24RGB), empty;
  FullDiskStream full;
  TIOParams params;
  TProgressRec progress;
  try {
    BMPWriteStream(full, {&bmp}, params, progress);
    FAIL() << "no error raised";
  } catch (const EOXWriteError& e) {
    EXPECT_STREQ(e.what(), "the disk is full");
  }
  TOXMemoryStream stream;
  // A default-constructed bitmap has no pixels to write and must also raise EOXWriteError.
  EXPECT_THROW(BMPWriteStream(stream, {&empty}, params, progress), EOXWriteError);
}

}  // namespace
