// Every file of the shared corpus is recognised by content as the format the
// manifest names, and damaged files pass through detection and image
// counting without harm.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "io/format_detection.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"

using namespace ox;

namespace {

using ManifestRow = oxtest::ManifestEntry;

// Rows come from the shared corpus manifest; each gives a path, a format name and a page count.
std::vector<ManifestRow> ReadManifest() { return oxtest::CorpusManifest(); }

// Maps the manifest's format names to the type numbers that the detection functions return.
const std::map<std::string, int32_t> kTypeOfFormat = {
    {"tiff", 1}, {"gif", 2}, {"jpeg", 3}, {"pcx", 4}, {"bmp", 5}, {"ico", 6},  {"cur", 7},
    {"png", 8},  {"tga", 11}, {"pnm", 12}, {"wbmp", 16}, {"dcx", 19},
};

// WBMP has no signature to recognise: by content it is nothing, and only
// its extension names it.
int32_t ExpectedByContent(const std::string& format) {
  // For example, a "gif" row is expected to detect as 2 by content, while a "wbmp" row gives 0.
  return format == "wbmp" ? 0 : kTypeOfFormat.at(format);
}

// Damaged files are exactly those whose manifest path starts with "bad/".
bool IsDamaged(const ManifestRow& row) { return row.path.rfind("bad/", 0) == 0; }

TEST(DetectionCorpusTest, EveryGoodFileIsDetectedAsItsFormat) {
  OX_REQUIRE_CORPUS();
  const std::vector<ManifestRow> rows = ReadManifest();
  ASSERT_FALSE(rows.empty());
  int checked = 0;
  for (const ManifestRow& row : rows) {
    if (IsDamaged(row)) continue;
    // Any format name missing from the map stops the test here, so a new format in the manifest
    // cannot be skipped silently.
    ASSERT_TRUE(kTypeOfFormat.count(row.format)) << row.path << ": unknown format " << row.format;
    const std::string path = oxtest::CorpusPath(row.path);
    TOXMemoryStream stream(oxtest::ReadFileBytes(path));
    // The three checks are: content of an in-memory copy, content falling back to the extension
    // (which names WBMP too), and content confirmed by the extension (which gives 0 for WBMP like
    // content alone).
    EXPECT_EQ(DetectStreamFormat(stream), ExpectedByContent(row.format)) << row.path;
    EXPECT_EQ(DetectFileFormat(path, dmContentElseExtension), kTypeOfFormat.at(row.format)) << row.path;
    EXPECT_EQ(DetectFileFormat(path, dmContentVerifiedByExtension), ExpectedByContent(row.format)) << row.path;
    ++checked;
  }
  // The bound makes sure the manifest really listed the corpus files and the loop did not pass
  // over nearly all of them.
  EXPECT_GT(checked, 150);
}

TEST(DetectionCorpusTest, ImageCountsMatchTheManifest) {
  OX_REQUIRE_CORPUS();
  for (const ManifestRow& row : ReadManifest()) {
    if (IsDamaged(row) || row.pages <= 0) continue;
    // Only the multi-image formats with a positive page count in the manifest are compared.
    if (row.format != "tiff" && row.format != "gif" && row.format != "ico" && row.format != "dcx") continue;
    EXPECT_EQ(FileImageCount(oxtest::CorpusPath(row.path)), row.pages) << row.path;
  }
}

// For damaged input the result only has to stay within the type range 0..31, leave the stream
// position at 0 and give a count that is not negative.
TEST(DetectionCorpusTest, DamagedFilesAreHandledWithoutHarm) {
  OX_REQUIRE_CORPUS();
  int seen = 0;
  for (const ManifestRow& row : ReadManifest()) {
    if (!IsDamaged(row)) continue;
    const std::string path = oxtest::CorpusPath(row.path);
    TOXMemoryStream stream(oxtest::ReadFileBytes(path));
    const int32_t type = DetectStreamFormat(stream);
    EXPECT_GE(type, 0) << row.path;
    EXPECT_LE(type, 31) << row.path;
    EXPECT_EQ(stream.Position(), 0) << row.path;
    const int32_t count = FileImageCount(path);
    EXPECT_GE(count, 0) << row.path;
    ++seen;
  }
  // At least one damaged file must exist, so the loop really ran.
  EXPECT_GT(seen, 0);
}

}  // namespace
