// Table-driven corpus checks shared by the PNM, WBMP and TGA reader tests:
// the manifest rows of a format, a reader run on a corpus file with its
// alpha mask moved into the bitmap (as the load pipeline does), and the
// comparison with the reference decode.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "formats/pnm/reader_test_harness.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

namespace oxtest {

using CorpusRow = ManifestEntry;

// Rows of manifest.tsv whose format is one of `formats`.
inline std::vector<CorpusRow> CorpusRows(const std::vector<std::string>& formats) { return CorpusManifest(formats); }

inline bool IsBadFile(const CorpusRow& row) { return row.path.rfind("bad/", 0) == 0; }

// Runs the reader on a corpus file; the alpha mask goes into the bitmap's
// alpha channel as the load pipeline puts it there.
inline std::unique_ptr<ReaderRun> ReadCorpusFile(ox::TOXBuiltinReader reader, const CorpusRow& row) {
  const std::vector<unsigned char> bytes = ReadFileBytes(CorpusPath(row.path));
  auto run = RunReader(reader, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (run->Alpha) run->Bitmap.ReplaceAlphaChannel(std::move(run->Alpha));
  return run;
}

// How a decode is held against its reference where our documented
// behaviour differs from the reference decoder's conventions.
struct ReferenceRule {
  int maxAbsDiff = 0;  // lossless paths match exactly
  bool skip = false;   // a different reading of the same bytes: nothing to compare
  // Applied to our decode before comparing (for example a rescaling that
  // the reference applies and we by design do not).
  std::function<void(RgbaImage&)> adjust;
};

// Loads and checks one good corpus file; `rule` picks the comparison.
inline void CheckAgainstReference(ox::TOXBuiltinReader reader, const CorpusRow& row, const ReferenceRule& rule) {
  SCOPED_TRACE(row.path + " (" + row.feature + ")");
  auto run = ReadCorpusFile(reader, row);
  EXPECT_FALSE(run->Aborting);
  ASSERT_FALSE(run->Bitmap.IsEmpty());
  if (rule.skip) return;
  RgbaImage ref;
  std::string error;
  ASSERT_TRUE(LoadPngRgba(CorpusPath("ref/" + row.path + ".png"), ref, &error)) << error;
  RgbaImage ours = BitmapToRgba(run->Bitmap);
  if (rule.adjust) rule.adjust(ours);
  const CompareResult r = CompareRgba(ours, ref);
  ASSERT_TRUE(r.sameSize) << ours.width << "x" << ours.height << " vs " << ref.width << "x" << ref.height;
  EXPECT_LE(r.maxAbsDiff, rule.maxAbsDiff) << r.Describe();
}

// Damaged files: they may fail, but cleanly (the sanitizers catch the
// rest); whatever they load has the size their header gave.
inline void CheckBadFile(ox::TOXBuiltinReader reader, const CorpusRow& row) {
  SCOPED_TRACE(row.path + " (" + row.feature + ")");
  auto run = ReadCorpusFile(reader, row);
  if (!run->Bitmap.IsEmpty()) {
    EXPECT_EQ(run->Bitmap.Width(), run->Params.Width);
    EXPECT_EQ(run->Bitmap.Height(), run->Params.Height);
  }
  if (run->Bitmap.HasAlphaChannel()) {
    EXPECT_EQ(run->Bitmap.AlphaChannelOpt()->Width(), run->Bitmap.Width());
  }
}

}  // namespace oxtest
