// A very large bilevel page: 22930 x 31060 pixels (712 million) as Group 4,
// made by tiling a smaller page ten by ten. It must load within the
// default limits and despeck while the memory held stays close to its
// 1-bit raster (89 MB), with no wider copy of the page on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "image/image_limits.h"
#include "io/orvex_io.h"
#include "proc/orvex_proc.h"
#include "support/allocation_counter.h"
#include "support/fax_encoder.h"

namespace ox {
namespace {

constexpr int kTileWidth = 2293, kTileHeight = 3106, kTiles = 10;
constexpr int kPageWidth = kTileWidth * kTiles, kPageHeight = kTileHeight * kTiles;
constexpr int kTextBands = 77;  // bands of 40 rows; the tile's last rows stay white

struct Run {
  int from, to;  // black pixels [from, to)
};

// The black runs of one row of the small page: bars of "text" (groups of
// 960 pixels), per band one single-pixel speck and one 2 x 2 speck, and a
// 3 x 3 dot that is larger than the specks. The first and last rows are
// white, so that coded tiles join.
std::vector<Run> TileRow(int y) {
  std::vector<Run> runs;
  const int band = y / 40, inBand = y % 40;
  if (band >= kTextBands) return runs;
  if (inBand >= 8 && inBand < 32)
    for (int j = 0; j < 32; ++j) runs.push_back({50 + 70 * j, 50 + 70 * j + 40});
  if (inBand == 3 || inBand == 4) runs.push_back({1000 + (band * 7) % 1200, 1002 + (band * 7) % 1200});
  if (inBand == 36) runs.push_back({20 + (band * 131) % 2150, 21 + (band * 131) % 2150});
  if (inBand >= 37) runs.push_back({2250, 2253});
  return runs;
}
constexpr int64_t kSpecksPerTile = 2 * kTextBands;

// One row of the whole page in the ox1g layout (set bit white).
std::vector<uint8_t> PageRow(int y) {
  std::vector<uint8_t> row(size_t((kPageWidth + 7) / 8), 0xFF);
  for (const Run& r : TileRow(y % kTileHeight))
    for (int t = 0; t < kTiles; ++t)
      for (int x = t * kTileWidth + r.from; x < t * kTileWidth + r.to; ++x) row[size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
  return row;
}

// The page as a one-strip Group 4 TIFF: the tile band (all ten tiles side
// by side) is coded once and repeated down the page.
std::vector<uint8_t> BigG4Page() {
  oxtest::FaxRows band;
  for (int y = 0; y < kTileHeight; ++y) band.push_back(PageRow(y));
  const oxtest::FaxBitWriter bandBits = oxtest::EncodeFaxBits(band, kPageWidth, {});
  band.clear();
  oxtest::FaxBitWriter page;
  for (int t = 0; t < kTiles; ++t) page.Append(bandBits);
  page.PutString("000000000001 000000000001");  // end of facsimile block
  page.PadToByte();
  oxtest::TiffPage tiff;
  tiff.Tags = [](oxtest::TiffBuilder& b) { oxtest::PageTags(b, kPageWidth, kPageHeight, 1, 1, 0, 4, kPageHeight); };
  tiff.Blocks = {page.Bytes()};
  return oxtest::BuildTiffFile({tiff});
}

int64_t BlackPixels(TOXBitmap& b) {
  int64_t black = 0;
  const int64_t whole = b.Width() / 8;
  for (int32_t y = 0; y < b.Height(); ++y) {
    const uint8_t* row = b.ScanLine(y);
    for (int64_t i = 0; i < whole; ++i) black += 8 - __builtin_popcount(row[i]);
    for (int32_t x = int32_t(whole * 8); x < b.Width(); ++x) black += (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 1;
  }
  return black;
}

TEST(BigPage, A712MegapixelGroup4PageLoadsAndDespecksNearItsRaster) {
  OXInitializeLibrary();
  const std::vector<uint8_t> file = BigG4Page();
  const int64_t raster = SizeImageBytes(kPageWidth, kPageHeight, ox1g);
  ASSERT_EQ(raster, 89080080);

  TOrvexIO io;
  TOXMemoryStream stream(file);
  int64_t loadPeak = 0, loadLargest = 0;
  {
    oxtest::LargestAllocation watch;
    ASSERT_TRUE(io.LoadFromStreamBuiltin(stream, 1)) << io.LastError();
    loadPeak = watch.PeakMemory();
    loadLargest = watch.Bytes();
  }
  TOXBitmap& page = *io.OXBitmap();
  ASSERT_EQ(page.Width(), kPageWidth);
  ASSERT_EQ(page.Height(), kPageHeight);
  ASSERT_EQ(page.PixelFormat(), ox1g);
  // Bars 24 x 40, specks of 1 and 4 pixels, dots of 9, per band and tile.
  const int64_t perTile = int64_t(kTextBands) * (32 * 24 * 40 + 1 + 4 + 9);
  EXPECT_EQ(BlackPixels(page), perTile * kTiles * kTiles);
  EXPECT_LE(loadLargest, raster + raster / 16) << "no buffer wider than the 1-bit page";
  EXPECT_LE(loadPeak, raster + raster / 4) << "held " << loadPeak << " bytes for a raster of " << raster;

  TOrvexProc proc;
  proc.SetAttachedOXBitmap(&page);
  proc.SetAutoUndo(false);
  int64_t despeckPeak = 0;
  {
    oxtest::LargestAllocation watch;
    proc.Despeck(0, 5, true);
    despeckPeak = watch.PeakMemory();
  }
  EXPECT_EQ(proc.LastRemovedSpecks(), kSpecksPerTile * kTiles * kTiles);
  EXPECT_EQ(BlackPixels(page), int64_t(kTextBands) * (32 * 24 * 40 + 9) * kTiles * kTiles);
  // The page itself was held before; the despeck adds working rows only.
  EXPECT_LE(despeckPeak, raster / 4) << "despeck held " << despeckPeak << " bytes more";
  std::printf("[ big page ] raster %lld bytes; load: peak %lld, largest %lld; despeck: peak %lld above the page\n",
              (long long)raster, (long long)loadPeak, (long long)loadLargest, (long long)despeckPeak);
}

}  // namespace
}  // namespace ox
