// The shared corpus: every TIFF (and every scanned page) loads under the
// sanitizers and, where our documented behaviour agrees with the reference
// decoder, matches its reference PNG page by page; every damaged TIFF fails
// cleanly or loads.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "image/settings.h"
#include "io/format_detection.h"
#include "support/settings_guard.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

namespace {

using namespace oxtest;

using ManifestRow = oxtest::ManifestEntry;

std::vector<ManifestRow> TiffRows() { return oxtest::CorpusManifest({"tiff"}); }

// JPEG-compressed pages go through the JPEG reader (installed at library
// start-up); lossy, so they are held to the mean difference the corpus
// allows for JPEG decodes rather than to exact values.
const std::set<std::string> kJpegPages = {
    "tiff/hopper_jpg.tif",
    "tiff/lept_jpeg_grey.tif",
    "tiff/libtiff_ojpeg_subsamp22.tiff",
    "tiff/marge_jpeg_ycbcr.tif",
    "tiff/tiff_strip_cmyk_jpeg.tif",
    "tiff/tiff_strip_ycbcr_jpeg_2x2_sampling.tif",
    "tiff/tiff_tiled_ycbcr_jpeg_2x2_sampling.tif",
};

// Largest difference allowed per channel where conventions differ (README):
// 16-bit samples (high byte here, rounding there) and un-premultiplying.
int Tolerance(const std::string& path) {
  static const std::map<std::string, int> t = {
      {"tiff/16bit.cropped.tif", 1},
      {"tiff/tiff_16bit_RGB.tiff", 1},
      {"tiff/pil136.tiff", 2},
  };
  auto it = t.find(path);
  return it == t.end() ? 0 : it->second;
}

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

TEST(TiffCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  ox::OXInitializeLibrary();
  ColorSettingsGuard settings;
  ox::OXGlobalSettings().SetUseCMYKProfile(false);
  int compared = 0;
  for (const ManifestRow& row : TiffRows()) {
    if (row.path.rfind("tiff/", 0) != 0 && row.path.rfind("scans/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    const std::vector<uint8_t> file = ReadFileBytes(CorpusPath(row.path));
    ASSERT_FALSE(file.empty());
    for (int32_t index = 0; index < std::max(row.pages, 1); ++index) {
      const std::string ref = CorpusPath("ref/" + row.path + (index ? ".p" + std::to_string(index) : "") + ".png");
      if (!FileExists(ref)) continue;
      SCOPED_TRACE("page " + std::to_string(index));
      TiffLoad l;
      l.params.SetImageIndex(index);
      l.Run(file);
      EXPECT_EQ(l.numi, row.pages);
      ASSERT_FALSE(l.aborting);
      if (index == 0) {
        EXPECT_EQ(l.params.Width, row.width);
        EXPECT_EQ(l.params.Height, row.height);
      }
      RgbaImage expected;
      std::string error;
      ASSERT_TRUE(LoadPngRgba(ref, expected, &error)) << error;
      ox::TOXBitmap& bmp = l.bitmap;
      if (l.mask) {
        // The pipeline's alpha channel, as the input component builds it.
        bmp.AlphaChannel();
        for (int32_t y = 0; y < bmp.Height(); ++y)
          for (int32_t x = 0; x < bmp.Width(); ++x) bmp.SetAlpha(x, y, uint8_t(l.mask->GetPixel(x, y)));
      }
      const RgbaImage ours = BitmapToRgba(bmp);
      const CompareResult cmp = CompareRgba(ours, expected);
      ASSERT_TRUE(cmp.sameSize);
      if (kJpegPages.count(row.path))
        EXPECT_LE(cmp.meanAbsDiff, 2.0) << cmp.Describe();
      else
        EXPECT_LE(cmp.maxAbsDiff, Tolerance(row.path)) << cmp.Describe();
      ++compared;
    }
  }
  EXPECT_GT(compared, 40);
}

TEST(TiffCorpus, ParametersOnlyAgreeWithTheFullLoad) {
  OX_REQUIRE_CORPUS();
  for (const ManifestRow& row : TiffRows()) {
    if (row.path.rfind("bad/", 0) == 0) continue;
    SCOPED_TRACE(row.path);
    TiffLoad l;
    l.Run(ReadFileBytes(CorpusPath(row.path)), true);
    EXPECT_FALSE(l.aborting);
    EXPECT_EQ(l.params.Width, row.width);
    EXPECT_EQ(l.params.Height, row.height);
    EXPECT_EQ(l.params.ImageCount(), row.pages);
    EXPECT_TRUE(l.bitmap.IsEmpty());
    // The page count of format detection walks the same chain.
    EXPECT_EQ(ox::FileImageCount(CorpusPath(row.path)), row.pages);
  }
}

// Damaged files: no crash, no sanitizer report, no endless loop; those we
// can say something about get their expected outcome.
TEST(TiffCorpus, DamagedFilesFailCleanlyOrLoad) {
  OX_REQUIRE_CORPUS();
  static const std::map<std::string, bool> expectAborting = {
      {"bad/empty.tif", true},
      {"bad/seek_too_large.tif", true},
      {"bad/libtiff_segfault.tif", true},                        // 65535 samples per pixel
      {"bad/oom-225817ca0f8c663be7ab4b9e717b02c661e66834.tif", true},  // 303169682 samples
      {"bad/hopper_webp.tif", true},                             // no WebP decoder
      {"bad/feyn_g3_2d_truncated.tif", false},                   // a damaged fax page still loads
      {"bad/scots_g4_garbled.tif", false},
      {"bad/libtiff_ifd_loop_to_self.tif", false},
  };
  int checked = 0;
  for (const ManifestRow& row : TiffRows()) {
    if (row.path.rfind("bad/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    const std::vector<uint8_t> file = ReadFileBytes(CorpusPath(row.path));
    for (bool preview : {false, true}) {
      for (int32_t index : {0, 1}) {
        TiffLoad l;
        l.params.SetImageIndex(index);
        l.Run(file, preview);
        if (preview || index != 0) continue;
        auto it = expectAborting.find(row.path);
        if (it != expectAborting.end()) {
          EXPECT_EQ(l.aborting, it->second);
        }
        if (!l.aborting) {
          EXPECT_EQ(l.bitmap.Width(), l.params.Width);
          EXPECT_EQ(l.bitmap.Height(), l.params.Height);
        }
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

}  // namespace
