// Writing one bitmap into another through a selection mask.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "image/mask.h"
#include "support/temp_dir_guard.h"

namespace {

using ox::TOXBitmap;
using ox::TOXMask;
using ox::TOXPixelFormat;

// Integer division gives 0 for the one-bit format, so each caller handles ox1g on its own path
// before using this.
int BytesPerPixel(TOXPixelFormat f) { return ox::kPixelFormatBits[f] / 8; }

// The pixel at (x, y) as bytes; for ox1g the bit as one byte (0 or 1).
std::vector<uint8_t> PixelBytes(TOXBitmap& b, int32_t x, int32_t y) {
  const TOXPixelFormat f = b.PixelFormat();
  // Bilevel pixels are read through the bit accessor, because a byte offset cannot address a
  // single bit.
  if (f == ox::ox1g) return {uint8_t(b.Pixels_ox1g(x, y) ? 1 : 0)};
  // Pixels of the byte formats lie back to back within a scan line, each BytesPerPixel bytes wide.
  const uint8_t* p = b.ScanLine(y) + x * BytesPerPixel(f);
  return std::vector<uint8_t>(p, p + BytesPerPixel(f));
}

// Every pixel of the image, for comparing whole images at once.
std::vector<std::vector<uint8_t>> AllPixels(TOXBitmap& b) {
  std::vector<std::vector<uint8_t>> all;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) all.push_back(PixelBytes(b, x, y));
  return all;
}

// A bitmap whose pixel bytes differ per pixel, channel and seed, so that a
// pixel taken from the wrong place or the wrong image shows.
std::unique_ptr<TOXBitmap> Patterned(int32_t w, int32_t h, TOXPixelFormat f, int seed) {
  auto b = std::make_unique<TOXBitmap>(w, h, f);
  EXPECT_EQ(b->Width(), w);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (f == ox::ox1g) {
        // A checkerboard whose phase comes from the seed: seeds 1 and 2 give opposite bits, so
        // every bit that gets copied changes.
        b->SetPixels_ox1g(x, y, ((x + y + seed) & 1) != 0);
        continue;
      }
      uint8_t* p = b->ScanLine(y) + x * BytesPerPixel(f);
      // The cast wraps the sum modulo 256; the seed * 31 term keeps bitmaps made with different
      // seeds apart at each pixel.
      for (int c = 0; c < BytesPerPixel(f); ++c) p[c] = uint8_t(seed * 31 + x * 7 + y * 13 + c * 3);
    }
  }
  return b;
}

// A mask given as rows of '#' (selected) and '.'; weight 255 or 1 bit.
void DrawMask(TOXMask& m, const std::vector<std::string>& rows, int32_t bits) {
  // The width is taken from the first row, so every row must be as long as rows[0] and rows must
  // not be empty. Weight 255 also selects in a 1-bit mask.
  ASSERT_TRUE(m.AllocateBits(int32_t(rows[0].size()), int32_t(rows.size()), bits));
  for (int32_t y = 0; y < int32_t(rows.size()); ++y)
    for (int32_t x = 0; x < int32_t(rows[y].size()); ++x)
      if (rows[y][x] == '#') m.SetPixel(x, y, 255);
}

const std::vector<std::string> kScatter = {
    "#..#..",
    ".#..#.",
    "..#..#",
    "#.....",
    "....##",
};

TEST(MaskCopyTest, OneBitMaskCopiesSelectedPixelsOfEveryFormat) {
  const TOXPixelFormat formats[] = {ox::ox1g,    ox::ox8p,   ox::ox8g,    ox::ox16g,    ox::ox24RGB,
                                    ox::ox32f,   ox::oxCMYK, ox::ox48RGB, ox::oxCIELab, ox::ox32RGB};
  TOXMask mask;
  DrawMask(mask, kScatter, 1);
  for (TOXPixelFormat f : formats) {
    auto src = Patterned(6, 5, f, 1);
    auto dst = Patterned(6, 5, f, 2);
    // Built with the same seed as dst, so it holds dst's pixels as they were before the copy.
    auto original = Patterned(6, 5, f, 2);
    // The three false flags mean neither bitmap is a cut-out of the selection box and alpha is not
    // used.
    mask.CopyOXBitmap(*dst, *src, false, false, false);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(PixelBytes(*dst, x, y), kScatter[y][x] == '#' ? PixelBytes(*src, x, y) : PixelBytes(*original, x, y))
            << "format " << int(f) << " at " << x << "," << y;
  }
}

TEST(MaskCopyTest, EightBitMaskBlendsWithFlooredWeights) {
  struct Case {
    uint8_t d, s, m, expected;
  };
  // d + floor((s - d) * m / 256); the floor matters for negative differences.
  const Case cases[] = {
      {0, 255, 128, 127}, {255, 0, 255, 0},  {100, 200, 0, 100}, {100, 200, 255, 199},
      {200, 100, 1, 199}, {200, 100, 128, 150}, {7, 7, 200, 7},  {0, 255, 255, 254},
  };
  // Case {200, 100, 1}: (100 - 200) * 1 / 256 is about -0.39, whose floor is -1, giving 199.
  // Rounding toward zero would leave 200. Palette indices of ox8p are blended byte by byte in the
  // same way.
  for (TOXPixelFormat f : {ox::ox24RGB, ox::ox8g, ox::ox8p}) {
    for (const Case& c : cases) {
      // One-pixel bitmaps: each byte of the single pixel is set to the same value, so every
      // channel must come out the same.
      TOXBitmap dst(1, 1, f), src(1, 1, f);
      for (int i = 0; i < BytesPerPixel(f); ++i) {
        dst.ScanLine(0)[i] = c.d;
        src.ScanLine(0)[i] = c.s;
      }
      TOXMask mask;
      ASSERT_TRUE(mask.AllocateBits(1, 1, 8));
      mask.SetPixel(0, 0, c.m);
      mask.CopyOXBitmap(dst, src, false, false, false);
      for (int i = 0; i < BytesPerPixel(f); ++i)
        EXPECT_EQ(dst.ScanLine(0)[i], c.expected)
            << "format " << int(f) << " d=" << int(c.d) << " s=" << int(c.s) << " m=" << int(c.m);
    }
  }
}

// For bilevel pixels an 8-bit weight cannot blend, so weight 1 copies the bit just as weight 255
// does, and weight 0 at x = 1 keeps dst's 0.
TEST(MaskCopyTest, EightBitMaskCopiesBilevelPixelsWithAnyWeight) {
  TOXBitmap dst(3, 1, ox::ox1g), src(3, 1, ox::ox1g);
  dst.Fill(0);
  src.Fill(1);
  TOXMask mask;
  ASSERT_TRUE(mask.AllocateBits(3, 1, 8));
  mask.SetPixel(0, 0, 1);
  mask.SetPixel(2, 0, 255);
  mask.CopyOXBitmap(dst, src, false, false, false);
  EXPECT_TRUE(dst.Pixels_ox1g(0, 0));
  EXPECT_FALSE(dst.Pixels_ox1g(1, 0));
  EXPECT_TRUE(dst.Pixels_ox1g(2, 0));
}

TEST(MaskCopyTest, EightBitMaskLeavesOtherFormatsAlone) {
  TOXMask mask;
  DrawMask(mask, kScatter, 8);
  // Each of these formats is one that the 8-bit mask path leaves unchanged, so dst must match its
  // earlier snapshot exactly.
  for (TOXPixelFormat f : {ox::ox16g, ox::ox32f, ox::oxCMYK, ox::ox48RGB, ox::oxCIELab, ox::ox32RGB}) {
    auto src = Patterned(6, 5, f, 1);
    auto dst = Patterned(6, 5, f, 2);
    const auto before = AllPixels(*dst);
    mask.CopyOXBitmap(*dst, *src, false, false, false);
    EXPECT_EQ(AllPixels(*dst), before) << "format " << int(f);
  }
}

TEST(MaskCopyTest, DifferingFormatsCopyNothing) {
  struct Case {
    TOXPixelFormat dst, src;
  };
  // ox8g and ox8p have the same depth, yet the copy still refuses them, so the formats must match
  // and not only the pixel sizes.
  const Case cases[] = {{ox::ox24RGB, ox::ox8g}, {ox::ox8g, ox::ox8p}, {ox::ox24RGB, ox::ox1g}, {ox::ox32RGB, ox::ox24RGB}};
  for (int32_t bits : {1, 8}) {
    TOXMask mask;
    DrawMask(mask, kScatter, bits);
    for (const Case& c : cases) {
      auto src = Patterned(6, 5, c.src, 1);
      auto dst = Patterned(6, 5, c.dst, 2);
      const auto before = AllPixels(*dst);
      mask.CopyOXBitmap(*dst, *src, false, false, false);
      EXPECT_EQ(AllPixels(*dst), before) << int(c.dst) << " <- " << int(c.src) << ", " << bits << " bits";
    }
  }
}

TEST(MaskCopyTest, EmptyMaskCopiesNothing) {
  auto src = Patterned(4, 4, ox::ox8g, 1);
  auto dst = Patterned(4, 4, ox::ox8g, 2);
  const auto before = AllPixels(*dst);
  TOXMask mask;
  ASSERT_TRUE(mask.AllocateBits(4, 4, 1));
  mask.CopyOXBitmap(*dst, *src, false, false, false);
  TOXMask never;
  // A mask that was never allocated must also be a no-op, not an access to missing bits.
  never.CopyOXBitmap(*dst, *src, false, false, false);
  EXPECT_EQ(AllPixels(*dst), before);
}

// The selection below has its bounding box at (3, 2) - (6, 5), with a hole.
const std::vector<std::string> kRing = {
    "..........",
    "..........",
    "...####...",
    "...#..#...",
    "...#..#...",
    "...####...",
    "..........",
    "..........",
};

TEST(MaskCopyTest, SourceCutOutIsReadRelativeToTheBox) {
  TOXMask mask;
  DrawMask(mask, kRing, 1);
  auto cut = Patterned(4, 4, ox::ox8g, 1);
  auto dst = Patterned(10, 8, ox::ox8g, 2);
  auto original = Patterned(10, 8, ox::ox8g, 2);
  // The fourth argument marks the source as a cut-out: its pixel (0, 0) lines up with the box's
  // top-left (3, 2), so dst (x, y) reads cut (x - 3, y - 2). The ring's hole is left as it was.
  mask.CopyOXBitmap(*dst, *cut, false, true, false);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 10; ++x)
      EXPECT_EQ(dst->Pixels_ox8(x, y), kRing[y][x] == '#' ? cut->Pixels_ox8(x - 3, y - 2) : original->Pixels_ox8(x, y))
          << x << "," << y;
}

TEST(MaskCopyTest, DestinationCutOutIsWrittenRelativeToTheBox) {
  TOXMask mask;
  DrawMask(mask, kRing, 1);
  auto src = Patterned(10, 8, ox::ox8g, 1);
  auto cut = Patterned(4, 4, ox::ox8g, 2);
  auto original = Patterned(4, 4, ox::ox8g, 2);
  // With the third argument the destination is the cut-out, so src (x + 3, y + 2) is written to
  // cut (x, y), and only where the ring is selected.
  mask.CopyOXBitmap(*cut, *src, true, false, false);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(cut->Pixels_ox8(x, y),
                kRing[y + 2][x + 3] == '#' ? src->Pixels_ox8(x + 3, y + 2) : original->Pixels_ox8(x, y))
          << x << "," << y;
}

TEST(MaskCopyTest, CutOutToCutOutCopiesTheWholeBox) {
  TOXMask mask;
  DrawMask(mask, kRing, 1);
  auto src = Patterned(4, 4, ox::ox8g, 1);
  auto dst = Patterned(4, 4, ox::ox8g, 2);
  auto original = Patterned(4, 4, ox::ox8g, 2);
  // When both are cut-outs they share box-relative coordinates, so pixels copy at the same (x, y)
  // with no shift.
  mask.CopyOXBitmap(*dst, *src, true, true, false);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(dst->Pixels_ox8(x, y), kRing[y + 2][x + 3] == '#' ? src->Pixels_ox8(x, y) : original->Pixels_ox8(x, y))
          << x << "," << y;
}

TEST(MaskCopyTest, MaskLargerThanTheBitmapsIsClipped) {
  // Under the sanitizers any access past either bitmap fails the test.
  TOXMask mask;
  // The 20 x 20 full mask reaches well past the 5 x 4 bitmaps, so the copy must stop at the
  // bitmaps' edges.
  ASSERT_TRUE(mask.AllocateBits(20, 20, 1));
  mask.Fill(1);
  for (TOXPixelFormat f : {ox::ox1g, ox::ox8g, ox::ox24RGB}) {
    auto src = Patterned(5, 4, f, 1);
    auto dst = Patterned(5, 4, f, 2);
    mask.CopyOXBitmap(*dst, *src, false, false, false);
    EXPECT_EQ(AllPixels(*dst), AllPixels(*src)) << int(f);
  }
  // A source of a different size than the destination: only the common part.
  auto small = Patterned(3, 2, ox::ox8g, 1);
  auto big = Patterned(6, 5, ox::ox8g, 2);
  auto original = Patterned(6, 5, ox::ox8g, 2);
  mask.CopyOXBitmap(*big, *small, false, false, false);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(big->Pixels_ox8(x, y), (x < 3 && y < 2) ? small->Pixels_ox8(x, y) : original->Pixels_ox8(x, y));
  // These two calls have no expectations; they pass only if they stay within the smaller bitmap,
  // which holds the cut-out case too.
  mask.CopyOXBitmap(*small, *big, false, false, false);
  mask.CopyOXBitmap(*small, *big, true, true, false);
}

TEST(MaskCopyTest, CutOutSmallerThanTheBoxIsClipped) {
  TOXMask mask;
  ASSERT_TRUE(mask.AllocateBits(12, 12, 1));
  // The rectangle is inclusive, so the box is (2, 2)-(9, 9), but the 3 x 2 cut-out covers only x
  // 2..4 and y 2..3 of it.
  mask.SetRectangle(2, 2, 9, 9, 1);
  auto cut = Patterned(3, 2, ox::ox24RGB, 1);
  auto dst = Patterned(12, 12, ox::ox24RGB, 2);
  auto original = Patterned(12, 12, ox::ox24RGB, 2);
  mask.CopyOXBitmap(*dst, *cut, false, true, false);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool fromCut = x >= 2 && x < 5 && y >= 2 && y < 4;
      EXPECT_EQ(PixelBytes(*dst, x, y), fromCut ? PixelBytes(*cut, x - 2, y - 2) : PixelBytes(*original, x, y))
          << x << "," << y;
    }
  // And a destination cut-out smaller than the box.
  auto src = Patterned(12, 12, ox::ox24RGB, 3);
  auto smallDst = Patterned(2, 3, ox::ox24RGB, 4);
  mask.CopyOXBitmap(*smallDst, *src, true, false, false);
  // smallDst (1, 2) is box-relative, so it maps to src (1 + 2, 2 + 2) = (3, 4).
  EXPECT_EQ(PixelBytes(*smallDst, 1, 2), PixelBytes(*src, 3, 4));
}

TEST(MaskCopyTest, SelectionOutsideTheBitmapsChangesNothing) {
  TOXMask mask;
  ASSERT_TRUE(mask.AllocateBits(30, 30, 1));
  // The selection lies wholly beyond the 5 x 5 bitmaps, so clipping must leave nothing to copy.
  mask.SetRectangle(20, 20, 25, 25, 1);
  auto src = Patterned(5, 5, ox::ox8g, 1);
  auto dst = Patterned(5, 5, ox::ox8g, 2);
  const auto before = AllPixels(*dst);
  mask.CopyOXBitmap(*dst, *src, false, false, false);
  EXPECT_EQ(AllPixels(*dst), before);
}

TEST(MaskCopyTest, CopyingABitmapIntoItselfReadsTheOriginal) {
  TOXBitmap b(6, 1, ox::ox8g);
  for (int32_t x = 0; x < 6; ++x) b.SetPixels_ox8(x, 0, uint8_t(x * 10));
  TOXMask mask;
  ASSERT_TRUE(mask.AllocateBits(6, 1, 1));
  mask.SetRectangle(2, 0, 5, 0, 1);
  // Source read at x - 2: an in-place pass would read its own output.
  mask.CopyOXBitmap(b, b, false, true, false);
  // x = 2..5 read the original x = 0..3, giving 0, 10, 20, 30. Reading in place, x = 4 would pick
  // up the 0 just written at x = 2.
  const uint8_t expected[] = {0, 10, 0, 10, 20, 30};
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(b.Pixels_ox8(x, 0), expected[x]) << x;
}

TEST(MaskCopyTest, SourceAlphaIsCombinedIntoANewDestinationAlpha) {
  TOXMask mask;
  DrawMask(mask, kScatter, 1);
  auto src = Patterned(6, 5, ox::ox24RGB, 1);
  auto dst = Patterned(6, 5, ox::ox24RGB, 2);
  // Only src gets alpha here; dst has none before the copy.
  src->AlphaChannel()->Fill(10);
  mask.CopyOXBitmap(*dst, *src, false, false, false);
  EXPECT_FALSE(dst->HasAlphaChannel()) << "without UseAlphaChannel the alpha is left alone";

  mask.CopyOXBitmap(*dst, *src, false, false, true);
  ASSERT_TRUE(dst->HasAlphaChannel());
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(dst->Alpha(x, y), kScatter[y][x] == '#' ? 10 : 255) << x << "," << y;
  // Because some pixels are 10, the new channel must not report itself as entirely 255.
  EXPECT_FALSE(dst->AlphaChannel()->Full());
}

TEST(MaskCopyTest, MissingSourceAlphaCountsAsOpaqueAndIsNotCreated) {
  TOXMask mask;
  ASSERT_TRUE(mask.AllocateBits(2, 1, 8));
  mask.SetPixel(0, 0, 128);
  auto src = Patterned(2, 1, ox::ox8g, 1);
  auto dst = Patterned(2, 1, ox::ox8g, 2);
  dst->AlphaChannel()->Fill(0);
  mask.CopyOXBitmap(*dst, *src, false, false, true);
  EXPECT_FALSE(src->HasAlphaChannel());
  EXPECT_EQ(dst->Alpha(0, 0), 127);  // 0 + floor(255 * 128 / 256)
  // Weight 0 at x = 1 leaves dst's alpha of 0.
  EXPECT_EQ(dst->Alpha(1, 0), 0);
}

TEST(MaskCopyTest, WorksOnFileStoredBitmapsAndRestoresAccess) {
  oxtest::TempDirGuard guard;
  const ox::TOXDataAccess writeOnly{ox::oxdWrite};
  TOXMask mask;
  DrawMask(mask, kScatter, 8);
  std::unique_ptr<TOXBitmap> src, dst, original;
  for (auto* b : {&src, &dst, &original}) {
    *b = std::make_unique<TOXBitmap>();
    (*b)->SetMinFileSize(0);
  }
  for (auto [b, seed] : {std::pair{src.get(), 1}, std::pair{dst.get(), 2}, std::pair{original.get(), 2}}) {
    ASSERT_TRUE(b->Allocate(6, 5, ox::ox24RGB));
    ASSERT_EQ(b->Location(), ox::oxFile);
    auto pattern = Patterned(6, 5, ox::ox24RGB, seed);
    b->Assign(*pattern);
    ASSERT_EQ(AllPixels(*b), AllPixels(*pattern));
  }
  // dst is left write-only, so the copy has to arrange its own access to dst and then put back the
  // access it found.
  dst->SetAccess(writeOnly);
  mask.CopyOXBitmap(*dst, *src, false, false, false);
  EXPECT_EQ(dst->Access(), writeOnly);
  // src ends with read and write access.
  EXPECT_EQ(src->Access(), (ox::TOXDataAccess{ox::oxdRead, ox::oxdWrite}));
  dst->SetAccess(ox::TOXDataAccess{ox::oxdRead, ox::oxdWrite});
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(PixelBytes(*dst, x, y), kScatter[y][x] == '#' ? PixelBytes(*src, x, y) : PixelBytes(*original, x, y))
          << x << "," << y;
}

}  // namespace
