// Every PCX and DCX file of the shared corpus: good files (every page of a
// DCX) match their reference decodes, damaged ones fail or load cleanly.
#include <gtest/gtest.h>

#include "formats/pcx/dcx_reader.h"
#include "formats/pcx/pcx_reader.h"
#include "formats/pnm/reader_corpus_check.h"

namespace {

using oxtest::CorpusRow;

// The reference of page Index: the file's own for page 0, ".pN" after it.
std::string ReferenceOf(const CorpusRow& row, int index) {
  // Page 0 maps to "ref/<path>.png" and page 2 to "ref/<path>.p2.png": the ".pN" suffix goes
  // before the extension.
  return oxtest::CorpusPath("ref/" + row.path + (index == 0 ? "" : ".p" + std::to_string(index)) + ".png");
}

// Loads one DCX page straight from the file bytes, choosing it through DCX_ImageIndex. It then
// requires the reported page count and index to match the row, and the pixels to equal the
// reference exactly.
void CheckDcxPage(const CorpusRow& row, int index) {
  SCOPED_TRACE(row.path + " page " + std::to_string(index));
  const std::vector<unsigned char> bytes = oxtest::ReadFileBytes(oxtest::CorpusPath(row.path));
  ox::TOXMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  params.DCX_ImageIndex = index;
  bool aborting = false;
  std::string why;
  ox::TProgressRec progress;
  // The reader reports failure only through these two pointers, so the aborting flag read
  // afterwards is the load's result and why carries its message.
  progress.Aborting = &aborting;
  progress.ErrorText = &why;
  ox::DCXReadStream(stream, bitmap, params, false, progress);
  EXPECT_FALSE(aborting) << why;
  EXPECT_EQ(params.ImageCount(), row.pages);
  EXPECT_EQ(params.ImageIndex(), index);
  ASSERT_FALSE(bitmap.IsEmpty());
  oxtest::RgbaImage ref;
  std::string error;
  ASSERT_TRUE(oxtest::LoadPngRgba(ReferenceOf(row, index), ref, &error)) << error;
  const oxtest::CompareResult r = oxtest::CompareRgba(oxtest::BitmapToRgba(bitmap), ref);
  // Asserted first, since a pixel difference between images of different sizes means nothing.
  ASSERT_TRUE(r.sameSize);
  EXPECT_EQ(r.maxAbsDiff, 0) << r.Describe();
  // Bilevel pages must stay one bit a pixel; the pixel comparison alone would also pass for an
  // image widened to RGB.
  if (row.mode == "1") {
    EXPECT_EQ(bitmap.PixelFormat(), ox::ox1g);
  }
}

TEST(PcxCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"pcx"})) {
    if (oxtest::IsBadFile(row)) continue;
    oxtest::CheckAgainstReference(ox::PCXReadBuiltin, row, {});
    if (row.mode == "1") {
      // The file is read once more only to look at the bitmap's pixel format.
      auto run = oxtest::ReadCorpusFile(ox::PCXReadBuiltin, row);
      EXPECT_EQ(run->Bitmap.PixelFormat(), ox::ox1g) << row.path;
    }
    ++checked;
  }
  // A floor on the count keeps the test from passing when the corpus filter matches no files at
  // all.
  EXPECT_GE(checked, 6);
}

TEST(PcxCorpus, EveryDcxPageMatchesItsReference) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"dcx"})) {
    if (oxtest::IsBadFile(row)) continue;
    // Each page counts on its own, so a three-page DCX adds three to checked.
    for (int page = 0; page < row.pages; ++page) {
      CheckDcxPage(row, page);
      ++checked;
    }
  }
  EXPECT_GE(checked, 4);
}

TEST(PcxCorpus, DamagedFilesFailOrLoadCleanly) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const CorpusRow& row : oxtest::CorpusRows({"pcx", "dcx"})) {
    if (!oxtest::IsBadFile(row)) continue;
    // The reader follows the row's format; CheckBadFile accepts either a failed load or a clean
    // one.
    oxtest::CheckBadFile(row.format == "dcx" ? ox::DCXReadBuiltin : ox::PCXReadBuiltin, row);
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
