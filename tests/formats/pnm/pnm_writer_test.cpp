// The netpbm writer: every kind parses back with the header and the
// samples it should have; the kind follows the target's extension, or the
// page when the extension names none.
#include "formats/pnm/pnm_writer.h"

#include <gtest/gtest.h>

#include "image/bitmap.h"
#include "image/stream.h"
#include "support/pnm_parse.h"

namespace {

using namespace ox;
using oxtest::ParsedPnm;
using oxtest::ParsePnm;

// The file name the save pipeline hands the writer picks the kind.
enum class PnmKind { Pbm, Pgm, Ppm, Pam, ByPage };

// Names are indexed by the enum's order, so the two must stay in step; the names show that the
// extension is matched without regard to case, that a dot in a directory name is ignored, and that
// ".pxm" names no kind, which leaves the choice to the page.
std::vector<uint8_t> Write(TOXBitmap& bmp, PnmKind kind, TIOParams& params) {
  static const char* const names[] = {"out.pbm", "out.PGM", "dir.x/out.ppm", "out.pam", "out.pxm"};
  params.FileName = names[int(kind)];
  TOXMemoryStream stream;
  TProgressRec progress;
  PXMWriteStream(stream, {&bmp}, params, progress);
  return stream.Data();
}

// A parse failure is reported, but the result is returned anyway so the caller's checks still run.
ParsedPnm WriteAndParse(TOXBitmap& bmp, PnmKind kind) {
  TIOParams params;
  ParsedPnm p = ParsePnm(Write(bmp, kind, params));
  EXPECT_TRUE(p.Ok) << p.Error;
  return p;
}

// 10 x 3, white everywhere but a diagonal and the last column.
TOXBitmap& DrawBilevel(TOXBitmap& bmp) {
  // In ox1g true is white, so the diagonal and the last column come out black.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) bmp.SetPixels_ox1g(x, y, !(x == y || x == 9));
  return bmp;
}

TEST(PnmWriter, PbmStoresBlackAsOneAndPadsWithZero) {
  TOXBitmap bmp(10, 3, ox1g);
  const ParsedPnm p = WriteAndParse(DrawBilevel(bmp), PnmKind::Pbm);
  EXPECT_EQ(p.Magic, 4);
  EXPECT_EQ(p.Width, 10);
  EXPECT_EQ(p.Height, 3);
  // Ten pixels per row need two bytes, and three rows make six.
  ASSERT_EQ(p.Raster.size(), 6u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Pixel x sits in byte y * 2 + x / 8, most significant bit first.
      const bool black = (p.Raster[size_t(y * 2 + x / 8)] >> (7 - x % 8)) & 1;
      EXPECT_EQ(black, !bmp.Pixels_ox1g(x, y)) << x << "," << y;
    }
    // The low six bits of each row's second byte belong to the columns 10 to 15 that do not exist.
    EXPECT_EQ(p.Raster[size_t(y * 2 + 1)] & 0x3F, 0) << "padding of row " << y;
  }
}

TEST(PnmWriter, PbmFromGreyUsesTheLibraryConversion) {
  TOXBitmap bmp(3, 1, ox8g);
  bmp.SetPixels_ox8(0, 0, 0);
  bmp.SetPixels_ox8(1, 0, 255);
  bmp.SetPixels_ox8(2, 0, 0);
  const ParsedPnm p = WriteAndParse(bmp, PnmKind::Pbm);
  ASSERT_EQ(p.Raster.size(), 1u);
  // 0xA0 is 1010 0000: black, white, black, then five padding bits; the source bitmap must keep
  // its ox8g format after the conversion.
  EXPECT_EQ(p.Raster[0], 0xA0);  // black, white, black
  EXPECT_EQ(bmp.PixelFormat(), ox8g);
}

TEST(PnmWriter, PgmEightAndSixteenBit) {
  TOXBitmap g8(3, 2, ox8g);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) g8.SetPixels_ox8(x, y, uint8_t(10 * x + y));
  ParsedPnm p = WriteAndParse(g8, PnmKind::Pgm);
  EXPECT_EQ(p.Magic, 5);
  EXPECT_EQ(p.MaxVal, 255);
  // The raster is row-major: the first row holds 0, 10, 20 and the second 1, 11, 21.
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{0, 10, 20, 1, 11, 21}));

  TOXBitmap g16(2, 1, ox16g);
  g16.SetPixels_ox16g(0, 0, 0x0102);
  g16.SetPixels_ox16g(1, 0, 0xFFFE);
  p = WriteAndParse(g16, PnmKind::Pgm);
  EXPECT_EQ(p.MaxVal, 65535);
  // Sixteen-bit samples are written most significant byte first.
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{0x01, 0x02, 0xFF, 0xFE}));
}

TEST(PnmWriter, PgmFromBilevelIsBlackAndWhite) {
  TOXBitmap bmp(2, 1, ox1g);
  bmp.SetPixels_ox1g(0, 0, true);
  bmp.SetPixels_ox1g(1, 0, false);
  const ParsedPnm p = WriteAndParse(bmp, PnmKind::Pgm);
  EXPECT_EQ(p.MaxVal, 255);
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{255, 0}));
}

TEST(PnmWriter, PpmEightAndSixteenBit) {
  TOXBitmap c8(2, 1, ox24RGB);
  c8.SetPixels_ox24RGB(0, 0, TRGB{3, 2, 1});
  c8.SetPixels_ox24RGB(1, 0, TRGB{6, 5, 4});
  ParsedPnm p = WriteAndParse(c8, PnmKind::Ppm);
  EXPECT_EQ(p.Magic, 6);
  EXPECT_EQ(p.MaxVal, 255);
  // TRGB{3, 2, 1} holds blue 3, green 2, red 1, so the file gets 1, 2, 3 in red, green, blue
  // order.
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  TOXBitmap c16(1, 1, ox48RGB);
  c16.SetPixels_ox48RGB(0, 0, TRGB48{0x1122, 0x3344, 0x5566});
  p = WriteAndParse(c16, PnmKind::Ppm);
  EXPECT_EQ(p.MaxVal, 65535);
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

TEST(PnmWriter, PamBilevelIsBlackAndWhiteBytes) {
  TOXBitmap bmp(10, 3, ox1g);
  const ParsedPnm p = WriteAndParse(DrawBilevel(bmp), PnmKind::Pam);
  EXPECT_EQ(p.Magic, 7);
  EXPECT_EQ(p.TupleType, "BLACKANDWHITE");
  EXPECT_EQ(p.Depth, 1);
  EXPECT_EQ(p.MaxVal, 1);
  ASSERT_EQ(p.Raster.size(), 30u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(p.Raster[size_t(y * 10 + x)], bmp.Pixels_ox1g(x, y) ? 1 : 0);
}

TEST(PnmWriter, PamGreyAndRgbAndRgbAlpha) {
  TOXBitmap g(2, 1, ox8g);
  g.SetPixels_ox8(0, 0, 9);
  g.SetPixels_ox8(1, 0, 200);
  ParsedPnm p = WriteAndParse(g, PnmKind::Pam);
  EXPECT_EQ(p.TupleType, "GRAYSCALE");
  EXPECT_EQ(p.Depth, 1);
  EXPECT_EQ(p.MaxVal, 255);
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{9, 200}));

  TOXBitmap c(1, 1, ox24RGB);
  c.SetPixels_ox24RGB(0, 0, TRGB{30, 20, 10});
  p = WriteAndParse(c, PnmKind::Pam);
  EXPECT_EQ(p.TupleType, "RGB");
  EXPECT_EQ(p.Depth, 3);
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{10, 20, 30}));

  // Adding an alpha value to the same bitmap turns the next write into RGB_ALPHA with depth 4.
  c.SetAlpha(0, 0, 77);
  p = WriteAndParse(c, PnmKind::Pam);
  EXPECT_EQ(p.TupleType, "RGB_ALPHA");
  EXPECT_EQ(p.Depth, 4);
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{10, 20, 30, 77}));
}

TEST(PnmWriter, PpmDropsTheAlphaChannel) {
  TOXBitmap c(1, 1, ox24RGB);
  c.SetPixels_ox24RGB(0, 0, TRGB{30, 20, 10});
  c.SetAlpha(0, 0, 77);
  const ParsedPnm p = WriteAndParse(c, PnmKind::Ppm);
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{10, 20, 30}));
}

TEST(PnmWriter, LargeImageGoesThroughTheBufferWhole) {
  // More bytes than one buffer load, with rows that straddle its end.
  TOXBitmap bmp(1001, 100, ox24RGB);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 1001; ++x) bmp.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x), uint8_t(y), uint8_t(x + y)});
  const ParsedPnm p = WriteAndParse(bmp, PnmKind::Ppm);
  ASSERT_EQ(p.Raster.size(), size_t(1001 * 100 * 3));
  // Pixel (999, 57) holds blue 999, green 57 and red 1056 truncated to a byte (32); the file
  // stores red first, and a row of 3003 bytes makes such rows cross the writer's buffer boundary.
  const size_t at = size_t((57 * 1001 + 999) * 3);
  EXPECT_EQ(p.Raster[at], uint8_t(999 + 57));
  EXPECT_EQ(p.Raster[at + 1], 57);
  EXPECT_EQ(p.Raster[at + 2], uint8_t(999));
}

// Alpha does not pick PAM: every kind chosen for a page is one the PNM
// reader loads back.
TEST(PnmWriter, WithoutAKindByNameThePageDecides) {
  // A palette page is written as P6 and grey with alpha as plain P5, so that every result reads
  // back through the PNM reader.
  TOXBitmap bilevel(3, 1, ox1g), grey(3, 1, ox8g), grey16(3, 1, ox16g), colour(3, 1, ox24RGB), palette(3, 1, ox8p);
  TOXBitmap alpha(3, 1, ox8g);
  alpha.SetAlpha(1, 0, 10);
  const struct {
    TOXBitmap* page;
    int magic;
    const char* tuple;
  } cases[] = {{&bilevel, 4, ""},  {&grey, 5, ""},    {&grey16, 5, ""},
               {&colour, 6, ""},   {&palette, 6, ""}, {&alpha, 5, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magic);
    const ParsedPnm p = WriteAndParse(*c.page, PnmKind::ByPage);
    EXPECT_EQ(p.Magic, c.magic);
    EXPECT_EQ(p.TupleType, c.tuple);
  }
  // A stream save has no name at all.
  TIOParams params;
  TOXMemoryStream stream;
  TProgressRec progress;
  // With no file name the page still decides: bilevel gives P4.
  PXMWriteStream(stream, {&bilevel}, params, progress);
  EXPECT_EQ(ParsePnm(stream.Data()).Magic, 4);
}

TEST(PnmWriter, CommentsGoIntoTheHeaderOneLineEach) {
  TOXBitmap bmp(2, 2, ox8g);
  TIOParams params;
  params.PXM_Comments = {"made here", "two\nlines"};
  const std::vector<uint8_t> bytes = Write(bmp, PnmKind::Pgm, params);
  const std::string text(bytes.begin(), bytes.end());
  // Comments sit between the magic and the size, and each embedded newline starts a new "# " line;
  // rfind at position 0 checks that the file begins with this header.
  EXPECT_EQ(text.rfind("P5\n# made here\n# two\n# lines\n2 2\n255\n", 0), 0u) << text;
  EXPECT_TRUE(ParsePnm(bytes).Ok);
}

TEST(PnmWriter, SixteenBitAlphaKeepsItsDepthInPam) {
  TOXBitmap bmp(1, 1, ox16g);
  bmp.SetPixels_ox16g(0, 0, 0xABCD);
  bmp.SetAlpha(0, 0, 0x80);
  const ParsedPnm p = WriteAndParse(bmp, PnmKind::Pam);
  EXPECT_EQ(p.TupleType, "GRAYSCALE_ALPHA");
  EXPECT_EQ(p.MaxVal, 65535);
  // The 8-bit alpha 0x80 comes out as the 16-bit sample 0x8080, the byte repeated (0x80 * 257).
  EXPECT_EQ(p.Raster, (std::vector<uint8_t>{0xAB, 0xCD, 0x80, 0x80}));
}

}  // namespace
