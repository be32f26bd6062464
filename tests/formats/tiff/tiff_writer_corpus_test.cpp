// Real pages from the shared corpus (scans, grey, palette, RGB, RGBA, 16-bit,
// several pages), read by our reader, written with every compression that
// fits them and read back to the same pixels; libtiff opens every file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/params/tiff_params.h"
#include "support/corpus.h"
#include "support/libtiff_memory.h"
#include "tiff_writer_test_util.h"

namespace {

using namespace ox;

const char* const kCorpusPages[] = {
    "scans/feyn.tif",
    "tiff/g4-multi.tiff",
    "tiff/lept_feyn_fract_minisblack.tif",
    "tiff/contrast1_deflate_predictor.tif",
    "tiff/libtiff_palette_8b.tiff",
    "tiff/zier_palette_lzw.tif",
    "tiff/tetons_lzw_predictor.tif",
    "tiff/pil136.tiff",
    "tiff/lept_gray_alpha.tif",
    "tiff/16bit.cropped.tif",
    "tiff/tiff_16bit_RGB.tiff",
};

// Every compression choice the writer takes; fax choices are skipped for pages that are not 1-bit.
const int32_t kChoices[] = {ioTIFF_UNCOMPRESSED, ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX,
                            ioTIFF_LZW,          ioTIFF_PACKBITS, ioTIFF_DEFLATE, ioTIFF_ZIP,     ioTIFF_AUTO};

bool Fits(int32_t choice, TOXPixelFormat format) {
  // Assumes the four fax choices form one run from ioTIFF_CCITT1D to ioTIFF_G4FAX.
  const bool ccitt = choice >= ioTIFF_CCITT1D && choice <= ioTIFF_G4FAX;
  return !ccitt || format == ox1g;
}

TEST(TiffWriterCorpus, PagesRoundTripWithEveryCompression) {
  OX_REQUIRE_CORPUS();
  int files = 0;
  for (const char* path : kCorpusPages) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> original = oxtest::ReadFileBytes(oxtest::CorpusPath(path));
    // An empty read means the file is missing or empty, and the test stops.
    ASSERT_FALSE(original.empty()) << "missing from the corpus";
    // Held through unique_ptr so each bitmap keeps one address while the vector grows; pages keeps
    // raw pointers to these bitmaps.
    std::vector<std::unique_ptr<oxtest::TiffReadBack>> loaded;
    loaded.push_back(std::make_unique<oxtest::TiffReadBack>(original));
    ASSERT_FALSE(loaded[0]->aborting) << loaded[0]->error;
    // Page 0's ImageCount says how many more pages there are; each is loaded by a read of its own.
    for (int32_t i = 1; i < loaded[0]->params.ImageCount(); ++i) {
      loaded.push_back(std::make_unique<oxtest::TiffReadBack>(original, i));
      ASSERT_FALSE(loaded.back()->aborting) << loaded.back()->error;
    }
    std::vector<TOXBitmap*> pages;
    for (auto& l : loaded) {
      // The reader returns alpha separately. It is copied, one byte a pixel, into the bitmap's own
      // alpha channel so the writer sees it.
      if (l->alpha) {
        TOXBitmap* alpha = l->bitmap.AlphaChannel();
        for (int32_t y = 0; y < l->bitmap.Height(); ++y)
          std::memcpy(alpha->ScanLine(y), l->alpha->ScanLine(y), size_t(l->bitmap.Width()));
      }
      pages.push_back(&l->bitmap);
    }
    ++files;

    for (int32_t choice : kChoices) {
      // Only page 0's format decides whether a fax choice is tried for the whole file.
      if (!Fits(choice, pages[0]->PixelFormat())) continue;
      SCOPED_TRACE("compression " + std::to_string(choice));
      const auto file = oxtest::WriteTiff(pages, choice);
      for (size_t i = 0; i < pages.size(); ++i) {
        // Each page is read back by its index in the written file.
        oxtest::TiffReadBack back(file, int32_t(i));
        ASSERT_FALSE(back.aborting) << back.error;
        EXPECT_EQ(back.params.ImageCount(), int32_t(pages.size()));
        EXPECT_TRUE(oxtest::SamePixels(*pages[i], back.bitmap)) << "page " << i;
        // A wholly opaque alpha is not written; missing alpha reads as 255.
        for (int32_t y = 0; y < back.bitmap.Height(); ++y)
          ASSERT_EQ(oxtest::AlphaRow(back.bitmap, back.alpha.get(), y),
                    oxtest::AlphaRow(*pages[i], pages[i]->AlphaChannelOpt(), y))
              << "alpha row " << y;
      }
      oxtest::LibTiffErrors errors;
      oxtest::LibTiffMemory tiff(&file);
      ASSERT_TRUE(tiff.Tiff()) << errors.Text();
      EXPECT_EQ(TIFFNumberOfDirectories(tiff.Tiff()), pages.size());
      // libtiff decodes every row of every page without a complaint (the
      // fixture tests compare its samples value by value).
      for (size_t i = 0; i < pages.size(); ++i) {
        // libtiff numbers directories from 0, like the page index.
        ASSERT_TRUE(TIFFSetDirectory(tiff.Tiff(), uint16_t(i)));
        // Sized for each directory, since the pages differ in width and format.
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(tiff.Tiff())));
        for (int32_t y = 0; y < pages[i]->Height(); ++y)
          ASSERT_EQ(TIFFReadScanline(tiff.Tiff(), row.data(), uint32_t(y), 0), 1) << "page " << i << " row " << y;
      }
      // Any libtiff message during this compression's pass fails it.
      EXPECT_EQ(errors.Text(), "");
    }
  }
  // Every corpus entry was loaded and counted.
  EXPECT_EQ(files, int(std::size(kCorpusPages)));
}

}  // namespace
