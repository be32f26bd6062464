// Every JPEG of the shared corpus loads under the sanitizers and matches its
// reference decode; the damaged ones fail cleanly or load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_test_run.h"
#include "image/settings.h"
#include "support/corpus.h"
#include "support/png_reference.h"

namespace {

using namespace oxtest;

struct Row {
  std::string path;
};

// Paths of the manifest rows whose format column is jpeg.
std::vector<std::string> JpegRows() {
  const std::vector<unsigned char> bytes = ReadFileBytes(CorpusPath("manifest.tsv"));
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> rows;
  size_t pos = text.find('\n');
  while (pos != std::string::npos && pos + 1 < text.size()) {
    const size_t end = text.find('\n', pos + 1);
    const std::string line = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
    pos = end;
    const size_t t1 = line.find('\t');
    if (t1 == std::string::npos) continue;
    const size_t t2 = line.find('\t', t1 + 1);
    if (line.substr(t1 + 1, t2 - t1 - 1) == "jpeg") rows.push_back(line.substr(0, t1));
  }
  return rows;
}

TEST(JpegCorpus, GoodFilesMatchTheirReferences) {
  OX_REQUIRE_CORPUS();
  const bool cmyk = ox::OXGlobalSettings().UseCMYKProfile();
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
  ox::OXGlobalSettings().SetUseCMYKProfile(cmyk);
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
