// The TGA reader on fixtures built in code: pixel layouts, orientation,
// run-length packets, colour maps and alpha.
#include "formats/tga/tga_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pnm/reader_test_harness.h"
#include "support/tga_builder.h"

namespace {

using oxtest::Cat;
using oxtest::ReaderOptions;
using oxtest::TgaBytes;
using oxtest::TgaFile;

// Builds the TGA fixture and runs the reader on it through the shared harness.
std::unique_ptr<oxtest::ReaderRun> Read(const TgaFile& f, ReaderOptions options = {}) {
  return oxtest::RunReader(ox::TGAReadStream, f.Build(), options);
}

// TRGB holds blue, green, red in that order, so Rgb takes red-green-blue arguments and stores them
// in field order. Bgr gives the same colour as it is stored in the file.
ox::TRGB Rgb(uint8_t r, uint8_t g, uint8_t b) { return ox::TRGB{b, g, r}; }
TgaBytes Bgr(uint8_t r, uint8_t g, uint8_t b) { return {b, g, r}; }

// The default descriptor 0x20 has bit 5 set, which the orientation test shows means top row first.
TgaFile TrueColour(uint16_t w, uint16_t h, const TgaBytes& pixels, uint8_t descriptor = 0x20) {
  TgaFile f;
  f.width = w;
  f.height = h;
  f.descriptor = descriptor;
  f.pixels = pixels;
  return f;
}

// Collects every pixel as rows of colours, so a whole image can be compared at once.
std::vector<std::vector<ox::TRGB>> Pixels(ox::TOXBitmap& b) {
  std::vector<std::vector<ox::TRGB>> rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    rows.emplace_back();
    for (int32_t x = 0; x < b.Width(); ++x) rows.back().push_back(b.Pixels_ox24RGB(x, y));
  }
  return rows;
}

// Bit 5 of the descriptor chooses top-down rows, and bit 4 chooses right-to-left pixels. With
// neither bit set (0x00), the stored first row A B becomes the bottom row. Each layout is read raw
// (type 2) and run-length encoded (type 10), where each unit is 3 bytes.
TEST(TgaReader, EveryOrientationRawAndRunLengthEncoded) {
  const ox::TRGB A = Rgb(1, 2, 3), B = Rgb(4, 5, 6), C = Rgb(7, 8, 9), D = Rgb(10, 11, 12);
  // Stored rows: A B, then C D.
  const TgaBytes stored = Cat({Bgr(1, 2, 3), Bgr(4, 5, 6), Bgr(7, 8, 9), Bgr(10, 11, 12)});
  const struct {
    uint8_t descriptor;
    std::vector<std::vector<ox::TRGB>> expected;
  } cases[] = {
      {0x00, {{C, D}, {A, B}}},
      {0x20, {{A, B}, {C, D}}},
      {0x10, {{D, C}, {B, A}}},
      {0x30, {{B, A}, {D, C}}},
  };
  for (const auto& c : cases) {
    for (bool rle : {false, true}) {
      TgaFile f = TrueColour(2, 2, rle ? oxtest::TgaRle(stored, 3) : stored, c.descriptor);
      f.imageType = rle ? 10 : 2;
      auto run = Read(f);
      EXPECT_FALSE(run->Aborting);
      ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
      EXPECT_EQ(Pixels(run->Bitmap), c.expected) << "descriptor " << int(c.descriptor) << " rle " << rle;
      // TGA_Compressed follows the image type, so it is true only for the encoded reads.
      EXPECT_EQ(run->Params.TGA_Compressed, rle);
    }
  }
}

// The 4 x 3 image holds 12 pixels: 2 raw + 5 run + 4 raw + 1 run. The run of R fills the last two
// pixels of row 0 and the first three of row 1. The raw packet then puts S at the end of row 1 and
// P Q S at the start of row 2. A reader that restarts packets at each row end would misplace all
// of these.
TEST(TgaReader, PacketsContinueAcrossRowEnds) {
  const ox::TRGB P = Rgb(200, 0, 0), Q = Rgb(0, 200, 0), R = Rgb(9, 9, 9), S = Rgb(0, 0, 200);
  // A run of 5 starting 2 pixels before the first row's end, then a raw
  // packet of 4 that starts in row 2 and ends in row 3.
  TgaFile f = TrueColour(4, 3,
                         Cat({oxtest::TgaRawPacket(Cat({Bgr(200, 0, 0), Bgr(0, 200, 0)}), 3), oxtest::TgaRun(5, Bgr(9, 9, 9)),
                              oxtest::TgaRawPacket(Cat({Bgr(0, 0, 200), Bgr(200, 0, 0), Bgr(0, 200, 0), Bgr(0, 0, 200)}), 3),
                              oxtest::TgaRun(1, Bgr(9, 9, 9))}));
  f.imageType = 10;
  auto run = Read(f);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(Pixels(run->Bitmap),
            (std::vector<std::vector<ox::TRGB>>{{P, Q, R, R}, {R, R, R, S}, {P, Q, S, R}}));
}

// A 16-bit pixel is little-endian, with red in bits 10 to 14, green in bits 5 to 9 and blue in
// bits 0 to 4; bit 15 plays no part in the colour. Each 5-bit channel is shifted left by 3, so 31
// gives 248 and 1 gives 8. 0x0421 has 1 in each channel, which gives 8, 8, 8.
TEST(TgaReader, SixteenBitPixelsGiveFiveBitsPerChannelShifted) {
  const struct {
    uint16_t v;
    ox::TRGB expected;
  } cases[] = {
      {0x7FFF, Rgb(248, 248, 248)}, {0xFFFF, Rgb(248, 248, 248)}, {0x8000, Rgb(0, 0, 0)},
      {0x001F, Rgb(0, 0, 248)},     {0x03E0, Rgb(0, 248, 0)},     {0x7C00, Rgb(248, 0, 0)},
      {0x0421, Rgb(8, 8, 8)},
  };
  for (const auto& c : cases) {
    TgaFile f = TrueColour(1, 1, {uint8_t(c.v & 0xFF), uint8_t(c.v >> 8)});
    f.depth = 16;
    auto run = Read(f);
    EXPECT_FALSE(run->Aborting);
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), c.expected) << std::hex << c.v;
    EXPECT_EQ(run->Params.BitsPerSample, 5);
    EXPECT_EQ(run->Params.SamplesPerPixel, 3);
  }
}

// Each pixel is 3 colour bytes and an alpha byte, and the red value of stored pixel i is i. A mask
// appears as soon as any alpha is not zero, even when every alpha is 255. Alpha all zero gives no
// mask.
TEST(TgaReader, ThirtyTwoBitAlphaMask) {
  const struct {
    const char* what;
    uint8_t alphas[4];
    bool maskExpected;
  } cases[] = {
      {"all zero", {0, 0, 0, 0}, false},
      {"all opaque", {255, 255, 255, 255}, true},
      {"mixed", {0, 64, 128, 255}, true},
  };
  for (const auto& c : cases) {
    TgaBytes px;
    for (int i = 0; i < 4; ++i) px = Cat({px, Bgr(uint8_t(i), 0, 0), {c.alphas[i]}});
    TgaFile f = TrueColour(2, 2, px, 0x00);  // bottom-up: the mask must flip too
    f.depth = 32;
    auto run = Read(f);
    EXPECT_FALSE(run->Aborting) << c.what;
    ASSERT_EQ(run->Alpha != nullptr, c.maskExpected) << c.what;
    // Rows are stored bottom-up, so stored pixels 2 and 3 form row 0. Pixel (0, 0) is therefore
    // stored pixel 2, with red 2 and alpha alphas[2].
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(2, 0, 0)) << c.what;
    if (!run->Alpha) continue;
    ASSERT_EQ(run->Alpha->PixelFormat(), ox::ox8g);
    EXPECT_EQ(run->Alpha->Pixels_ox8(0, 0), c.alphas[2]) << c.what;
    EXPECT_EQ(run->Alpha->Pixels_ox8(1, 0), c.alphas[3]) << c.what;
    EXPECT_EQ(run->Alpha->Pixels_ox8(0, 1), c.alphas[0]) << c.what;
    EXPECT_EQ(run->Alpha->Pixels_ox8(1, 1), c.alphas[1]) << c.what;
    EXPECT_EQ(run->Params.SamplesPerPixel, 4);
  }
}

// With descriptor 0x30 the rows are top-down and right-to-left, so stored pixels 1, 2, 3 appear as
// 3, 2, 1, and their alphas 10, 20, 30 must reverse with them. The 7 x 7 mask handed in must come
// back at the image's 3 x 1 size.
TEST(TgaReader, MirroredRowsMirrorTheirAlphaAndReuseAGivenMask) {
  TgaFile f = TrueColour(3, 1, Cat({Bgr(1, 0, 0), {10}, Bgr(2, 0, 0), {20}, Bgr(3, 0, 0), {30}}), 0x30);
  f.depth = 32;
  auto run = oxtest::RunReader(
      [](ox::TOXStream& s, ox::TOXBitmap& b, ox::TIOParams& p, ox::TProgressRec& pr, bool h,
         std::unique_ptr<ox::TOXBitmap>& a) {
        a = std::make_unique<ox::TOXBitmap>(7, 7, ox::ox8g);
        ox::TGAReadStream(s, b, p, pr, h, a);
      },
      f.Build());
  ASSERT_NE(run->Alpha, nullptr);
  ASSERT_EQ(run->Alpha->Width(), 3);
  ASSERT_EQ(run->Alpha->Height(), 1);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(3, 0, 0));
  EXPECT_EQ(run->Alpha->Pixels_ox8(0, 0), 30);
  EXPECT_EQ(run->Alpha->Pixels_ox8(2, 0), 10);
}

// Calls the extended entry point directly, with a flag that leaves out alpha. The fourth byte of
// the 32-bit pixel is dropped and no mask is created, while the first three bytes still give red
// 3, green 2, blue 1.
TEST(TgaReader, IgnoringAlphaProducesNoMask) {
  TgaFile f = TrueColour(1, 1, {1, 2, 3, 4});
  f.depth = 32;
  ox::TOXMemoryStream s(f.Build());
  ox::TOXBitmap b;
  ox::TIOParams p;
  bool aborting = false;
  ox::TProgressRec pr;
  pr.Aborting = &aborting;
  std::unique_ptr<ox::TOXBitmap> mask;
  ox::TGAReadStreamEx(s, b, p, pr, true, false, mask);
  EXPECT_FALSE(aborting);
  EXPECT_EQ(mask, nullptr);
  EXPECT_EQ(b.Pixels_ox24RGB(0, 0), Rgb(3, 2, 1));
}

// A colour-mapped image (type 1) with 8-bit indices 0 and 1. Entry 1 is all zero bytes, and entry
// 0 is given in each supported size. A 15-bit entry of 0x7FFF gives 248 in every channel; a 16-bit
// entry of 0x801F gives only blue, because the top bit is not colour. Only 32-bit entries carry
// alpha, which goes into the mask through each pixel's index: 77 for index 0 and 0 for index 1.
TEST(TgaReader, ColourMapEntrySizes) {
  const struct {
    uint8_t bits;
    TgaBytes entry;
    ox::TRGB expected;
    bool mask;
  } cases[] = {
      {15, {0xFF, 0x7F}, Rgb(248, 248, 248), false},
      {16, {0x1F, 0x80}, Rgb(0, 0, 248), false},
      {24, {30, 20, 10}, Rgb(10, 20, 30), false},
      {32, {30, 20, 10, 77}, Rgb(10, 20, 30), true},
  };
  for (const auto& c : cases) {
    TgaFile f = TrueColour(2, 1, {0, 1});
    f.imageType = 1;
    f.depth = 8;
    f.colorMapType = 1;
    f.cmapBits = c.bits;
    f.cmapLength = 2;
    f.colorMap = Cat({c.entry, TgaBytes(c.entry.size(), 0)});
    auto run = Read(f);
    EXPECT_FALSE(run->Aborting) << int(c.bits);
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), c.expected) << int(c.bits);
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0), Rgb(0, 0, 0)) << int(c.bits);
    ASSERT_EQ(run->Params.ColorMapCount(), 2);
    EXPECT_EQ(run->Params.ColorMap()[0], c.expected);
    // A colour-mapped image is never marked grey, even though it has one 8-bit sample per pixel.
    EXPECT_FALSE(run->Params.TGA_GrayLevel);
    ASSERT_EQ(run->Alpha != nullptr, c.mask) << int(c.bits);
    if (c.mask) {
      EXPECT_EQ(run->Alpha->Pixels_ox8(0, 0), 77);
      EXPECT_EQ(run->Alpha->Pixels_ox8(1, 0), 0);
    }
  }
}

// With a first index of 2, file entries 0 and 1 fill indices 2 and 3. Index 0 keeps a built-in
// cube colour that the file never set, and index 200 lies past both.
TEST(TgaReader, ColourMapFirstIndexAndIndicesBeyondTheMap) {
  // Map entries for indices 2 and 3 only.
  TgaFile f = TrueColour(4, 1, {0, 2, 3, 200});
  f.imageType = 1;
  f.depth = 8;
  f.colorMapType = 1;
  f.cmapBits = 24;
  f.cmapFirst = 2;
  f.cmapLength = 2;
  f.colorMap = Cat({Bgr(50, 60, 70), Bgr(80, 90, 100)});
  auto run = Read(f);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(28, 28, 60));  // below the map: the cube colour
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0), Rgb(50, 60, 70));
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(2, 0), Rgb(80, 90, 100));
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(3, 0), Rgb(0, 0, 0));  // past the map: black
  // The parameters hold the table's first colour-map-length entries.
  ASSERT_EQ(run->Params.ColorMapCount(), 2);
  // Entry 1 of the stored map is still a cube colour, because the file's entries start at index 2.
  EXPECT_EQ(run->Params.ColorMap()[1], Rgb(28, 28, 124));
}

// First index 250 and length 10 would fill indices 250 to 259. Index 255 takes file entry 255 -
// 250 = 5, which is Bgr(5, 1, 1). The entries meant for 256 and beyond are dropped without failing
// the read.
TEST(TgaReader, MapEntriesPastTheTableAndUnknownEntrySizesAreSkipped) {
  TgaFile past = TrueColour(1, 1, {255});
  past.imageType = 1;
  past.depth = 8;
  past.colorMapType = 1;
  past.cmapBits = 24;
  past.cmapFirst = 250;
  past.cmapLength = 10;
  for (int i = 0; i < 10; ++i) past.colorMap = Cat({past.colorMap, Bgr(uint8_t(i), 1, 1)});
  auto run = Read(past);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(5, 1, 1));

  // A true colour image with a map of 8-bit entries, a size the reader does not use. The 3 map
  // bytes must still be skipped by their length, or the pixel would be read from the map bytes.
  TgaFile odd = TrueColour(1, 1, Bgr(7, 8, 9));
  odd.colorMapType = 1;
  odd.cmapBits = 8;
  odd.cmapLength = 3;
  odd.colorMap = {1, 2, 3};
  auto oddRun = Read(odd);
  EXPECT_FALSE(oddRun->Aborting);
  EXPECT_EQ(oddRun->Bitmap.Pixels_ox24RGB(0, 0), Rgb(7, 8, 9));
}

// Types 3 (raw) and 11 (encoded with 1-byte units) both copy each grey byte into all three
// channels. Neither leaves a colour map in the parameters.
TEST(TgaReader, GreyImagesRawAndEncoded) {
  for (uint8_t type : {3, 11}) {
    const TgaBytes grey = {0, 100, 100, 255};
    TgaFile f = TrueColour(2, 2, type == 11 ? oxtest::TgaRle(grey, 1) : grey);
    f.imageType = type;
    f.depth = 8;
    auto run = Read(f);
    EXPECT_FALSE(run->Aborting);
    EXPECT_TRUE(run->Params.TGA_GrayLevel);
    EXPECT_EQ(run->Params.BitsPerSample, 8);
    EXPECT_EQ(run->Params.SamplesPerPixel, 1);
    EXPECT_EQ(Pixels(run->Bitmap), (std::vector<std::vector<ox::TRGB>>{{Rgb(0, 0, 0), Rgb(100, 100, 100)},
                                                                         {Rgb(100, 100, 100), Rgb(255, 255, 255)}}));
    EXPECT_EQ(run->Params.ColorMapCount(), 0);
  }
}

// Grey pixels of 16 bits are a grey byte followed by an alpha byte.
TEST(TgaReader, SixteenBitGreyIsGreyAndAlpha) {
  // Units are grey then alpha: (0, 255), (100, 128), (200, 0), (255, 255). With the default
  // top-down descriptor they fill the grid row by row. Encoding uses 2-byte units, so a packet
  // never splits a grey byte from its alpha.
  for (uint8_t type : {3, 11}) {
    SCOPED_TRACE(type == 3 ? "raw" : "run-length encoded");
    const TgaBytes units = {0, 255, 100, 128, 200, 0, 255, 255};
    TgaFile f = TrueColour(2, 2, type == 11 ? oxtest::TgaRle(units, 2) : units);
    f.imageType = type;
    f.depth = 16;
    auto run = Read(f);
    EXPECT_FALSE(run->Aborting);
    EXPECT_TRUE(run->Params.TGA_GrayLevel);
    EXPECT_EQ(run->Params.BitsPerSample, 8);
    EXPECT_EQ(run->Params.SamplesPerPixel, 2);
    EXPECT_EQ(Pixels(run->Bitmap), (std::vector<std::vector<ox::TRGB>>{{Rgb(0, 0, 0), Rgb(100, 100, 100)},
                                                                         {Rgb(200, 200, 200), Rgb(255, 255, 255)}}));
    ASSERT_TRUE(run->Alpha);
    EXPECT_EQ(run->Alpha->Pixels_ox8(0, 0), 255);
    EXPECT_EQ(run->Alpha->Pixels_ox8(1, 0), 128);
    EXPECT_EQ(run->Alpha->Pixels_ox8(0, 1), 0);
    EXPECT_EQ(run->Alpha->Pixels_ox8(1, 1), 255);
  }
  // 16-bit true colour stays 5-5-5 without alpha.
  TgaFile colour = TrueColour(1, 1, {0xFF, 0x7F});
  // The same 16-bit depth with the default true colour type gives 5-5-5 colour: 0x7FFF becomes 248
  // in each channel and there is no mask.
  colour.depth = 16;
  auto run = Read(colour);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), Rgb(248, 248, 248));
  EXPECT_FALSE(run->Alpha);
}

// Ten pixels need 2 bytes per row. Set bits show white ('.'): F0 00 gives four white pixels then
// six black, and 0F 80 gives four black, five white, then one black. 0x30 reverses the bits within
// each row, and 0x00 swaps the rows. In the encoded case a run of three 0xAA bytes fills row 0 and
// the first byte of row 1, and the raw 0x00 supplies the last two pixels.
TEST(TgaReader, OneBitImagesCopyBytesAndMirrorBits) {
  const struct {
    uint8_t type;
    uint8_t descriptor;
    TgaBytes data;
    std::vector<std::string> expected;  // 'X' black
  } cases[] = {
      {3, 0x20, {0xF0, 0x00, 0x0F, 0x80}, {"....XXXXXX", "XXXX.....X"}},
      {3, 0x30, {0xF0, 0x00, 0x0F, 0x80}, {"XXXXXX....", "X.....XXXX"}},
      {3, 0x00, {0xF0, 0x00, 0x0F, 0x80}, {"XXXX.....X", "....XXXXXX"}},
      // Encoded: a byte of 8 pixels is the unit; a run of 3 spans the row end.
      {11, 0x20, Cat({oxtest::TgaRun(3, {0xAA}), oxtest::TgaRawPacket({0x00}, 1)}), {".X.X.X.X.X", ".X.X.X.XXX"}},
  };
  for (const auto& c : cases) {
    TgaFile f = TrueColour(10, 2, c.data, c.descriptor);
    f.imageType = c.type;
    f.depth = 1;
    auto run = Read(f);
    EXPECT_FALSE(run->Aborting);
    ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g);
    EXPECT_EQ(oxtest::DrawBits(run->Bitmap), c.expected) << int(c.descriptor);
  }
}

// The data has 2 x 3 pixels, so its size depends on depth: 3 row bytes at depth 1, then 6, 12, 18
// and 24 bytes. The image ID holds an embedded NUL, and only the part before it must reach
// TGA_Descriptor.
TEST(TgaReader, ParametersByDepthAndHeaderOnly) {
  const struct {
    uint8_t type, depth;
    size_t bytes;
    int32_t bits, samples;
  } cases[] = {{3, 1, 3, 1, 1}, {3, 8, 6, 8, 1}, {2, 16, 12, 5, 3}, {2, 24, 18, 8, 3}, {2, 32, 24, 8, 4}};
  for (const auto& c : cases) {
    for (bool headerOnly : {false, true}) {
      TgaFile f = TrueColour(2, 3, TgaBytes(c.bytes, 0x11));
      f.imageType = c.type;
      f.depth = c.depth;
      f.xOrigin = 12;
      f.yOrigin = 34;
      f.id = std::string("made here\0tail", 14);
      ReaderOptions options;
      options.HeaderOnly = headerOnly;
      // Preset dpi, colour map and both TGA flags must all be replaced by values that depend only
      // on the file.
      auto run = oxtest::RunReader(
          [](ox::TOXStream& s, ox::TOXBitmap& b, ox::TIOParams& p, ox::TProgressRec& pr, bool h,
             std::unique_ptr<ox::TOXBitmap>& a) {
            p.SetDpi(72);
            p.SetColorMap(std::vector<ox::TRGB>(3));
            p.TGA_Compressed = true;
            p.TGA_GrayLevel = true;
            ox::TGAReadStream(s, b, p, pr, h, a);
          },
          f.Build(), options);
      EXPECT_FALSE(run->Aborting);
      EXPECT_EQ(run->Params.Width, 2);
      EXPECT_EQ(run->Params.Height, 3);
      EXPECT_EQ(run->Params.OriginalWidth, 2);
      EXPECT_EQ(run->Params.OriginalHeight, 3);
      EXPECT_EQ(run->Params.DpiX(), 300);
      EXPECT_EQ(run->Params.DpiY(), 300);
      EXPECT_EQ(run->Params.ImageCount(), 1);
      EXPECT_EQ(run->Params.BitsPerSample, c.bits);
      EXPECT_EQ(run->Params.SamplesPerPixel, c.samples);
      EXPECT_EQ(run->Params.TGA_XPos, 12);
      EXPECT_EQ(run->Params.TGA_YPos, 34);
      EXPECT_FALSE(run->Params.TGA_Compressed);
      // Only the 8-bit grey case is marked grey; 1-bit images of type 3 are not.
      EXPECT_EQ(run->Params.TGA_GrayLevel, c.depth == 8);
      EXPECT_EQ(run->Params.TGA_Descriptor, "made here");
      EXPECT_EQ(run->Params.ColorMapCount(), 0);
      EXPECT_EQ(run->Bitmap.IsEmpty(), headerOnly);
      // Depth 32 carries alpha (here 0x11 everywhere), but not in a header-only read.
      EXPECT_EQ(run->Alpha != nullptr, c.depth == 32 && !headerOnly) << int(c.depth);
    }
  }
}

// Three depths, three image types and both zero dimensions must each be refused. Each refusal
// leaves the width at 0 and no bitmap.
TEST(TgaReader, RefusesUnsupportedHeaders) {
  const struct {
    const char* what;
    uint8_t type, depth;
    uint16_t w, h;
  } cases[] = {
      {"depth 15", 2, 15, 1, 1}, {"depth 0", 2, 0, 1, 1},   {"depth 48", 2, 48, 1, 1}, {"type 0", 0, 24, 1, 1},
      {"type 4", 4, 24, 1, 1},   {"type 32", 32, 24, 1, 1}, {"width 0", 2, 24, 0, 1},  {"height 0", 2, 24, 1, 0},
  };
  for (const auto& c : cases) {
    TgaFile f = TrueColour(c.w, c.h, TgaBytes(64, 1));
    f.imageType = c.type;
    f.depth = c.depth;
    auto run = Read(f);
    EXPECT_TRUE(run->Aborting) << c.what;
    EXPECT_TRUE(run->Bitmap.IsEmpty()) << c.what;
    EXPECT_EQ(run->Params.Width, 0) << c.what;
    // The gamma is 2.2 even though the header was refused, which shows the extension defaults are
    // written before the header checks.
    EXPECT_DOUBLE_EQ(run->Params.TGA_Gamma, 2.2) << c.what;  // the extension defaults were set
  }
  // Five bytes are shorter than the fixed header, so the read must fail while still reading the
  // header.
  auto cut = oxtest::RunReader(ox::TGAReadStream, TgaBytes{0, 0, 2, 0, 0});
  EXPECT_TRUE(cut->Aborting);
}

// Depth 4 grey passes the header checks, so a 5 x 3 bitmap is allocated. Its pixels are never
// decoded: the image stays black and the read aborts. A header-only read stops before the pixels
// and succeeds.
TEST(TgaReader, DepthFourLeavesABlackImageAndReportsFailure) {
  TgaFile f = TrueColour(5, 3, TgaBytes(9, 0xFF));
  f.imageType = 3;
  f.depth = 4;
  auto run = Read(f);
  EXPECT_TRUE(run->Aborting);
  ASSERT_EQ(run->Bitmap.Width(), 5);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(x, y), Rgb(0, 0, 0));
  ReaderOptions header;
  header.HeaderOnly = true;
  EXPECT_FALSE(Read(f, header)->Aborting);
}

// Raw: 18 - 7 = 11 bytes give three whole pixels and 2 bytes of the fourth. Encoded: one header
// byte plus 18 bytes, minus 5, leaves 13 pixel bytes, which give four whole pixels. Because rows
// are stored bottom-up, the surviving pixels fill the bottom row first.
TEST(TgaReader, ShortDataKeepsDecodedRowsAndAborts) {
  // Bottom-up, 2 x 3: the first stored row is the bottom one.
  const TgaBytes all = Cat({Bgr(1, 1, 1), Bgr(2, 2, 2), Bgr(3, 3, 3), Bgr(4, 4, 4), Bgr(5, 5, 5), Bgr(6, 6, 6)});
  const ox::TRGB K = Rgb(0, 0, 0);
  const struct {
    bool rle;
    size_t cut;  // bytes removed from the end of the pixel data
    std::vector<std::vector<ox::TRGB>> expected;
  } cases[] = {
      // Raw: pixel 4 is cut in half, so it and everything after stays black.
      {false, 7, {{K, K}, {Rgb(3, 3, 3), K}, {Rgb(1, 1, 1), Rgb(2, 2, 2)}}},
      // Encoded as one raw packet of 6: four whole pixels survive.
      {true, 5, {{K, K}, {Rgb(3, 3, 3), Rgb(4, 4, 4)}, {Rgb(1, 1, 1), Rgb(2, 2, 2)}}},
  };
  for (const auto& c : cases) {
    TgaBytes data = c.rle ? oxtest::TgaRle(all, 3) : all;
    data.resize(data.size() - c.cut);
    TgaFile f = TrueColour(2, 3, data, 0x00);
    f.imageType = c.rle ? 10 : 2;
    auto run = Read(f);
    EXPECT_TRUE(run->Aborting) << c.rle;
    ASSERT_EQ(run->Bitmap.Height(), 3);
    EXPECT_EQ(Pixels(run->Bitmap), c.expected) << c.rle;
  }
}

// 65535 x 65535 pixels at 4 bytes each would need about 17 GB, yet only 10 data bytes follow. Both
// raw and encoded reads must fail without allocating a bitmap or mask, while still reporting the
// width from the header.
TEST(TgaReader, HugeClaimedSizeOnTinyFileAllocatesNothing) {
  for (uint8_t type : {2, 10}) {
    TgaFile f = TrueColour(65535, 65535, TgaBytes(10, 0xFF));
    f.imageType = type;
    f.depth = 32;
    auto run = Read(f);
    EXPECT_TRUE(run->Aborting);
    EXPECT_TRUE(run->Bitmap.IsEmpty());
    EXPECT_EQ(run->Alpha, nullptr);
    EXPECT_EQ(run->Params.Width, 65535);
  }
}

// For a 1 x 4 image, progress is reported after each row as (rows done) * 100 / 4, so the values
// run from 25 to 100.
TEST(TgaReader, ProgressEveryRowAndStopsWhenAborted) {
  TgaFile f = TrueColour(1, 4, TgaBytes(12, 9));
  auto run = Read(f);
  EXPECT_EQ(run->Progress, (std::vector<int>{25, 50, 75, 100}));

  // A host that aborts from its progress handler stops the reader at once.
  ox::TOXMemoryStream s(TrueColour(1, 4, TgaBytes(12, 9), 0x20).Build());
  ox::TOXBitmap b;
  ox::TIOParams p;
  bool aborting = false;
  ox::TProgressRec pr;
  pr.Aborting = &aborting;
  std::vector<int> seen;
  // Setting Aborting from inside the handler, at 50, must stop the reader before it decodes a
  // third row. Rows 0 and 1 are decoded, and row 2 stays black.
  pr.fOnProgress = [&](ox::TOXObject*, int per) {
    seen.push_back(per);
    if (per >= 50) aborting = true;
  };
  std::unique_ptr<ox::TOXBitmap> mask;
  ox::TGAReadStream(s, b, p, pr, false, mask);
  EXPECT_EQ(seen, (std::vector<int>{25, 50}));
  EXPECT_EQ(b.Pixels_ox24RGB(0, 1), Rgb(9, 9, 9));
  EXPECT_EQ(b.Pixels_ox24RGB(0, 2), Rgb(0, 0, 0));
}

}  // namespace
