// The GIF reader on files built in code: pixel formats chosen by the colour
// table, parameters, comments, transparency, preview, damaged data.
#include "formats/gif/gif_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/gif/gif_lzw.h"
#include "formats/gif/gif_test_run.h"

namespace ox {
namespace {

using namespace oxtest::gif;

// Sizes the logical screen so the frame just fits: a frame at left 3 with width 5 gives a screen 8
// wide, so an offset frame never reaches past the screen edge.
File OneFrame(const Frame& f, Table global = {}) {
  File file;
  file.width = f.left + f.width;
  file.height = f.top + f.height;
  file.global = std::move(global);
  file.frames = {f};
  return file;
}

// Index 0 where x + y is even and 1 where it is odd, so (0,0) is 0 and (1,0) is 1; the tests
// predict every pixel's colour from (x + y) & 1.
Frame Checker(int w, int h) {
  Frame f = Solid(0, 0, w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.indices[size_t(y * w + x)] = uint8_t((x + y) & 1);
  return f;
}

// Each pixel's bit is compared with the parity, so index 1 of the black-white table must come back
// as a set bit, and index 0 as a clear one.
TEST(GifReader, BlackWhiteTableGivesBilevelWithWhiteAsSetBits) {
  const Frame f = Checker(9, 3);  // 9 wide: the last pixel sits in a second byte
  auto run = ReadGIF(Build(OneFrame(f, BlackWhite())));
  ASSERT_FALSE(run->Aborting) << run->Error;
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox1g);
  ASSERT_EQ(run->Bitmap.Width(), 9);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(run->Bitmap.Pixels_ox1g(x, y), ((x + y) & 1) == 1) << x << "," << y;
  EXPECT_EQ(run->Params.BitsPerSample, 1);
  EXPECT_EQ(run->Params.SamplesPerPixel, 1);
  EXPECT_EQ(run->Params.ColorMapCount(), 2);
}

// The name becomes the test's suffix through the lambda at the end of the instantiation, and
// native is copied into IsNativePixelFormat before the load.
struct FormatCase {
  const char* name;
  Table table;
  bool native;
  TOXPixelFormat expected;
};

class GifReaderFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GifReaderFormat, TableAndNativeFlagChooseThePixelFormat) {
  const FormatCase& c = GetParam();
  const Frame f = Checker(5, 4);
  auto run = ReadGIF(Build(OneFrame(f, c.table)), [&](TIOParams& p) { p.IsNativePixelFormat = c.native; });
  ASSERT_FALSE(run->Aborting) << run->Error;
  EXPECT_EQ(run->Bitmap.PixelFormat(), c.expected);
  // Whatever the format, the colours are the table's.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // Byte offset of the pixel's entry in the table: three bytes per colour, so index 1 reads
      // bytes 3, 4 and 5.
      const size_t i = size_t((x + y) & 1) * 3;
      EXPECT_EQ(Pixel(run->Bitmap, x, y), Rgb(c.table[i], c.table[i + 1], c.table[i + 2])) << x << "," << y;
    }
}

// Only the black-white table gives the bilevel format, with or without the native flag; the
// reversed pair, a pair off by one level and a four-colour table give 24-bit RGB, or the 8-bit
// palette format when native.
INSTANTIATE_TEST_SUITE_P(
    Tables, GifReaderFormat,
    ::testing::Values(FormatCase{"BlackWhite", BlackWhite(), false, ox1g},
                      FormatCase{"BlackWhiteNative", BlackWhite(), true, ox1g},
                      FormatCase{"WhiteBlack", WhiteBlack(), false, ox24RGB},
                      FormatCase{"WhiteBlackNative", WhiteBlack(), true, ox8p},
                      FormatCase{"AlmostBlackWhite", {0, 0, 0, 255, 255, 254}, false, ox24RGB},
                      FormatCase{"FourColours", {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3}, false, ox24RGB},
                      FormatCase{"FourColoursNative", {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3}, true, ox8p}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixel (1,0) has odd parity, so it holds index 1, and palette entry 1 is the table's second
// colour.
TEST(GifReader, NativePaletteCarriesTheTable) {
  const Table t = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3};
  auto run = ReadGIF(Build(OneFrame(Checker(4, 4), t)), [](TIOParams& p) { p.IsNativePixelFormat = true; });
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox8p);
  EXPECT_EQ(run->Bitmap.PaletteUsed(), 4);
  EXPECT_EQ(run->Bitmap.Palette(1), Rgb(40, 50, 60));
  EXPECT_EQ(run->Bitmap.Pixels_ox8(1, 0), 1);
}

// The local pair is not black and white, so the bitmap is 24-bit, and the colour map reported in
// the parameters is the local table, not the global one.
TEST(GifReader, LocalTableWinsOverTheGlobalOne) {
  Frame f = Checker(4, 2);
  f.local = {1, 2, 3, 4, 5, 6};
  auto run = ReadGIF(Build(OneFrame(f, BlackWhite())));
  EXPECT_EQ(run->Bitmap.PixelFormat(), ox24RGB);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 0), Rgb(4, 5, 6));
  ASSERT_EQ(run->Params.ColorMapCount(), 2);
  EXPECT_EQ(run->Params.ColorMap()[0], Rgb(1, 2, 3));
}

TEST(GifReader, FrameWithoutAnyTableShowsAGreyRampOfItsCodeSize) {
  Frame f = Solid(0, 0, 4, 1, 0);
  f.indices = {0, 1, 2, 3};
  f.codeSize = 2;  // four greys: 0, 85, 170, 255
  auto run = ReadGIF(Build(OneFrame(f)));
  ASSERT_FALSE(run->Aborting) << run->Error;
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(Pixel(run->Bitmap, 1, 0), Rgb(85, 85, 85));
  EXPECT_EQ(Pixel(run->Bitmap, 2, 0), Rgb(170, 170, 170));
  EXPECT_EQ(Pixel(run->Bitmap, 3, 0), Rgb(255, 255, 255));
  // A code size of 2 gives a ramp of 2^2 = 4 entries, spaced 255 / 3 = 85 apart.
  EXPECT_EQ(run->Params.ColorMapCount(), 4);
  EXPECT_EQ(run->Params.BitsPerSample, 2);
}

TEST(GifReader, ParametersOfHeaderAndFrame) {
  File file;
  file.version = "GIF87a";
  file.width = 20;
  file.height = 10;
  file.aspect = 49;
  file.global = {0, 0, 0, 255, 255, 255, 9, 8, 7, 6, 5, 4};
  // Index 2 selects the third global entry, (9,8,7), which GIF_Background must hold as a colour
  // rather than as an index.
  file.background = 2;
  Frame f = Solid(3, 4, 5, 6, 1);
  f.interlaced = true;
  // Disposal 3 must come back as ioGIF_RestorePrev.
  f.disposal = 3;
  f.delay = 125;
  // Index 3 is the fourth global entry, (6,5,4).
  f.transparent = 3;
  file.frames = {f};
  auto run = ReadGIF(Build(file));
  ASSERT_FALSE(run->Aborting) << run->Error;
  const TIOParams& p = run->Params;
  EXPECT_EQ(p.GIF_Version, "GIF87a");
  EXPECT_EQ(p.GIF_WinWidth, 20);
  EXPECT_EQ(p.GIF_WinHeight, 10);
  EXPECT_EQ(p.GIF_Ratio, 49);
  EXPECT_EQ(p.GIF_Background, Rgb(9, 8, 7));
  EXPECT_EQ(p.GIF_XPos, 3);
  EXPECT_EQ(p.GIF_YPos, 4);
  // Width and height are the frame's 5 x 6, not the 20 x 10 screen's, while GIF_WinWidth and
  // GIF_WinHeight keep the screen.
  EXPECT_EQ(p.Width, 5);
  EXPECT_EQ(p.Height, 6);
  EXPECT_EQ(p.OriginalWidth, 5);
  EXPECT_EQ(p.OriginalHeight, 6);
  EXPECT_TRUE(p.GIF_Interlaced);
  EXPECT_EQ(p.GIF_Action, ioGIF_RestorePrev);
  EXPECT_EQ(p.GIF_DelayTime, 125);
  EXPECT_TRUE(p.GIF_FlagTranspColor);
  EXPECT_EQ(p.GIF_TranspColor, Rgb(6, 5, 4));
  // Four table entries need 2 bits per index.
  EXPECT_EQ(p.BitsPerSample, 2);
  EXPECT_EQ(p.ImageCount(), 1);
  EXPECT_EQ(p.GIF_ImageCount, 1);
  EXPECT_EQ(run->Frames, 1);
  EXPECT_EQ(p.DpiX(), 300);
  EXPECT_EQ(run->Bitmap.Width(), 5);
  EXPECT_EQ(run->Bitmap.Height(), 6);
}

// The global table would give (2,2,2) for index 1; the frame's local table must be used instead.
TEST(GifReader, TransparentIndexComesFromTheLocalTable) {
  File file = OneFrame(Checker(2, 2), {1, 1, 1, 2, 2, 2});
  file.frames[0].local = {10, 10, 10, 20, 20, 20};
  file.frames[0].transparent = 1;
  auto run = ReadGIF(Build(file));
  EXPECT_EQ(run->Params.GIF_TranspColor, Rgb(20, 20, 20));
}

// Row y holds index y, and the grey table maps index i to (i,i,i), so after deinterlacing the
// green of row y must equal y. Ten rows reach all four interlace passes: rows 0 and 8, then 4,
// then 2 and 6, then the odd rows.
TEST(GifReader, InterlacedFrameLandsInImageOrder) {
  Frame f = Solid(0, 0, 3, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 3; ++x) f.indices[size_t(y * 3 + x)] = uint8_t(y);
  f.interlaced = true;
  Table grey;
  // Sixteen entries, so every row index up to 9 is inside the table.
  for (int i = 0; i < 16; ++i) grey.insert(grey.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  auto run = ReadGIF(Build(OneFrame(f, grey)));
  ASSERT_FALSE(run->Aborting) << run->Error;
  for (int y = 0; y < 10; ++y) EXPECT_EQ(Pixel(run->Bitmap, 1, y).g, y);
}

// Each sub-block of a comment extension is expected to become one entry of GIF_Comments.
TEST(GifReader, CommentSubBlocksBecomeLines) {
  File file = OneFrame(Checker(2, 2), BlackWhite());
  file.beforeFrames = Comment({"first line", "second"});
  const Bytes empty = Comment({""});  // an empty comment adds nothing
  file.beforeFrames.insert(file.beforeFrames.end(), empty.begin(), empty.end());
  auto run = ReadGIF(Build(file));
  EXPECT_EQ(run->Params.GIF_Comments, (std::vector<std::string>{"first line", "second"}));
}

TEST(GifReader, CommentsAfterTheFrameAreFoundToo) {
  Bytes b = Build(OneFrame(Checker(2, 2), BlackWhite()));
  // The last byte Build writes is the trailer; it comes off so the comment can follow the image,
  // and it goes back on afterwards.
  b.pop_back();  // trailer
  const Bytes c = Comment({"at the end"});
  b.insert(b.end(), c.begin(), c.end());
  b.push_back(0x3B);
  EXPECT_EQ(ReadGIF(b)->Params.GIF_Comments, std::vector<std::string>{"at the end"});
}

// The plain file is the baseline: the looping extension must change no comment, delay, count or
// pixel.
TEST(GifReader, LoopingExtensionIsSkippedAndSetsNothing) {
  File plain = OneFrame(Checker(3, 3), BlackWhite());
  File looping = plain;
  looping.beforeFrames = LoopingExtension();
  auto a = ReadGIF(Build(plain));
  auto b = ReadGIF(Build(looping));
  ASSERT_FALSE(b->Aborting) << b->Error;
  EXPECT_EQ(b->Params.GIF_Comments, a->Params.GIF_Comments);
  EXPECT_EQ(b->Params.GIF_DelayTime, a->Params.GIF_DelayTime);
  EXPECT_EQ(b->Params.ImageCount(), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(a->Bitmap.Pixels_ox1g(x, y), b->Bitmap.Pixels_ox1g(x, y));
}

// Frame i is solid index i + 1, so frames 0, 1 and 2 are red, green and blue. Frame 0 keeps the
// builder's delay, which reads back as 0, so every delay equals i * 11.
File ThreeFrames() {
  File file;
  file.width = 4;
  file.height = 4;
  file.global = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  file.frames = {Solid(0, 0, 4, 4, 1), Solid(1, 1, 2, 2, 2), Solid(2, 0, 2, 3, 3)};
  file.frames[1].delay = 11;
  file.frames[2].delay = 22;
  return file;
}

// The count is 3 whichever frame is chosen, so the reader walks to the end of the file even after
// the wanted frame; the bitmap takes that frame's size: 4, 2, 2.
TEST(GifReader, AnyFrameCanBeReadAndTheCountIsAlwaysComplete) {
  const Bytes b = Build(ThreeFrames());
  for (int i = 0; i < 3; ++i) {
    auto run = ReadGIF(b, [i](TIOParams& p) { p.GIF_ImageIndex = i; });
    ASSERT_FALSE(run->Aborting) << run->Error;
    EXPECT_EQ(run->Frames, 3);
    EXPECT_EQ(run->Params.ImageCount(), 3);
    EXPECT_EQ(run->Bitmap.Width(), ThreeFrames().frames[size_t(i)].width);
    EXPECT_EQ(run->Params.GIF_DelayTime, i * 11);
    EXPECT_EQ(Pixel(run->Bitmap, 0, 0), (std::vector<TRGB>{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)})[size_t(i)]);
  }
}

// Frame 1's control block sets a transparent index; it must not leak onto frame 0, which has no
// control block and so reads back with no transparency and a delay of 0.
TEST(GifReader, GraphicControlBelongsToTheFrameItPrecedes) {
  File file = ThreeFrames();
  file.frames[0].control = false;
  file.frames[1].transparent = 0;
  auto first = ReadGIF(Build(file), [](TIOParams& p) { p.GIF_ImageIndex = 0; });
  EXPECT_FALSE(first->Params.GIF_FlagTranspColor);
  EXPECT_EQ(first->Params.GIF_DelayTime, 0);
  auto second = ReadGIF(Build(file), [](TIOParams& p) { p.GIF_ImageIndex = 1; });
  EXPECT_TRUE(second->Params.GIF_FlagTranspColor);
}

// Indices count from 0, so 3 is one past the last of three frames; the count is still reported.
TEST(GifReader, AFrameBeyondTheCountFailsWithoutTouchingTheBitmap) {
  auto run = ReadGIF(Build(ThreeFrames()), [](TIOParams& p) { p.GIF_ImageIndex = 3; });
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("does not exist"), std::string::npos) << run->Error;
  EXPECT_EQ(run->Frames, 3);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

TEST(GifReader, PreviewFillsTheParametersOnly) {
  // The third argument asks for a preview: frame 1's size, position and the count are filled in,
  // but no pixels are produced.
  auto run = ReadGIF(Build(ThreeFrames()), [](TIOParams& p) { p.GIF_ImageIndex = 1; }, true);
  EXPECT_FALSE(run->Aborting) << run->Error;
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  EXPECT_EQ(run->Params.Width, 2);
  EXPECT_EQ(run->Params.GIF_XPos, 1);
  EXPECT_EQ(run->Params.ImageCount(), 3);
}

TEST(GifReader, TransparentPixelsGetAMask) {
  File file = OneFrame(Checker(4, 3), {5, 5, 5, 9, 9, 9});
  // Odd-parity pixels hold index 1, so their mask value is 0 and every other pixel's is 255.
  file.frames[0].transparent = 1;
  auto run = ReadGIF(Build(file));
  ASSERT_TRUE(run->Mask);
  ASSERT_EQ(run->Mask->Width(), 4);
  ASSERT_EQ(run->Mask->PixelFormat(), ox8g);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(run->Mask->Pixels_ox8(x, y), ((x + y) & 1) ? 0 : 255);
  EXPECT_TRUE(run->Params.GIF_FlagTranspColor);
}

TEST(GifReader, IgnoreAlphaMakesNoMask) {
  File file = OneFrame(Checker(4, 3), {5, 5, 5, 9, 9, 9});
  file.frames[0].transparent = 1;
  // The fourth argument ignores alpha: transparency is still reported in the parameters, but no
  // mask is built.
  auto run = ReadGIF(Build(file), {}, false, true);
  EXPECT_FALSE(run->Mask);
  EXPECT_TRUE(run->Params.GIF_FlagTranspColor);
}

TEST(GifReader, ATransparentIndexNoPixelUsesGivesNoMask) {
  File file = OneFrame(Checker(4, 3), {5, 5, 5, 9, 9, 9, 1, 1, 1, 2, 2, 2});
  // Index 3 is inside the four-entry table, but Checker only uses 0 and 1, so no pixel is
  // transparent.
  file.frames[0].transparent = 3;
  auto run = ReadGIF(Build(file));
  EXPECT_FALSE(run->Mask);
}

TEST(GifReader, ProgressRunsFromZeroToHundred) {
  auto run = ReadGIF(Build(ThreeFrames()));
  EXPECT_EQ(run->Progress, (std::vector<int>{0, 30, 70, 100}));
}

TEST(GifReader, ThePerLoadDecompressorIsUsed) {
  // The decompressor is a lambda without captures, so the counter is static and is reset before
  // this run.
  static int calls;
  calls = 0;
  auto counting = [](TOXStream& s, int32_t h, int32_t w, bool il, uint8_t* data) {
    ++calls;
    GIFLZWDecompress(s, h, w, il, data);
  };
  auto run = ReadGIF(Build(ThreeFrames()), [&](TIOParams& p) { p.GIF_LZWDecompFunc = counting; });
  EXPECT_FALSE(run->Aborting);
  // Only the chosen frame 0 is decompressed, even though all three frames are scanned for the
  // count.
  EXPECT_EQ(calls, 1);
}

// --- Damaged files

TEST(GifReader, WrongSignatureFails) {
  Bytes b = Build(ThreeFrames());
  // Only the first signature byte changes; the rest of the file is intact.
  b[0] = 'J';
  auto run = ReadGIF(b);
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

TEST(GifReader, FileEndingAfterTheHeaderFails) {
  File file = ThreeFrames();
  // With no frames and no trailer, the file stops right after the header and the global table.
  file.frames.clear();
  file.trailer = false;
  auto run = ReadGIF(Build(file));
  EXPECT_TRUE(run->Aborting);
  EXPECT_EQ(run->Params.GIF_WinWidth, 4);  // the header was read
}

struct BadCodeSizeCase {
  const char* name;
  int codeSize;
};

class GifReaderCodeSize : public ::testing::TestWithParam<BadCodeSizeCase> {};

TEST_P(GifReaderCodeSize, IsRefused) {
  Frame f = Checker(4, 4);
  // The first data byte is the LZW minimum code size. The codes that follow are encoded with size
  // 2, but the header byte claims 1 or 10.
  Bytes data = {uint8_t(GetParam().codeSize)};
  const Bytes blocks = SubBlocks(LzwEncode(f.indices, 2));
  data.insert(data.end(), blocks.begin(), blocks.end());
  f.rawData = data;
  auto run = ReadGIF(Build(OneFrame(f, BlackWhite())));
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("cannot be decoded"), std::string::npos) << run->Error;
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(CodeSizes, GifReaderCodeSize,
                         ::testing::Values(BadCodeSizeCase{"One", 1}, BadCodeSizeCase{"Ten", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifReader, TruncatedImageDataShowsWhatArrivedAndFails) {
  File file;
  file.width = 64;
  file.height = 64;
  file.background = 2;
  // Entry i is (16i, 0, 0), so index 5 is (80,0,0), and the background index 2 is (32,0,0).
  for (int i = 0; i < 16; ++i) file.global.insert(file.global.end(), {uint8_t(i * 16), 0, 0});
  Frame f = Solid(0, 0, 64, 64, 0);
  // Every seventh pixel is index 5, starting with pixel 0, and the rest are 9, so the codes do not
  // compress to almost nothing.
  for (size_t i = 0; i < f.indices.size(); ++i) f.indices[i] = uint8_t(i % 7 == 0 ? 5 : 9);
  file.frames = {f};
  Bytes b = Build(file);
  // Forty bytes fall inside the compressed data, so only part of the picture arrives.
  b.resize(b.size() - 40);  // inside the image data
  auto run = ReadGIF(b);
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("cut short"), std::string::npos) << run->Error;
  ASSERT_EQ(run->Bitmap.Width(), 64);
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), Rgb(80, 0, 0));   // index 5 arrived
  EXPECT_EQ(Pixel(run->Bitmap, 63, 63), Rgb(32, 0, 0));  // never reached: the background index
}

TEST(GifReader, HugeFrameWithLittleDataIsRefusedBeforeAllocating) {
  // 65535 x 65535 is about 4.29 billion pixels, yet only a few data bytes follow, and the load
  // must fail on that mismatch with the bitmap still empty.
  Frame f = Solid(0, 0, 2, 2, 1);
  f.width = 65535;
  f.height = 65535;
  f.rawData = {8, 3, 0x00, 0x01, 0x02, 0};
  auto run = ReadGIF(Build(OneFrame(f, BlackWhite())));
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("too short"), std::string::npos) << run->Error;
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

TEST(GifReader, FrameOfZeroWidthIsRefused) {
  Frame f = Solid(0, 0, 1, 1, 1);
  f.width = 0;
  f.rawData = {2, 2, 0x4C, 0x01, 0};
  auto run = ReadGIF(Build(OneFrame(f, BlackWhite())));
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("no pixels"), std::string::npos) << run->Error;
}

// The graphic control block here is longer than usual. The reader must still take the flags, the
// delay and the transparent index from its first bytes, skip the rest, and go on to the frame.
TEST(GifReader, GraphicControlOfAnotherSizeDoesNotLoseTheFrame) {
  File file = OneFrame(Checker(3, 3), BlackWhite());
  file.frames[0].control = false;
  // A 6-byte control block: flags, delay, transparent index, two extra bytes.
  file.beforeFrames = {0x21, 0xF9, 6, 0x01, 7, 0, 1, 0xAA, 0xBB, 0};
  auto run = ReadGIF(Build(file));
  ASSERT_FALSE(run->Aborting) << run->Error;
  EXPECT_EQ(run->Params.GIF_DelayTime, 7);
  EXPECT_TRUE(run->Params.GIF_FlagTranspColor);
  EXPECT_EQ(run->Bitmap.Width(), 3);
}

// Every length from 0 to one short of the whole file is loaded for each frame index. Frame 1 is
// interlaced, frame 2 has a control block, and a comment comes first, so the cuts fall inside each
// kind of block. Any bitmap that does come back must match the reported width.
TEST(GifReader, EveryPrefixOfAFileFailsCleanlyOrLoads) {
  File file = ThreeFrames();
  file.frames[1].interlaced = true;
  file.frames[2].transparent = 0;
  file.beforeFrames = Comment({"x"});
  const Bytes b = Build(file);
  for (size_t n = 0; n < b.size(); ++n) {
    for (int index = 0; index < 3; ++index) {
      auto run = ReadGIF(Bytes(b.begin(), b.begin() + long(n)), [&](TIOParams& p) { p.GIF_ImageIndex = index; });
      if (!run->Bitmap.IsEmpty()) {
        EXPECT_EQ(run->Bitmap.Width(), run->Params.Width) << n;
      }
    }
  }
}

}  // namespace
}  // namespace ox
