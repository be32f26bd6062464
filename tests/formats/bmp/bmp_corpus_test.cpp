// The shared corpus: every BMP loads under the sanitizers and, where our
// documented behaviour agrees with the reference decoder, matches its
// reference PNG; every damaged BMP fails cleanly or loads.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/bmp/bmp_test_util.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

using namespace ox;

namespace {

using ManifestRow = oxtest::ManifestEntry;

std::vector<ManifestRow> BmpRows() { return oxtest::CorpusManifest({"bmp"}); }

// Where our documented behaviour and the reference's conventions part.
enum Rule {
  kExact,
  // 5- and 6-bit channels: the reference scales to 0..255, we shift (0..248).
  kShiftedChannels,
  // Any two-colour 1-bit file becomes black and white here: only the split
  // of the pixels into two classes can be compared.
  kBilevelPartition,
};

Rule RuleFor(const std::string& path) {
  static const std::map<std::string, Rule> rules = {
      {"bmp/rgb16.bmp", kShiftedChannels},
      {"bmp/rgb16-565.bmp", kShiftedChannels},
      {"bmp/tetons_rgb565_v5.bmp", kShiftedChannels},
      {"bmp/pal1bg.bmp", kBilevelPartition},
  };
  auto it = rules.find(path);
  return it == rules.end() ? kExact : it->second;
}

// Each reference colour must map to one of our two values, and both of
// ours must be used when the reference has two colours.
void ExpectSamePartition(const oxtest::RgbaImage& ours, const oxtest::RgbaImage& ref) {
  std::map<uint32_t, uint8_t> mapping;
  for (int32_t y = 0; y < ref.height; ++y) {
    for (int32_t x = 0; x < ref.width; ++x) {
      const uint8_t* r = ref.At(x, y);
      const uint32_t key = uint32_t(r[0]) << 16 | uint32_t(r[1]) << 8 | r[2];
      const uint8_t v = ours.At(x, y)[0];
      auto [it, added] = mapping.emplace(key, v);
      if (!added && it->second != v) {
        ADD_FAILURE() << "reference colour " << std::hex << key << " maps to both values, at " << std::dec << x
                      << ", " << y;
        return;
      }
    }
  }
  EXPECT_EQ(mapping.size(), 2u);
}


TEST(BmpCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const ManifestRow& row : BmpRows()) {
    if (row.path.rfind("bmp/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    const std::vector<uint8_t> file = oxtest::ReadFileBytes(oxtest::CorpusPath(row.path));
    ASSERT_FALSE(file.empty());
    oxtest::RgbaImage ref;
    std::string error;
    ASSERT_TRUE(oxtest::LoadPngRgba(oxtest::CorpusPath("ref/" + row.path + ".png"), ref, &error)) << error;

    for (bool transparency : {false, true}) {
      SCOPED_TRACE(transparency ? "with transparency" : "without transparency");
      oxtest::BmpLoad l;
      l.params.BMP_HandleTransparency = transparency;
      l.Run(file);
      ASSERT_FALSE(l.aborting);
      EXPECT_EQ(l.params.Width, row.width);
      EXPECT_EQ(l.params.Height, row.height);
      const oxtest::RgbaImage ours = oxtest::BitmapToRgba(l.bitmap);
      ASSERT_EQ(ours.width, ref.width);
      ASSERT_EQ(ours.height, ref.height);
      // Alpha is ours only when asked for; then it must be the reference's.
      if (transparency) {
        EXPECT_EQ(ours.hasAlpha, row.mode == "RGBA");
      } else {
        EXPECT_FALSE(ours.hasAlpha);
      }
      const oxtest::CompareResult cmp = oxtest::CompareRgba(ours, ref, {.colorOnly = !transparency});
      switch (RuleFor(row.path)) {
        case kExact: EXPECT_EQ(cmp.maxAbsDiff, 0) << cmp.Describe(); break;
        case kShiftedChannels: EXPECT_LE(cmp.maxAbsDiff, 7) << cmp.Describe(); break;
        case kBilevelPartition: ExpectSamePartition(ours, ref); break;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(BmpCorpus, HeaderOnlyAgreesWithTheFullLoad) {
  OX_REQUIRE_CORPUS();
  for (const ManifestRow& row : BmpRows()) {
    if (row.path.rfind("bmp/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    oxtest::BmpLoad l;
    l.Run(oxtest::ReadFileBytes(oxtest::CorpusPath(row.path)), true);
    EXPECT_FALSE(l.aborting);
    EXPECT_EQ(l.params.Width, row.width);
    EXPECT_EQ(l.params.Height, row.height);
    EXPECT_TRUE(l.bitmap.IsEmpty());
  }
}

// What each damaged file must come to. Aborting: the load reports failure.
TEST(BmpCorpus, DamagedFilesFailCleanlyOrLoad) {
  OX_REQUIRE_CORPUS();
  static const std::map<std::string, bool> expectAborting = {
      {"bad/bmp_badbitcount.bmp", true},    // nothing we can decode
      {"bad/bmp_badheadersize.bmp", false}, // an unusual size is still a layout
      {"bad/bmp_badrle.bmp", false},        // runs past the image are clipped
      {"bad/bmp_pal8badindex.bmp", false},  // stray indices show black
      {"bad/bmp_reallybig.bmp", true},      // refused before allocating
      {"bad/bmp_shortfile.bmp", true},
      {"bad/pal8_half.bmp", true},
  };
  int checked = 0;
  for (const ManifestRow& row : BmpRows()) {
    if (row.path.rfind("bad/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    for (bool headerOnly : {false, true}) {
      oxtest::BmpLoad l;
      l.params.BMP_HandleTransparency = true;
      l.Run(oxtest::ReadFileBytes(oxtest::CorpusPath(row.path)), headerOnly);
      if (!headerOnly) {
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
  EXPECT_GT(checked, 0);
}

}  // namespace
