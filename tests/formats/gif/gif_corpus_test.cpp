// Every GIF of the shared corpus through the component's GIF load: each
// frame that has a reference decode (animated files: the composition the
// reference shows) matches it; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "formats/library/library_startup.h"
#include "io/orvex_io.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

namespace ox {
namespace {

using oxtest::ManifestEntry;

// How one reference is held against our decode where the documented
// behaviour differs from the reference decoder's.
struct Rule {
  // "Restore to background" leaves the area transparent here; the
  // reference decoder flattens it onto its own choice of colour (its
  // transparent index, or what was there before). Pixels we leave
  // transparent are not compared; every other pixel is.
  bool transparentOpen = false;
};

// Keyed by "<path>#<image index>".
const std::map<std::string, Rule>& Rules() {
  static const std::map<std::string, Rule> rules = {
      {"gif/dispose_bgnd.gif#2", {true}},
      {"gif/dispose_bgnd.gif#3", {true}},
      {"gif/dispose_bgnd.gif#4", {true}},
      {"gif/tetons_anim_disposal.gif#2", {true}},
      {"gif/tetons_anim_disposal.gif#3", {true}},
  };
  return rules;
}

// Puts the reference's pixel where ours is transparent; answers how many.
int64_t OpenTransparent(oxtest::RgbaImage& ours, const oxtest::RgbaImage& ref) {
  int64_t opened = 0;
  if (ours.width != ref.width || ours.height != ref.height) return 0;
  for (int32_t y = 0; y < ours.height; ++y)
    for (int32_t x = 0; x < ours.width; ++x) {
      uint8_t* p = ours.pixels.data() + (size_t(y) * size_t(ours.width) + size_t(x)) * 4;
      if (p[3] != 0) continue;
      std::memcpy(p, ref.At(x, y), 4);
      ++opened;
    }
  return opened;
}

std::string Rgba(const oxtest::RgbaImage& image, const oxtest::CompareResult& r) {
  if (r.firstX < 0) return "-";
  const uint8_t* p = image.At(r.firstX, r.firstY);
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
}

// Image indices with a reference: 0, 1 to 7, and the last.
std::vector<int> ReferencedIndices(const ManifestEntry& row) {
  std::vector<int> out = {0};
  for (int i = 1; i < row.pages && i <= 7; ++i) out.push_back(i);
  if (row.pages - 1 > 7) out.push_back(row.pages - 1);
  return out;
}

std::string ReferencePath(const ManifestEntry& row, int index) {
  return oxtest::CorpusPath("ref/" + row.path + (index == 0 ? "" : ".p" + std::to_string(index)) + ".png");
}

class GifCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OXInitializeLibrary(); }
};

TEST_F(GifCorpus, EveryReferencedFrameMatches) {
  OX_REQUIRE_CORPUS();
  int compared = 0;
  for (const ManifestEntry& row : oxtest::CorpusManifest({"gif"})) {
    if (row.path.rfind("bad/", 0) == 0) continue;
    for (int index : ReferencedIndices(row)) {
      const std::string key = row.path + "#" + std::to_string(index);
      SCOPED_TRACE(key + " (" + row.feature + ")");
      TOrvexIO io;
      io.Params().SetImageIndex(index);
      ASSERT_TRUE(io.LoadFromFile(oxtest::CorpusPath(row.path), int32_t(2))) << io.LastError();
      EXPECT_EQ(io.Params().ImageCount(), row.pages);
      oxtest::RgbaImage ref;
      std::string error;
      ASSERT_TRUE(oxtest::LoadPngRgba(ReferencePath(row, index), ref, &error)) << error;
      const auto found = Rules().find(key);
      const Rule rule = found == Rules().end() ? Rule{} : found->second;
      oxtest::RgbaImage ours = oxtest::BitmapToRgba(*io.OXBitmap());
      if (rule.transparentOpen) {
        // Something is left to compare, and something was left open.
        const int64_t opened = OpenTransparent(ours, ref);
        EXPECT_GT(opened, 0);
        EXPECT_LT(opened, int64_t(ours.width) * ours.height / 2);
      }
      const oxtest::CompareResult r = oxtest::CompareRgba(ours, ref, {rule.transparentOpen});
      ASSERT_TRUE(r.sameSize) << ours.width << "x" << ours.height << " vs " << ref.width << "x" << ref.height;
      EXPECT_EQ(r.maxAbsDiff, 0) << r.Describe() << "; there ours " << Rgba(ours, r) << ", reference "
                                               << Rgba(ref, r);
      ++compared;
    }
  }
  EXPECT_GE(compared, 12 + 4 * 3 + 3 + 1);
}

TEST_F(GifCorpus, DamagedFilesFailCleanly) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const ManifestEntry& row : oxtest::CorpusManifest({"gif"})) {
    if (row.path.rfind("bad/", 0) != 0) continue;
    SCOPED_TRACE(row.path + " (" + row.feature + ")");
    for (int index : {0, 1, 2, 3}) {
      TOrvexIO io;
      io.Params().SetImageIndex(index);
      const bool loaded = io.LoadFromFile(oxtest::CorpusPath(row.path), int32_t(2));
      TOXBitmap& b = *io.OXBitmap();
      if (loaded) {
        EXPECT_FALSE(b.IsEmpty());
      } else {
        EXPECT_FALSE(io.LastError().empty());
      }
      if (!b.IsEmpty() && b.HasAlphaChannel()) {
        EXPECT_EQ(b.AlphaChannel()->Width(), b.Width());
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST_F(GifCorpus, TruncatedAnimationShowsItsCompleteFramesAndRefusesTheCutOne) {
  OX_REQUIRE_CORPUS();
  TOrvexIO io;
  io.Params().SetImageIndex(0);
  EXPECT_TRUE(io.LoadFromFile(oxtest::CorpusPath("bad/dispose_prev_truncated.gif"), int32_t(2))) << io.LastError();
  io.Params().SetImageIndex(2);
  EXPECT_FALSE(io.LoadFromFile(oxtest::CorpusPath("bad/dispose_prev_truncated.gif"), int32_t(2)));
  EXPECT_FALSE(io.OXBitmap()->IsEmpty());
}

TEST_F(GifCorpus, HugeLogicalScreenIsRefusedWithAReason) {
  OX_REQUIRE_CORPUS();
  TOrvexIO io;
  EXPECT_FALSE(io.LoadFromFile(oxtest::CorpusPath("bad/decompression_bomb.gif"), int32_t(2)));
  EXPECT_FALSE(io.LastError().empty());
}

}  // namespace
}  // namespace ox
