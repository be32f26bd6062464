// Every corpus file through the whole input pipeline, the way the program
// loads it: by name with the content retry, with the library started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "io/builtin_readers.h"
#include "io/orvex_io.h"
#include "support/corpus.h"
#include "support/corpus_manifest.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

using CorpusRow = oxtest::ManifestEntry;

std::vector<CorpusRow> ReadManifest() { return oxtest::CorpusManifest(); }

int32_t FileTypeOf(const std::string& format) {
  static const std::map<std::string, int32_t> types = {
      {"tiff", 1}, {"gif", 2}, {"jpeg", 3}, {"pcx", 4},  {"bmp", 5},  {"ico", 6},
      {"cur", 7},  {"png", 8}, {"tga", 11}, {"pnm", 12}, {"wbmp", 16}, {"dcx", 19}};
  auto it = types.find(format);
  return it == types.end() ? 0 : it->second;
}

// Formats of the corpus that the library does not read yet. Every other
// format must have its reader: a missing registration fails here rather than
// passing as a skipped row.
const std::set<std::string> kFormatsWithoutReader = {};

bool HasReader(const std::string& format, int32_t type) {
  const bool registered = BuiltinReader(type) != nullptr;
  if (kFormatsWithoutReader.count(format)) {
    EXPECT_FALSE(registered) << format << " has a reader now: drop it from kFormatsWithoutReader";
    return false;
  }
  EXPECT_TRUE(registered) << "no reader registered for " << format;
  return registered;
}

class PipelineCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OXInitializeLibrary(); }
};

TEST_F(PipelineCorpus, EveryReadableFileLoadsByNameWithItsTypeAndResolution) {
  OX_REQUIRE_CORPUS();
  int loaded = 0;
  for (const CorpusRow& row : ReadManifest()) {
    if (row.path.rfind("bad/", 0) == 0) continue;
    const int32_t type = FileTypeOf(row.format);
    if (!HasReader(row.format, type)) continue;
    SCOPED_TRACE(row.path);
    TOrvexIO io;
    int finished = 0;
    io.SetOnFinishWork([&](TOXObject*) { ++finished; });
    const std::string path = oxtest::CorpusPath(row.path);
    EXPECT_TRUE(io.LoadFromFile(path, true));
    EXPECT_EQ(io.Params().FileType, type);
    EXPECT_EQ(io.Params().FileName, path);
    EXPECT_GE(io.Params().DpiX(), 2);
    EXPECT_GE(io.Params().DpiY(), 2);
    EXPECT_FALSE(io.OXBitmap()->IsEmpty());
    EXPECT_EQ(finished, 1);
    ++loaded;
  }
  EXPECT_GT(loaded, 0);
}

TEST_F(PipelineCorpus, WrongExtensionsAreRescuedByContent) {
  OX_REQUIRE_CORPUS();
  oxtest::TempDirGuard temp;
  int tried = 0;
  for (const CorpusRow& row : ReadManifest()) {
    if (row.path.rfind("bad/", 0) == 0 || row.format == "wbmp") continue;  // WBMP has no signature
    const int32_t type = FileTypeOf(row.format);
    if (!HasReader(row.format, type)) continue;
    SCOPED_TRACE(row.path);
    // A registered but wrong extension: .bmp for everything but BMP, .tga for BMP.
    const std::string copy = temp.Path() + (type == 5 ? "renamed.tga" : "renamed.bmp");
    {
      std::ifstream src(oxtest::CorpusPath(row.path), std::ios::binary);
      std::ofstream dst(copy, std::ios::binary);
      dst << src.rdbuf();
    }
    TOrvexIO io;
    EXPECT_TRUE(io.LoadFromFile(copy, true));
    EXPECT_EQ(io.Params().FileType, type);
    std::remove(copy.c_str());
    ++tried;
  }
  EXPECT_GT(tried, 0);
}

TEST_F(PipelineCorpus, DamagedFilesFailCleanly) {
  OX_REQUIRE_CORPUS();
  int tried = 0;
  for (const CorpusRow& row : ReadManifest()) {
    if (row.path.rfind("bad/", 0) != 0) continue;
    SCOPED_TRACE(row.path);
    // The file is there to be read (one of them is empty on purpose).
    ASSERT_EQ(access(oxtest::CorpusPath(row.path).c_str(), R_OK), 0);
    ++tried;
    TOrvexIO io;
    int finished = 0;
    io.SetOnFinishWork([&](TOXObject*) { ++finished; });
    // Bad data never raises; whatever the result, the load announces its end.
    EXPECT_NO_THROW(io.LoadFromFile(oxtest::CorpusPath(row.path), true));
    EXPECT_GE(finished, 1);
  }
  EXPECT_GT(tried, 30);
}

}  // namespace
}  // namespace ox
