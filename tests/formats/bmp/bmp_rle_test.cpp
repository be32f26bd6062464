// RLE4 and RLE8 BMP data: runs, absolute runs with their padding, deltas,
// end of line and end of bitmap, pixels past the width, damaged streams.
#include <gtest/gtest.h>

#include "formats/bmp/bmp_test_util.h"
#include "support/bmp_builder.h"

using namespace ox;
using oxtest::BmpLoad;
using oxtest::BmpSpec;
using oxtest::BuildBmp;
using oxtest::Rle;

namespace {

BmpSpec RleSpec(int bits, int32_t w, int32_t h, const Rle& rle) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = uint16_t(bits);
  s.compression = bits == 8 ? 1 : 2;
  // Entry i is grey i * 16 + 1 (never black, so skipped pixels show).
  for (int i = 0; i < (bits == 8 ? 256 : 16); ++i) {
    const uint8_t g = uint8_t(i * 16 + 1);
    s.palette.push_back(TRGB{g, g, g});
  }
  s.pixels = rle.bytes;
  return s;
}

// The native load keeps indices: the easiest way to check placement.
std::vector<std::vector<int>> Indices(TOXBitmap& bmp) {
  std::vector<std::vector<int>> rows;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    std::vector<int> r;
    for (int32_t x = 0; x < bmp.Width(); ++x) r.push_back(bmp.Pixels_ox8(x, y));
    rows.push_back(r);
  }
  return rows;
}

struct RleCase {
  const char* name;
  int bits;
  int32_t width, height;  // height as stored
  Rle data;
  std::vector<std::vector<int>> expected;  // indices, top row first
  bool aborting;
};

void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

class BmpRle : public testing::TestWithParam<RleCase> {};

TEST_P(BmpRle, DecodesIndices) {
  const RleCase& rc = GetParam();
  BmpLoad l;
  l.params.IsNativePixelFormat = true;
  l.Run(BuildBmp(RleSpec(rc.bits, rc.width, rc.height, rc.data)));
  EXPECT_EQ(l.aborting, rc.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), ox8p);
  EXPECT_EQ(l.params.BMP_Compression, ioBMP_RLE);
  EXPECT_EQ(l.bitmap.PaletteUsed(), rc.bits == 4 ? 16 : 256);
  EXPECT_EQ(Indices(l.bitmap), rc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpRle,
    testing::Values(
        RleCase{"Rle8RunsAndLines", 8, 4, 2, Rle().Run(4, 7).EndOfLine().Run(2, 1).Run(2, 2).EndOfBitmap(),
                {{1, 1, 2, 2}, {7, 7, 7, 7}}, false},
        RleCase{"Rle8TopDown", 8, 2, -2, Rle().Run(2, 7).EndOfLine().Run(2, 9).EndOfBitmap(), {{7, 7}, {9, 9}}, false},
        // An odd absolute run is followed by one pad byte.
        RleCase{"Rle8AbsoluteOddPadded", 8, 4, 1, Rle().Absolute8({5, 6, 7}).Run(1, 9).EndOfBitmap(),
                {{5, 6, 7, 9}}, false},
        // Skipped pixels keep the cleared bitmap (index 0).
        RleCase{"Rle8Delta", 8, 4, 3, Rle().Run(1, 3).Delta(2, 1).Run(1, 4).EndOfLine().Run(1, 5).EndOfBitmap(),
                {{5, 0, 0, 0}, {0, 0, 0, 4}, {3, 0, 0, 0}}, false},
        // A run past the width writes its pixels over the row's last one.
        RleCase{"Rle8PastTheWidth", 8, 8, 1, Rle().Run(4, 1).Absolute8({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).EndOfBitmap(),
                {{1, 1, 1, 1, 2, 3, 4, 11}}, false},
        RleCase{"Rle8EndOfBitmapFirst", 8, 3, 2, Rle().EndOfBitmap().Run(3, 9), {{0, 0, 0}, {0, 0, 0}}, false},
        // A delta below the last row ends the decoding; not a failure.
        RleCase{"Rle8DeltaPastLastRow", 8, 2, 2, Rle().Run(2, 3).Delta(0, 5).Run(2, 4), {{0, 0}, {3, 3}}, false},
        RleCase{"Rle8EndOfLineOnLastRow", 8, 2, 1, Rle().Run(2, 3).EndOfLine().Run(2, 4), {{3, 3}}, false},
        // The last row reached and the data ended without an end mark.
        RleCase{"Rle8NoEndMark", 8, 2, 2, Rle().Run(2, 3).EndOfLine().Run(2, 4), {{4, 4}, {3, 3}}, false},
        // Stopped before the last row: the picture is incomplete.
        RleCase{"Rle8EndsEarly", 8, 2, 3, Rle().Run(2, 3).EndOfLine(), {{0, 0}, {0, 0}, {3, 3}}, true},
        RleCase{"Rle8CutInsideAbsolute", 8, 6, 1, Rle().Add({0, 5, 1, 2}), {{0, 0, 0, 0, 0, 0}}, true},
        RleCase{"Rle8CutInsideDelta", 8, 2, 2, Rle().Run(1, 1).Add({0, 2, 1}), {{0, 0}, {1, 0}}, true},
        RleCase{"Rle4Runs", 4, 5, 1, Rle().Run(5, 0x12).EndOfBitmap(), {{1, 2, 1, 2, 1}}, false},
        // 3 nibbles take 2 bytes (even: no pad); 5 nibbles take 3 (+1 pad).
        RleCase{"Rle4Absolute", 4, 8, 1, Rle().Absolute4({1, 2, 3}).Absolute4({4, 5, 6, 7, 8}).EndOfBitmap(),
                {{1, 2, 3, 4, 5, 6, 7, 8}}, false},
        // RLE4 drops pixels past the width.
        RleCase{"Rle4PastTheWidth", 4, 3, 1, Rle().Run(6, 0x9A).EndOfBitmap(), {{9, 10, 9}}, false},
        RleCase{"Rle4DeltaAndLines", 4, 3, 2, Rle().Delta(1, 1).Run(1, 0x50).EndOfLine().EndOfBitmap(),
                {{0, 5, 0}, {0, 0, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpRleColours, WidenedLoadUsesThePalette) {
  BmpLoad l;
  l.Run(BuildBmp(RleSpec(4, 3, 1, Rle().Run(3, 0x2F).EndOfBitmap())));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), ox24RGB);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), (TRGB{33, 33, 33}));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), (TRGB{241, 241, 241}));
}

TEST(BmpRleColours, IndexBeyondThePaletteIsBlack) {
  BmpSpec s = RleSpec(8, 2, 1, Rle().Run(1, 1).Run(1, 200).EndOfBitmap());
  s.palette.resize(4);
  BmpLoad l;
  l.Run(BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.ColorMapCount(), 4);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), (TRGB{17, 17, 17}));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(1, 0), (TRGB{0, 0, 0}));
}

TEST(BmpRleProgress, EveryEndOfLineReportsAndAbortStops) {
  Rle data;
  for (int i = 0; i < 4; ++i) data.Run(1, uint8_t(i + 1)).EndOfLine();
  BmpLoad l;
  l.params.IsNativePixelFormat = true;
  l.Run(BuildBmp(RleSpec(8, 1, 4, data)));
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.progress, (std::vector<int>{25, 50, 75, 100}));

  BmpLoad stopped;
  stopped.params.IsNativePixelFormat = true;
  stopped.abortAt = 50;
  stopped.Run(BuildBmp(RleSpec(8, 1, 4, data)));
  EXPECT_TRUE(stopped.aborting);
  EXPECT_EQ(stopped.progress, (std::vector<int>{25, 50}));
  EXPECT_EQ(Indices(stopped.bitmap), (std::vector<std::vector<int>>{{0}, {0}, {2}, {1}}));
}

// The file size field bounds the RLE block; a field larger than the file
// (or zero) falls back to what the stream holds.
TEST(BmpRleSizes, BlockBoundedByFileSizeField) {
  const Rle data = Rle().Run(2, 3).EndOfLine().Run(2, 4).EndOfBitmap();
  for (uint32_t field : {0u, 0xFFFFFFF0u}) {
    BmpSpec s = RleSpec(8, 2, 2, data);
    s.fileSizeField = field;
    s.imageSizeField = 0;
    BmpLoad l;
    l.params.IsNativePixelFormat = true;
    l.Run(BuildBmp(s));
    EXPECT_FALSE(l.aborting) << field;
    EXPECT_EQ(Indices(l.bitmap), (std::vector<std::vector<int>>{{4, 4}, {3, 3}})) << field;
  }
  // A size field that ends the block after the first line cuts the rest.
  const Rle three = Rle().Run(2, 3).EndOfLine().Run(2, 4).EndOfLine().Run(2, 5).EndOfBitmap();
  BmpSpec s = RleSpec(8, 2, 3, three);
  s.fileSizeField = uint32_t(BuildBmp(s).size() - three.bytes.size() + 4);
  BmpLoad l;
  l.params.IsNativePixelFormat = true;
  l.Run(BuildBmp(s));
  EXPECT_TRUE(l.aborting);
  EXPECT_EQ(Indices(l.bitmap), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {3, 3}}));
}

}  // namespace
