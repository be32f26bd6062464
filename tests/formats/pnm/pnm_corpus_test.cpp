// Every PNM and WBMP file of the shared corpus: good files match their
// reference decodes, damaged ones fail cleanly.
#include <gtest/gtest.h>

#include <map>

#include "formats/pnm/pnm_reader.h"
#include "formats/pnm/reader_corpus_check.h"
#include "formats/pnm/wbmp_reader.h"

namespace {

using oxtest::CorpusRow;
using oxtest::ReferenceRule;

// Where our documented behaviour and the reference decoder part ways.
ReferenceRule RuleFor(const std::string& path) {
  ReferenceRule rule;
  if (path == "pnm/hopper_16bit.pgm") {
    // Grey is scaled as trunc(v * 255 / 65535), the reference keeps the high
    // byte: they differ by at most 1.
    rule.maxAbsDiff = 1;
  } else if (path == "pnm/tetons_maxval100.ppm") {
    // Samples of maximum value 100 are stretched to 0..255 with netpbm's
    // rounding; the reference may round the other way.
    rule.maxAbsDiff = 1;
  }
  return rule;
}

TEST(PnmCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"pnm", "wbmp"})) {
    if (oxtest::IsBadFile(row)) continue;
    oxtest::CheckAgainstReference(row.format == "wbmp" ? ox::WBMPReadStream : ox::PXMReadStream, row,
                                  RuleFor(row.path));
    ++checked;
  }
  EXPECT_GE(checked, 17);  // 13 PNM, 4 WBMP (plus the PBM copies of the scans)
}

TEST(PnmCorpus, DamagedFilesFailCleanly) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"pnm", "wbmp"})) {
    if (!oxtest::IsBadFile(row)) continue;
    oxtest::CheckBadFile(row.format == "wbmp" ? ox::WBMPReadStream : ox::PXMReadStream, row);
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST(PnmCorpus, TruncatedColourFileKeepsItsDecodedRows) {
  OX_REQUIRE_CORPUS();
  auto run = oxtest::ReadCorpusFile(ox::PXMReadStream, {"bad/hopper_8bit_truncated.ppm", "pnm", "", ""});
  EXPECT_TRUE(run->Aborting);
  ASSERT_EQ(run->Bitmap.Width(), 128);
  // The first rows come through unchanged: compare them with the complete file.
  auto whole = oxtest::ReadCorpusFile(ox::PXMReadStream, {"pnm/hopper_8bit.ppm", "pnm", "", ""});
  ASSERT_FALSE(whole->Aborting);
  for (int32_t x = 0; x < 128; ++x) EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(x, 10), whole->Bitmap.Pixels_ox24RGB(x, 10));
}

}  // namespace
