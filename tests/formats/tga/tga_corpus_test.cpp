// Every TGA file of the shared corpus: good files match their reference
// decodes, damaged ones fail cleanly.
#include <gtest/gtest.h>

#include "formats/pnm/reader_corpus_check.h"
#include "formats/tga/tga_reader.h"

namespace {

using oxtest::CorpusRow;
using oxtest::ReferenceRule;

// Where our documented behaviour and the reference decoder part ways.
ReferenceRule RuleFor(const std::string& path) {
  ReferenceRule rule;
  if (path == "tga/p_16.tga") {
    // 5-bit colour-map channels are shifted left (31 gives 248); the
    // reference scales them to the full range (31 gives 255).
    rule.maxAbsDiff = 7;
  }
  return rule;
}

TEST(TgaCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"tga"})) {
    if (oxtest::IsBadFile(row)) continue;
    oxtest::CheckAgainstReference(ox::TGAReadStream, row, RuleFor(row.path));
    ++checked;
  }
  EXPECT_GE(checked, 17);
}

TEST(TgaCorpus, DamagedFilesFailCleanly) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"tga"})) {
    if (!oxtest::IsBadFile(row)) continue;
    oxtest::CheckBadFile(ox::TGAReadStream, row);
    ++checked;
  }
  EXPECT_GE(checked, 1);
}

TEST(TgaCorpus, AlphaFilesCarryAnAlphaChannel) {
  OX_REQUIRE_CORPUS();
  for (const char* path : {"tga/200x32_rgba_bl_rle.tga", "tga/200x32_rgba_tl_raw.tga", "tga/rgb32rle_top_right.tga"}) {
    SCOPED_TRACE(path);
    auto run = oxtest::ReadCorpusFile(ox::TGAReadStream, {path, "tga", "", ""});
    EXPECT_TRUE(run->Bitmap.HasAlphaChannel());
  }
}

}  // namespace
