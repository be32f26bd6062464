// Files written by giflib's encoder (a peer, linked into the tests only)
// decode to the pictures giflib was given: every table size, odd widths,
// interlaced rows, long runs and noise.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>

#include "formats/gif/gif_test_run.h"

namespace ox {
namespace {

// Output callback for EGifOpen. It appends each chunk to the vector passed as UserData and reports
// all n bytes as written.
int WriteToVector(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// bits sets the table size, 1 << bits entries. runLength is how many consecutive pixels share one
// random index.
struct Picture {
  int w, h, bits;
  bool interlaced;
  int runLength;
};

// Encodes indices with giflib; the table is index i -> (i, 255 - i, i * 3).
std::vector<uint8_t> Encode(const Picture& p, const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
  const int colors = 1 << p.bits;
  std::vector<GifColorType> table(static_cast<size_t>(colors));
  for (int i = 0; i < colors; ++i)
    table[size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 3) & 255)};
  ColorMapObject* map = GifMakeMapObject(colors, table.data());
  EGifPutScreenDesc(gif, p.w, p.h, p.bits, 0, map);
  EGifPutImageDesc(gif, 0, 0, p.w, p.h, p.interlaced, nullptr);
  // Interlaced images take their rows in pass order.
  std::vector<int> rows;
  // Passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from 1. For
  // h 10 that gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  if (p.interlaced) {
    for (int pass = 0; pass < 4; ++pass)
      for (int y = starts[pass]; y < p.h; y += steps[pass]) rows.push_back(y);
  } else {
    for (int y = 0; y < p.h; ++y) rows.push_back(y);
  }
  // EGifPutLine takes a mutable pointer, hence the const_cast.
  for (int y : rows) EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + size_t(y) * size_t(p.w)), p.w);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

class GifFromGiflib : public ::testing::TestWithParam<Picture> {};

TEST_P(GifFromGiflib, DecodesToThePictureGiven) {
  const Picture& p = GetParam();
  // The seed comes from the picture's shape, so each case gets different but repeatable indices.
  // For example, 9x5 at 1 bit seeds 9*31 + 5*7 + 1 = 315.
  std::mt19937 rng(unsigned(p.w * 31 + p.h * 7 + p.bits));
  std::vector<uint8_t> indices(size_t(p.w) * size_t(p.h));
  // At every multiple of runLength a fresh index is drawn; other positions repeat the one before,
  // which makes runs of that length.
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = (i % size_t(p.runLength) == 0) ? uint8_t(rng() % (1u << p.bits)) : indices[i - 1];
  auto run = oxtest::gif::ReadGIF(Encode(p, indices));
  ASSERT_FALSE(run->Aborting) << run->Error;
  ASSERT_EQ(run->Bitmap.Width(), p.w);
  ASSERT_EQ(run->Bitmap.Height(), p.h);
  EXPECT_EQ(run->Params.GIF_Interlaced, p.interlaced);
  int64_t wrong = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const uint8_t i = indices[size_t(y) * size_t(p.w) + size_t(x)];
      // Each index must come back as the colour Encode put in its table, (i, 255 - i, i*3 mod
      // 256). Mismatches are counted rather than reported pixel by pixel.
      if (run->Bitmap.Pixels(x, y) != oxtest::gif::Rgb(i, uint8_t(255 - i), uint8_t((i * 3) & 255))) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// The cases cover every table size from 2 to 256 entries, odd widths, interlaced and top-down
// rows, and runs from 1 to 300 pixels.
INSTANTIATE_TEST_SUITE_P(Pictures, GifFromGiflib,
                         ::testing::Values(Picture{1, 1, 1, false, 1}, Picture{9, 5, 1, false, 1},
                                           Picture{33, 17, 2, true, 1}, Picture{100, 60, 3, false, 4},
                                           Picture{257, 129, 4, true, 2}, Picture{640, 480, 5, false, 9},
                                           Picture{300, 301, 6, true, 1}, Picture{511, 200, 7, false, 30},
                                           Picture{1024, 768, 8, false, 1}, Picture{1000, 999, 8, true, 300}));

}  // namespace
}  // namespace ox
