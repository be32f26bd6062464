// Every JPEG of the shared corpus loads under the sanitizers and matches its
// reference decode; the damaged ones fail cleanly or load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_test_run.h"
#include "image/settings.h"
#include "support/settings_guard.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/png_reference.h"

namespace {

using namespace oxtest;

struct Row {
  std::string path;
};

// Paths of the manifest rows whose format column is jpeg.
std::vector<std::string> JpegRows() {
  std::vector<std::string> paths;
  for (const ManifestEntry& e : CorpusManifest({"jpeg"})) paths.push_back(e.path);
  return paths;
}

TEST(JpegCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  ColorSettingsGuard settings;
  ox::OXGlobalSettings().SetUseCMYKProfile(false);  // the references use the plain formula
  int checked = 0;
  for (const std::string& path : JpegRows()) {
    if (path.rfind("bad/", 0) == 0) continue;
    SCOPED_TRACE(path);
    const std::vector<unsigned char> bytes = ReadFileBytes(CorpusPath(path));
    auto run = RunJpeg(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(run->Aborting);
    ASSERT_FALSE(run->Bitmap.IsEmpty());
    RgbaImage ref;
    std::string error;
    ASSERT_TRUE(LoadPngRgba(CorpusPath("ref/" + path + ".png"), ref, &error)) << error;
    const CompareResult r = CompareRgba(BitmapToRgba(run->Bitmap), ref);
    ASSERT_TRUE(r.sameSize) << run->Bitmap.Width() << "x" << run->Bitmap.Height();
    EXPECT_LE(r.meanAbsDiff, 2.0) << r.Describe();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(JpegCorpus, DamagedFilesFailCleanlyOrLoad) {
  OX_REQUIRE_CORPUS();
  int checked = 0;
  for (const std::string& path : JpegRows()) {
    if (path.rfind("bad/", 0) != 0) continue;
    SCOPED_TRACE(path);
    const std::vector<unsigned char> bytes = ReadFileBytes(CorpusPath(path));
    auto run = RunJpeg(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // Whatever loaded has the size the parameters report.
    if (!run->Bitmap.IsEmpty()) {
      EXPECT_EQ(run->Bitmap.Width(), run->Params.Width);
      EXPECT_EQ(run->Bitmap.Height(), run->Params.Height);
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
