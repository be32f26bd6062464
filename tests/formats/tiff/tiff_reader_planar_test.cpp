// Pages with separate planes (PlanarConfiguration 2), in strips and in
// tiles: they decode to the same picture as the interleaved page.
#include <gtest/gtest.h>

#include "formats/tiff/fill_order.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "support/tiff_codec_encoders.h"

namespace {

using namespace oxtest;

constexpr int kWidth = 5, kHeight = 3, kTileW = 4, kTileH = 2;

// Sample of plane c at (x, y); 0 outside the page (the padding of edge tiles).
uint8_t Sample(int c, int x, int y) {
  if (x >= kWidth || y >= kHeight) return 0;
  return uint8_t(c == 0 ? 10 * x + y : c == 1 ? 100 + x : 200 + 7 * y);
}

ox::TRGB Expected(int x, int y) { return ox::TRGB{Sample(2, x, y), Sample(1, x, y), Sample(0, x, y)}; }

void ExpectPicture(ox::TOXBitmap& bmp, int x0 = 0, int y0 = 0) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      EXPECT_EQ(bmp.Pixels_ox24RGB(x, y), Expected(x0 + x, y0 + y)) << "pixel " << x << ", " << y;
}

enum class Coding { None, LZW, Deflate };

std::vector<uint8_t> Encode(const std::vector<uint8_t>& raw, Coding coding) {
  switch (coding) {
    case Coding::LZW: return EncodeTiffLZW(raw);
    case Coding::Deflate: return Deflate(raw);
    default: return raw;
  }
}

uint16_t CompressionOf(Coding coding) { return coding == Coding::LZW ? 5 : coding == Coding::Deflate ? 8 : 1; }

// The tiles of the page, left to right and top to bottom; with Planar, all
// tiles of plane 0, then of plane 1, then of plane 2.
std::vector<std::vector<uint8_t>> Tiles(bool planar, Coding coding) {
  std::vector<std::vector<uint8_t>> tiles;
  auto tile = [&](int tx, int ty, int plane) {
    std::vector<uint8_t> raw;
    for (int r = 0; r < kTileH; ++r)
      for (int c = 0; c < kTileW; ++c)
        for (int p = 0; p < 3; ++p)
          if (!planar || p == plane) raw.push_back(Sample(p, tx * kTileW + c, ty * kTileH + r));
    tiles.push_back(Encode(raw, coding));
  };
  for (int plane = 0; plane < (planar ? 3 : 1); ++plane)
    for (int ty = 0; ty * kTileH < kHeight; ++ty)
      for (int tx = 0; tx * kTileW < kWidth; ++tx) tile(tx, ty, plane);
  return tiles;
}

TiffPage TiledPage(bool planar, Coding coding) {
  return TiffPage{[=](TiffBuilder& b) {
                    PageTags(b, kWidth, kHeight, 8, 3, 2, CompressionOf(coding));
                    b.Add(284, 3, {planar ? 2u : 1u});
                    b.Add(322, 4, {uint64_t(kTileW)}).Add(323, 4, {uint64_t(kTileH)});
                  },
                  Tiles(planar, coding), true};
}

void PrintTo(Coding c, std::ostream* os) { *os << (c == Coding::None ? "None" : c == Coding::LZW ? "LZW" : "Deflate"); }

class TiffPlanarTiles : public ::testing::TestWithParam<Coding> {};

TEST_P(TiffPlanarTiles, ReadLikeInterleavedTiles) {
  for (bool planar : {false, true}) {
    SCOPED_TRACE(planar ? "separate planes" : "interleaved");
    TiffLoad l;
    l.Run(BuildTiffFile({TiledPage(planar, GetParam())}));
    ASSERT_FALSE(l.aborting);
    ASSERT_EQ(l.bitmap.Width(), kWidth);
    ASSERT_EQ(l.bitmap.Height(), kHeight);
    ExpectPicture(l.bitmap);
  }
}

TEST_P(TiffPlanarTiles, ASingleTileOfSeparatePlanes) {
  TiffLoad l;
  l.params.TIFF_GetTile = 3;  // the bottom right tile
  l.Run(BuildTiffFile({TiledPage(true, GetParam())}));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), kTileW);
  ASSERT_EQ(l.bitmap.Height(), kTileH);
  ExpectPicture(l.bitmap, kTileW, kTileH);
}

INSTANTIATE_TEST_SUITE_P(TiffReader, TiffPlanarTiles, ::testing::Values(Coding::None, Coding::LZW, Coding::Deflate),
                         [](const auto& info) {
                           return std::string(info.param == Coding::None ? "None"
                                              : info.param == Coding::LZW ? "LZW"
                                                                          : "Deflate");
                         });

// A tile list too short for the page's planes is refused: which tile
// belongs to which plane cannot be told.
TEST(TiffPlanarTilesDamage, MissingPlaneTilesFail) {
  TiffPage page = TiledPage(true, Coding::None);
  page.Blocks.resize(page.Blocks.size() - 5);  // plane 2 loses most tiles
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  EXPECT_TRUE(l.aborting);
}

// Fill order 2 reverses the bits of every byte of the stored data; rows of
// separate planes are undone exactly once, as interleaved ones are.
TEST(TiffPlanarStrips, FillOrder2ReadsLikeInterleaved) {
  for (uint16_t compression : {uint16_t(1), uint16_t(5)}) {
    for (bool planar : {false, true}) {
      SCOPED_TRACE(testing::Message() << "compression " << compression << (planar ? ", planes" : ", interleaved"));
      std::vector<std::vector<uint8_t>> strips;
      for (int plane = 0; plane < (planar ? 3 : 1); ++plane) {
        std::vector<uint8_t> raw;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x)
            for (int p = 0; p < 3; ++p)
              if (!planar || p == plane) raw.push_back(Sample(p, x, y));
        std::vector<uint8_t> data = compression == 5 ? EncodeTiffLZW(raw) : raw;
        ox::TIFFReverseBits(data.data(), int64_t(data.size()));
        strips.push_back(data);
      }
      TiffPage page{[=](TiffBuilder& b) {
                      PageTags(b, kWidth, kHeight, 8, 3, 2, compression);
                      b.Add(284, 3, {planar ? 2u : 1u});
                      b.Add(266, 3, {2});
                    },
                    strips};
      TiffLoad l;
      l.Run(BuildTiffFile({page}));
      ASSERT_FALSE(l.aborting);
      ExpectPicture(l.bitmap);
    }
  }
}

}  // namespace
