// Composition of animated GIF files: every disposal method, transparency,
// frames past the logical screen, formats of the result, progress, and
// that each frame is decoded once per load.
#include "formats/gif/gif_compose.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/gif/gif_lzw.h"
#include "formats/gif/gif_test_run.h"
#include "image/stream.h"
#include "io/orvex_io.h"

namespace ox {
namespace {

using namespace oxtest::gif;

// 0 black, 1 red, 2 green, 3 blue, 4 white (the background), 5 yellow.
const TRGB kBlack = Rgb(0, 0, 0), kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255),
           kWhite = Rgb(255, 255, 255), kYellow = Rgb(255, 255, 0);
// Frames are built from these palette indices, and Pixel maps them back through the table, so an
// expected kWhite covers both a pixel drawn with index 4 and a pixel that was cleared or never
// drawn.
enum : uint8_t { iBlack, iRed, iGreen, iBlue, iWhite, iYellow };

// Builds the file's bytes and composes only the frame at index. A failed run is reported with its
// error text but still returned, so a test can go on to inspect whatever bitmap it holds.
std::unique_ptr<Run> ComposeAt(const File& file, int index) {
  auto run = ComposeGIF(Build(file), [index](TIOParams& p) { p.GIF_ImageIndex = index; });
  EXPECT_FALSE(run->Aborting) << run->Error;
  return run;
}

// A bitmap without an alpha channel counts as fully opaque, so tests can ask for alpha at any
// pixel whether or not the composition added a channel; 0 marks a pixel left transparent.
uint8_t AlphaAt(TOXBitmap& b, int x, int y) { return b.HasAlphaChannel() ? b.AlphaChannel()->Pixels_ox8(x, y) : 255; }

// Frame 1 uses the GIF disposal value 1 (keep). At frame 2 its green square at (1,1)-(2,2) remains
// except where the blue 2x3 frame at x 2..3 covers it: (2,1) is blue while (1,1) and (1,2) stay
// green, and red shows wherever no later frame reached.
TEST(GifCompose, DisposalNoneKeepsEveryFrame) {
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(1, 1, 2, 2, iGreen), 1), Solid(2, 0, 2, 3, iBlue)});
  auto run = ComposeAt(file, 2);
  TOXBitmap& b = run->Bitmap;
  ASSERT_EQ(b.Width(), 4);
  EXPECT_EQ(Pixel(b, 0, 0), kRed);
  EXPECT_EQ(Pixel(b, 1, 1), kGreen);
  EXPECT_EQ(Pixel(b, 1, 2), kGreen);
  EXPECT_EQ(Pixel(b, 2, 1), kBlue);
  EXPECT_EQ(Pixel(b, 3, 3), kRed);
  EXPECT_FALSE(b.HasAlphaChannel());  // every pixel was drawn
  EXPECT_EQ(run->Frames, 3);
}

// Disposal 2 clears frame 1's 2x2 rectangle to the background before frame 2 is drawn. So (1,1)
// and (1,2) become white with alpha 0, while (2,1) is cleared and then painted blue, which makes
// it opaque again; (0,0) lies outside the rectangle and keeps red.
TEST(GifCompose, DisposalBackgroundClearsTheFramesRectangle) {
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(1, 1, 2, 2, iGreen), 2), Solid(2, 0, 2, 3, iBlue)});
  auto run = ComposeAt(file, 2);
  TOXBitmap& b = run->Bitmap;
  EXPECT_EQ(Pixel(b, 1, 1), kWhite);
  EXPECT_EQ(AlphaAt(b, 1, 1), 0);
  EXPECT_EQ(Pixel(b, 1, 2), kWhite);
  EXPECT_EQ(Pixel(b, 2, 1), kBlue);
  EXPECT_EQ(AlphaAt(b, 2, 1), 255);
  EXPECT_EQ(Pixel(b, 0, 0), kRed);
}

// Disposal 3 returns the canvas to its state before frame 1, so at frame 2 frame 0's red shows
// under the green square. Composing frame 1 itself still shows green, because disposal acts only
// when the next frame comes.
TEST(GifCompose, DisposalPreviousDrawsTheNextFrameOnTheCanvasBeforeIt) {
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(1, 1, 2, 2, iGreen), 3), Solid(2, 0, 2, 3, iBlue)});
  auto run = ComposeAt(file, 2);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 1), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 2), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 2, 1), kBlue);
  // While it is the current frame it shows.
  EXPECT_EQ(Pixel(ComposeAt(file, 1)->Bitmap, 1, 1), kGreen);
}

// With disposal 3 on frame 0, the state to return to is the canvas before any frame: background
// white with alpha 0. So (0,0) reads transparent white at frame 1, while frame 1's blue square at
// (2,2)-(3,3) is drawn on top.
TEST(GifCompose, DisposalPreviousOnTheFirstFrameRestoresTheEmptyCanvas) {
  const File file = Animation({With(Solid(0, 0, 2, 2, iRed), 3), Solid(2, 2, 2, 2, iBlue)});
  auto run = ComposeAt(file, 1);
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kWhite);
  EXPECT_EQ(AlphaAt(run->Bitmap, 0, 0), 0);
  EXPECT_EQ(Pixel(run->Bitmap, 3, 3), kBlue);
}

// Frames 1 and 2 both use disposal 3, and each saved state is the canvas just before that frame.
// Frame 1 is undone, frame 2 is drawn on plain red and undone too, which leaves red at (0,0),
// (1,1) and (2,2) under frame 3's yellow pixel.
TEST(GifCompose, ConsecutiveRestorePreviousFramesEachUndoThemselves) {
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(0, 0, 2, 2, iGreen), 3),
                               With(Solid(1, 1, 2, 2, iBlue), 3), Solid(3, 3, 1, 1, iYellow)});
  auto run = ComposeAt(file, 3);
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 1), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 2, 2), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 3, 3), kYellow);
}

TEST(GifCompose, RestorePreviousAfterABackgroundDisposalKeepsTheBackground) {
  // Frame 1 is cleared before frame 2's area is kept, so undoing frame 2
  // must not bring frame 1 back.
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(0, 0, 2, 2, iGreen), 2),
                               With(Solid(0, 0, 4, 1, iBlue), 3), Solid(3, 3, 1, 1, iYellow)});
  auto run = ComposeAt(file, 3);
  // Trace: frame 1's green square is cleared to white, then frame 2's blue top row is drawn and
  // undone back to that cleared state. So (0,0) and (1,1) read white, while (3,0), outside frame
  // 1's area, returns to frame 0's red.
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kWhite);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 1), kWhite);
  EXPECT_EQ(Pixel(run->Bitmap, 3, 0), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 3, 3), kYellow);
}

TEST(GifCompose, TransparentPixelsLetTheCanvasShowThrough) {
  Frame top = Solid(0, 0, 4, 4, iBlue);
  for (int x = 0; x < 4; ++x) top.indices[size_t(x)] = iBlack;  // first row transparent
  // iBlack is passed as the frame's transparent index, so the blue frame's first row draws nothing
  // and (2,0) keeps red. The canvas underneath was already fully drawn, so transparency in a frame
  // adds no alpha channel.
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(top, 1, iBlack)});
  auto run = ComposeAt(file, 1);
  EXPECT_EQ(Pixel(run->Bitmap, 2, 0), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 2, 1), kBlue);
  EXPECT_FALSE(run->Bitmap.HasAlphaChannel());
}

// Composing frame 0 of a multi-frame file yields the 4x4 logical screen, not the frame's own 2x2
// box. The uncovered border is background white with alpha 0, and Params reports the screen at x
// 0, the action ioGIF_DrawBackground and the white background colour.
TEST(GifCompose, FirstFrameOfAnAnimationSitsOnTheLogicalScreen) {
  const File file = Animation({Solid(1, 1, 2, 2, iGreen), Solid(0, 0, 1, 1, iRed)});
  auto run = ComposeAt(file, 0);
  ASSERT_EQ(run->Bitmap.Width(), 4);
  ASSERT_EQ(run->Bitmap.Height(), 4);
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kWhite);
  EXPECT_EQ(AlphaAt(run->Bitmap, 0, 0), 0);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 1), kGreen);
  EXPECT_EQ(run->Params.Width, 4);
  EXPECT_EQ(run->Params.GIF_XPos, 0);
  EXPECT_EQ(run->Params.GIF_Action, ioGIF_DrawBackground);
  EXPECT_EQ(run->Params.GIF_Background, kWhite);
}

// With a single frame there is no screen-sized canvas: the bitmap is the 2x3 frame itself, and
// GIF_XPos keeps its offset of 1.
TEST(GifCompose, ASingleFrameFileIsTheFrameAtItsOwnSize) {
  const File file = Animation({Solid(1, 1, 2, 3, iGreen)});
  auto run = ComposeAt(file, 0);
  EXPECT_EQ(run->Bitmap.Width(), 2);
  EXPECT_EQ(run->Bitmap.Height(), 3);
  EXPECT_EQ(run->Params.GIF_XPos, 1);
  EXPECT_EQ(run->Frames, 1);
}

// Frame 1 starts at (3,3) and is 3x2, so it ends at x 6 and y 5, past the 4x4 screen; the canvas
// therefore becomes 6x5. Pixels no frame covered, such as (5,0), stay transparent white.
TEST(GifCompose, FramesReachingPastTheScreenEnlargeTheCanvas) {
  const File file = Animation({Solid(0, 0, 4, 4, iRed), Solid(3, 3, 3, 2, iBlue)});
  auto run = ComposeAt(file, 1);
  ASSERT_EQ(run->Bitmap.Width(), 6);
  ASSERT_EQ(run->Bitmap.Height(), 5);
  EXPECT_EQ(Pixel(run->Bitmap, 5, 4), kBlue);
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 5, 0), kWhite);  // never drawn
  EXPECT_EQ(AlphaAt(run->Bitmap, 5, 0), 0);
}

// With a black-and-white global table the result is 1-bit (ox1g), where index 1 reads true and
// index 0 reads false. The second half shows a colour file loaded with IsNativePixelFormat coming
// out palette based (ox8p).
TEST(GifCompose, ResultTakesTheSelectedFramesFormat) {
  File bilevel = Animation({Solid(0, 0, 4, 4, 1), Solid(1, 1, 2, 2, 0)});
  bilevel.global = BlackWhite();
  bilevel.background = 0;
  auto bw = ComposeAt(bilevel, 1);
  ASSERT_EQ(bw->Bitmap.PixelFormat(), ox1g);
  EXPECT_TRUE(bw->Bitmap.Pixels_ox1g(0, 0));
  EXPECT_FALSE(bw->Bitmap.Pixels_ox1g(1, 1));

  const File colour = Animation({Solid(0, 0, 4, 4, iRed), Solid(1, 1, 2, 2, iYellow)});
  auto native = ComposeGIF(Build(colour), [](TIOParams& p) {
    p.GIF_ImageIndex = 1;
    p.IsNativePixelFormat = true;
  });
  ASSERT_EQ(native->Bitmap.PixelFormat(), ox8p);
  EXPECT_EQ(Pixel(native->Bitmap, 0, 0), kRed);
  EXPECT_EQ(Pixel(native->Bitmap, 1, 1), kYellow);
}

// Fuzz finding: a very wide logical screen with a few small frames, loaded
// in the native format, took seconds to index its handful of colours.
TEST(GifCompose, WideNativeCanvasOfFewColoursKeepsItsColoursExactly) {
  // The screen is 61440x97 and frame 1 sits near its right edge at x 61000. Composing frame 2
  // natively must keep exactly the colours used, and untouched area such as (30000,50) must read
  // as background white.
  File file = Animation({Solid(0, 0, 2, 2, iRed), Solid(61000, 90, 3, 3, iBlue), Solid(5, 5, 1, 1, iYellow)}, 61440, 97);
  auto run = ComposeGIF(Build(file), [](TIOParams& p) {
    p.GIF_ImageIndex = 2;
    p.IsNativePixelFormat = true;
  });
  ASSERT_FALSE(run->Aborting) << run->Error;
  TOXBitmap& b = run->Bitmap;
  ASSERT_EQ(b.PixelFormat(), ox8p);
  ASSERT_EQ(b.Width(), 61440);
  EXPECT_EQ(b.PaletteUsed(), 4);  // background, red, blue, yellow
  EXPECT_EQ(Pixel(b, 1, 1), kRed);
  EXPECT_EQ(Pixel(b, 61002, 92), kBlue);
  EXPECT_EQ(Pixel(b, 5, 5), kYellow);
  EXPECT_EQ(Pixel(b, 30000, 50), kWhite);
}

TEST(GifCompose, NativeCanvasOfManyColoursIsReducedToAPalette) {
  // Two frames with local tables of 256 colours each: more than a palette holds.
  File file = Animation({Solid(0, 0, 16, 16, 0), Solid(0, 16, 16, 16, 0)}, 16, 32);
  // Each frame gets its own 256-entry local table: red rises with i, green is 0 or 128 depending
  // on the frame, and blue falls. Each of a frame's 256 pixels uses a different index, so the two
  // frames together show 512 distinct colours.
  for (int f = 0; f < 2; ++f) {
    Table t;
    for (int i = 0; i < 256; ++i) t.insert(t.end(), {uint8_t(i), uint8_t(f * 128), uint8_t(255 - i)});
    file.frames[size_t(f)].local = t;
    for (int i = 0; i < 256; ++i) file.frames[size_t(f)].indices[size_t(i)] = uint8_t(i);
  }
  auto run = ComposeGIF(Build(file), [](TIOParams& p) {
    p.GIF_ImageIndex = 1;
    p.IsNativePixelFormat = true;
  });
  ASSERT_FALSE(run->Aborting) << run->Error;
  // Only format and size are checked; 512 colours cannot all fit a 256-entry palette, so exact
  // pixel colours are not asserted.
  EXPECT_EQ(run->Bitmap.PixelFormat(), ox8p);
  EXPECT_EQ(run->Bitmap.Height(), 32);
}

// Frame i is one pixel at (i mod 4, (i/4) mod 4) with colour i mod 6, so any count stays on the
// 4x4 screen. For example, frame 5 is yellow at (1,1).
File ManyFrames(int n) {
  std::vector<Frame> frames;
  for (int i = 0; i < n; ++i) frames.push_back(Solid(i % 4, (i / 4) % 4, 1, 1, uint8_t(i % 6)));
  return Animation(frames);
}

TEST(GifCompose, EachFrameIsDecodedOncePerLoad) {
  // calls is static so that the lambda can count without capturing anything. Composing index k
  // must decode frames 0..k once each, giving index + 1 calls (151 for index 150), while Frames
  // still reports all 300 frames.
  static int calls;
  auto counting = [](TOXStream& s, int32_t h, int32_t w, bool il, uint8_t* data) {
    ++calls;
    GIFLZWDecompress(s, h, w, il, data);
  };
  const Bytes b = Build(ManyFrames(300));
  for (int index : {0, 1, 150, 299}) {
    calls = 0;
    auto run = ComposeGIF(b, [&](TIOParams& p) {
      p.GIF_ImageIndex = index;
      p.GIF_LZWDecompFunc = counting;
    });
    EXPECT_FALSE(run->Aborting) << run->Error;
    EXPECT_EQ(calls, index + 1) << "index " << index;
    EXPECT_EQ(run->Frames, 300);
  }
}

TEST(GifCompose, ProgressAdvancesFrameByFrame) {
  auto run = ComposeAt(ManyFrames(4), 3);
  // Four frames composed to index 3 step a quarter per frame; composing frame 0 of a multi-frame
  // file gives the 0, 30, 70, 100 sequence instead.
  EXPECT_EQ(run->Progress, (std::vector<int>{0, 25, 50, 75, 100}));
  auto first = ComposeAt(ManyFrames(4), 0);
  EXPECT_EQ(first->Progress, (std::vector<int>{0, 30, 70, 100}));
}

TEST(GifCompose, ADamagedFrameStopsTheCompositionWithWhatWasDrawn) {
  File file = Animation({Solid(0, 0, 4, 4, iRed), Solid(1, 1, 2, 2, iGreen), Solid(0, 0, 1, 1, iBlue)});
  // The decoder refuses this data, so composing frame 2 aborts. The bitmap keeps frame 0 at full
  // 4x4 size, and frame 1's area at (1,1) still reads red.
  file.frames[1].rawData = {1, 2, 0x12, 0x34, 0};  // code size 1: cannot be decoded
  auto run = ComposeGIF(Build(file), [](TIOParams& p) { p.GIF_ImageIndex = 2; });
  EXPECT_TRUE(run->Aborting);
  ASSERT_EQ(run->Bitmap.Width(), 4);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 1), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kRed);
}

TEST(GifCompose, AFrameWithoutPixelsDrawsNothingButKeepsItsTurn) {
  File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(1, 1, 2, 2, iGreen), 2), Solid(0, 0, 1, 1, iBlue)});
  // Width 0 with a minimal data block makes a frame that draws nothing yet still counts, so index
  // 3 is the appended yellow frame.
  file.frames[2].width = 0;
  file.frames[2].rawData = {2, 2, 0x4C, 0x01, 0};
  file.frames.push_back(Solid(3, 3, 1, 1, iYellow));
  auto run = ComposeAt(file, 3);
  EXPECT_EQ(Pixel(run->Bitmap, 1, 1), kWhite);  // frame 1 was disposed of before the empty frame
  EXPECT_EQ(Pixel(run->Bitmap, 0, 0), kRed);
  EXPECT_EQ(Pixel(run->Bitmap, 3, 3), kYellow);
}

TEST(GifCompose, AFrameBeyondTheCountFails) {
  // Index 5 of a three-frame file aborts, yet the run still reports the count of 3.
  auto run = ComposeGIF(Build(ManyFrames(3)), [](TIOParams& p) { p.GIF_ImageIndex = 5; });
  EXPECT_TRUE(run->Aborting);
  EXPECT_EQ(run->Frames, 3);
}

// A 65535x65535 screen holds about 4.29 billion pixels, far beyond the 64 MiB budget. The run
// therefore aborts with an error that mentions the limit, and the bitmap is left empty.
TEST(GifCompose, AHugeLogicalScreenIsRefusedBeforeAllocating) {
  File file = ManyFrames(2);
  file.width = 65535;
  file.height = 65535;
  auto run = ComposeGIF(Build(file), [](TIOParams& p) {
    p.GIF_ImageIndex = 1;
    p.Limits.MemoryBudget = int64_t(64) << 20;
  });
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("limit"), std::string::npos) << run->Error;
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

// --- Through the input component

TEST(GifComponentLoad, LoadsTheComposedFrameWithTypeAndCount) {
  // Frame 1's disposal 2 clears its square before frame 2, so (1,1) is transparent white. The
  // finish callback must fire exactly once, and the params report type 2, count 3 and the index
  // asked for.
  OXInitializeLibrary();
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(Solid(1, 1, 2, 2, iGreen), 2), Solid(3, 3, 1, 1, iBlue)});
  TOXMemoryStream s(Build(file));
  TOrvexIO io;
  int finished = 0;
  io.SetOnFinishWork([&](TOXObject*) { ++finished; });
  io.Params().SetImageIndex(2);
  EXPECT_TRUE(io.LoadFromStreamGIF(s));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(io.Params().FileType, 2);
  EXPECT_EQ(io.Params().ImageCount(), 3);
  EXPECT_EQ(io.Params().ImageIndex(), 2);
  TOXBitmap& b = *io.OXBitmap();
  ASSERT_EQ(b.Width(), 4);
  EXPECT_EQ(Pixel(b, 1, 1), kWhite);
  EXPECT_EQ(AlphaAt(b, 1, 1), 0);
  EXPECT_EQ(Pixel(b, 3, 3), kBlue);
}

// Without a transparent index, Background is the file's white background colour. Once frame 1
// declares iYellow transparent, Background takes that colour instead.
TEST(GifComponentLoad, BackgroundBecomesTheTransparentOrTheBackgroundColour) {
  OXInitializeLibrary();
  File file = Animation({Solid(0, 0, 4, 4, iRed), Solid(1, 1, 2, 2, iGreen)});
  {
    TOXMemoryStream s(Build(file));
    TOrvexIO io;
    io.Params().SetImageIndex(1);
    ASSERT_TRUE(io.LoadFromStreamGIF(s));
    EXPECT_EQ(io.Background(), TRGB2TColor(kWhite));
  }
  file.frames[1].transparent = iYellow;
  TOXMemoryStream s(Build(file));
  TOrvexIO io;
  io.Params().SetImageIndex(1);
  ASSERT_TRUE(io.LoadFromStreamGIF(s));
  EXPECT_EQ(io.Background(), TRGB2TColor(kYellow));
}

// Five junk bytes precede the GIF, and the stream is positioned just past them. The load must
// start reading there, which the pixels of frame 2 confirm.
TEST(GifComponentLoad, AStreamLoadStartsWhereTheStreamStands) {
  OXInitializeLibrary();
  const File file = Animation({Solid(0, 0, 4, 4, iRed), Solid(1, 1, 2, 2, iGreen), Solid(3, 3, 1, 1, iBlue)});
  Bytes bytes = {1, 2, 3, 4, 5};
  const Bytes gif = Build(file);
  bytes.insert(bytes.end(), gif.begin(), gif.end());
  TOXMemoryStream s(bytes);
  s.Seek(5, soBeginning);
  TOrvexIO io;
  io.Params().SetImageIndex(2);
  ASSERT_TRUE(io.LoadFromStreamGIF(s)) << io.LastError();
  EXPECT_EQ(Pixel(*io.OXBitmap(), 1, 1), kGreen);
  EXPECT_EQ(Pixel(*io.OXBitmap(), 3, 3), kBlue);
}

// With GIF_RAWLoad the bitmap is frame 1 alone at 2x2, with its screen offset in GIF_XPos. Its
// transparent pixel at (0,0) becomes alpha 0 in an added alpha channel.
TEST(GifComponentLoad, RawLoadReadsTheFrameAloneWithItsTransparency) {
  OXInitializeLibrary();
  Frame f = Solid(1, 1, 2, 2, iGreen);
  f.indices[0] = iBlack;
  const File file = Animation({Solid(0, 0, 4, 4, iRed), With(f, 0, iBlack)});
  TOXMemoryStream s(Build(file));
  TOrvexIO io;
  io.Params().SetImageIndex(1);
  io.Params().GIF_RAWLoad = true;
  EXPECT_TRUE(io.LoadFromStreamGIF(s));
  TOXBitmap& b = *io.OXBitmap();
  ASSERT_EQ(b.Width(), 2);
  EXPECT_EQ(io.Params().GIF_XPos, 1);
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.AlphaChannel()->Pixels_ox8(0, 0), 0);
  EXPECT_EQ(b.AlphaChannel()->Pixels_ox8(1, 0), 255);
}

// Index 7 of a two-frame file makes the load return false with LastError filled.
TEST(GifComponentLoad, AFailedFrameAnswersFalse) {
  OXInitializeLibrary();
  TOXMemoryStream s(Build(ManyFrames(2)));
  TOrvexIO io;
  io.Params().SetImageIndex(7);
  EXPECT_FALSE(io.LoadFromStreamGIF(s));
  EXPECT_FALSE(io.LastError().empty());
}

TEST(GifComponentLoad, HeaderOnlyReadingFillsTheParameters) {
  OXInitializeLibrary();
  TOXMemoryStream s(Build(ManyFrames(5)));
  TOrvexIO io;
  // Header-only reading still counts all five frames and reports the 4x4 screen width.
  EXPECT_TRUE(io.ParamsFromStream(s, 2));
  EXPECT_EQ(io.Params().ImageCount(), 5);
  EXPECT_EQ(io.Params().GIF_WinWidth, 4);
}

}  // namespace
}  // namespace ox
