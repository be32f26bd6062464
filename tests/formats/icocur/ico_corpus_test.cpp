// The shared corpus: every icon and cursor loads under the sanitizers and
// each image with a reference decode matches it where our documented
// behaviour agrees (transparent pixels are painted with the background
// here, so their colour is not compared; bilevel images come back black and
// white); damaged files fail cleanly or load.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "formats/icocur/ico_test_util.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

namespace {

using oxtest::IcoKind;

using ManifestRow = oxtest::ManifestEntry;

std::vector<ManifestRow> IcoCurRows() { return oxtest::CorpusManifest({"ico", "cur"}); }

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The reference of an image index: ref/<path>.png for index 0, else
// ref/<path>.p<N>.png (not every index has one).
std::string ReferencePath(const std::string& path, int32_t index) {
  return oxtest::CorpusPath("ref/" + path + (index == 0 ? "" : ".p" + std::to_string(index)) + ".png");
}

TEST(IcoCorpus, EveryImageMatchesItsReference) {
  OX_REQUIRE_CORPUS();
  int compared = 0;
  for (const ManifestRow& row : IcoCurRows()) {
    if (row.path.rfind("bad/", 0) == 0) continue;
    const IcoKind kind = row.format == "cur" ? IcoKind::Cursor : IcoKind::Icon;
    const std::vector<uint8_t> file = oxtest::ReadFileBytes(oxtest::CorpusPath(row.path));
    ASSERT_FALSE(file.empty()) << row.path;
    for (int32_t index = 0; index < row.pages; ++index) {
      SCOPED_TRACE(testing::Message() << row.path << " index " << index);
      oxtest::IcoLoad l;
      l.params.SetImageIndex(index);
      l.Run(file, kind);
      ASSERT_FALSE(l.aborting);
      EXPECT_EQ(l.params.ImageCount(), row.pages);
      // Cursors always come with an alpha channel.
      if (kind == IcoKind::Cursor) {
        EXPECT_TRUE(l.bitmap.HasAlphaChannel());
      }
      const std::string refPath = ReferencePath(row.path, index);
      if (!FileExists(refPath)) continue;
      oxtest::RgbaImage ref;
      std::string error;
      ASSERT_TRUE(oxtest::LoadPngRgba(refPath, ref, &error)) << error;
      if (index == 0) {
        EXPECT_EQ(l.params.Width, row.width);
        EXPECT_EQ(l.params.Height, row.height);
      }
      const oxtest::RgbaImage ours = oxtest::BitmapToRgba(l.bitmap);
      const oxtest::CompareResult cmp = oxtest::CompareRgba(ours, ref);
      EXPECT_TRUE(cmp.sameSize);
      EXPECT_EQ(cmp.maxAbsDiff, 0) << cmp.Describe();
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

TEST(IcoCorpus, HeaderOnlyAgreesWithTheFullLoad) {
  OX_REQUIRE_CORPUS();
  for (const ManifestRow& row : IcoCurRows()) {
    if (row.path.rfind("bad/", 0) == 0) continue;
    SCOPED_TRACE(row.path);
    oxtest::IcoLoad l;
    l.Run(oxtest::ReadFileBytes(oxtest::CorpusPath(row.path)), row.format == "cur" ? IcoKind::Cursor : IcoKind::Icon,
          true);
    EXPECT_FALSE(l.aborting);
    EXPECT_EQ(l.params.Width, row.width);
    EXPECT_EQ(l.params.Height, row.height);
    EXPECT_TRUE(l.bitmap.IsEmpty());
  }
}

// What each damaged file must come to (Aborting: the load reports failure).
TEST(IcoCorpus, DamagedFilesFailCleanlyOrLoad) {
  OX_REQUIRE_CORPUS();
  static const std::map<std::string, bool> expectAborting = {
      // The entry says 16 x 16; the header's 65535 x 65535 is not believed.
      {"bad/decompression_bomb.ico", false},
      // A directory without images has nothing to load.
      {"bad/no_cursors.cur", true},
  };
  int checked = 0;
  for (const ManifestRow& row : IcoCurRows()) {
    if (row.path.rfind("bad/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    const std::vector<uint8_t> file = oxtest::ReadFileBytes(oxtest::CorpusPath(row.path));
    for (IcoKind kind : {IcoKind::Icon, IcoKind::Cursor}) {
      for (bool headerOnly : {false, true}) {
        oxtest::IcoLoad l;
        l.Run(file, kind, headerOnly);
        const auto it = expectAborting.find(row.path);
        if (it != expectAborting.end()) {
          EXPECT_EQ(l.aborting, it->second);
        }
        if (!l.aborting && !headerOnly) {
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
