// The shared corpus: every PNG loads under the sanitizers and, where our
// documented behaviour agrees with the reference decoder, matches its
// reference decode (16-bit samples by their high byte, as both take them);
// every damaged PNG fails cleanly or loads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formats/png/png_test_harness.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

using namespace ox;
using namespace oxtest;

namespace {

using Row = ManifestEntry;

std::vector<Row> PngRows() { return CorpusManifest({"png"}); }

std::unique_ptr<PngRun> Load(const std::string& path, bool native) {
  const std::vector<unsigned char> bytes = ReadFileBytes(CorpusPath(path));
  return RunPng(std::vector<uint8_t>(bytes.begin(), bytes.end()), PngRunOptions().SetNative(native));
}

// Where our documented behaviour and the reference part.
enum class Rule {
  Exact,
  // One-bit images get no transformation, so a tRNS chunk gives no alpha
  // here; the reference shows it. The colours must agree.
  ColourOnly,
};

Rule RuleFor(const std::string& path) {
  static const std::map<std::string, Rule> rules = {
      {"png/libpng_gray_1_tRNS.png", Rule::ColourOnly},
  };
  auto it = rules.find(path);
  return it == rules.end() ? Rule::Exact : it->second;
}

TEST(PngCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const Row& row : PngRows()) {
    if (row.path.rfind("png/", 0) != 0) continue;
    RgbaImage ref;
    std::string error;
    ASSERT_TRUE(LoadPngRgba(CorpusPath("ref/" + row.path + ".png"), ref, &error)) << row.path << ": " << error;
    for (bool native : {false, true}) {
      SCOPED_TRACE(row.path + " (" + row.feature + ")" + (native ? ", native" : ""));
      auto run = Load(row.path, native);
      EXPECT_FALSE(run->Aborting);
      ASSERT_FALSE(run->Bitmap.IsEmpty());
      EXPECT_EQ(run->Params.Width, ref.width);
      EXPECT_EQ(run->Params.Height, ref.height);
      const RgbaImage ours = BitmapToRgba(run->Bitmap);
      const Rule rule = RuleFor(row.path);
      if (rule == Rule::Exact) {
        EXPECT_EQ(ours.hasAlpha, ref.hasAlpha);
      } else {
        EXPECT_FALSE(ours.hasAlpha);
      }
      const CompareResult r = CompareRgba(ours, ref, {.colorOnly = rule != Rule::Exact});
      ASSERT_TRUE(r.sameSize);
      EXPECT_EQ(r.maxAbsDiff, 0) << r.Describe();
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(PngCorpus, HeaderOnlyAgreesWithTheFullLoad) {
  OX_REQUIRE_CORPUS();
  for (const Row& row : PngRows()) {
    if (row.path.rfind("png/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    const std::vector<unsigned char> bytes = ReadFileBytes(CorpusPath(row.path));
    auto head = RunPng(std::vector<uint8_t>(bytes.begin(), bytes.end()), PngRunOptions().SetHeaderOnly());
    auto full = Load(row.path, false);
    EXPECT_FALSE(head->Aborting);
    EXPECT_TRUE(head->Bitmap.IsEmpty());
    EXPECT_EQ(head->Params.Width, full->Params.Width);
    EXPECT_EQ(head->Params.Height, full->Params.Height);
    EXPECT_EQ(head->Params.BitsPerSample, full->Params.BitsPerSample);
    EXPECT_EQ(head->Params.SamplesPerPixel, full->Params.SamplesPerPixel);
    EXPECT_EQ(head->Params.PNG_Interlaced, full->Params.PNG_Interlaced);
  }
}

// What each damaged file must come to; files not listed may do either.
TEST(PngCorpus, DamagedFilesFailCleanlyOrLoad) {
  OX_REQUIRE_CORPUS();
  static const std::map<std::string, bool> expectAborting = {
      {"bad/basn2c08_truncated.png", true},             // ends inside the image data
      {"bad/libpng_bad_iCCP.png", true},                // its IHDR fails the CRC check
      {"bad/libpng_badadler.png", true},                // the zlib checksum is an error
      {"bad/libpng_badcrc.png", true},                  // a critical chunk fails its CRC
      {"bad/libpng_empty_ancillary_chunks.png", false}, // empty ancillary chunks are dropped
      {"bad/libpng_huge_IDAT.png", true},               // a chunk longer than the file
  };
  int checked = 0;
  for (const Row& row : PngRows()) {
    if (row.path.rfind("bad/", 0) != 0) continue;
    for (bool native : {false, true}) {
      SCOPED_TRACE(row.path + " (" + row.feature + ")" + (native ? ", native" : ""));
      auto run = Load(row.path, native);
      auto it = expectAborting.find(row.path);
      if (it != expectAborting.end()) {
        EXPECT_EQ(run->Aborting, it->second);
      }
      if (!run->Bitmap.IsEmpty()) {
        EXPECT_EQ(run->Bitmap.Width(), run->Params.Width);
        EXPECT_EQ(run->Bitmap.Height(), run->Params.Height);
      }
      if (run->Bitmap.HasAlphaChannel()) {
        EXPECT_EQ(run->Bitmap.AlphaChannelOpt()->Width(), run->Bitmap.Width());
        EXPECT_EQ(run->Bitmap.AlphaChannelOpt()->Height(), run->Bitmap.Height());
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
