// Writing by file name: the extension picks the format, and a failed
// write leaves no file that could pass for a whole image.
#include "despeck/image_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "formats/library/library_startup.h"
#include "image/bitmap.h"
#include "support/pnm_parse.h"
#include "support/png_decode.h"
#include "support/temp_dir_guard.h"
#include "tool_test_support.h"

namespace {

using namespace ox;
using oxtool::OutputFormat;
using oxtool::OutputFormatFromName;

// The extension is matched without regard to case, and only after the last slash: "png" with no
// dot gives no format, and so does "dir.png/file", where ".png" belongs to a folder. An extension
// outside the five listed, such as ".jpg", also gives no format.
TEST(ImageWriter, FormatFromExtensionIgnoresCase) {
  EXPECT_EQ(OutputFormatFromName("a/b.PNG"), OutputFormat::Png);
  EXPECT_EQ(OutputFormatFromName("x.pbm"), OutputFormat::Pbm);
  EXPECT_EQ(OutputFormatFromName("x.Pgm"), OutputFormat::Pgm);
  EXPECT_EQ(OutputFormatFromName("x.ppm"), OutputFormat::Ppm);
  EXPECT_EQ(OutputFormatFromName("x.pam"), OutputFormat::Pam);
  EXPECT_FALSE(OutputFormatFromName("x.jpg"));
  EXPECT_FALSE(OutputFormatFromName("png"));
  EXPECT_FALSE(OutputFormatFromName("dir.png/file"));
}

TEST(ImageWriter, WritesEachFormatByItsExtension) {
  OXInitializeLibrary();
  oxtest::TempDirGuard dir;
  TOrvexIO io;
  TOXBitmap& bmp = *io.OXBitmap();
  // A 9 x 4 grey picture where each pixel is x * 20 + y, so no two pixels are equal and a swapped
  // row or column would show in the check below.
  ASSERT_TRUE(bmp.Allocate(9, 4, ox8g));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) bmp.SetPixels_ox8(x, y, uint8_t(x * 20 + y));

  // The extension is upper case, so the writer itself must also pick PNG without regard to case.
  const std::string png = dir.Path() + "out.PNG";
  oxtool::WriteImageFile(io, png);
  const oxtest::DecodedPng d = oxtest::DecodePng(oxtest::ReadFileBytes(png));
  ASSERT_TRUE(d.Ok) << d.Error;
  EXPECT_EQ(d.Width, 9u);
  // Rows[3][8] is the pixel at x = 8, y = 3, so the expected value is 8 * 20 + 3 = 163.
  EXPECT_EQ(d.Rows[3][8], 8 * 20 + 3);
  unlink(png.c_str());

  // The same grey bitmap goes to every PNM type, and only the header is checked here. Magic is the
  // type digit after "P" in a PNM header: 4 for .pbm, 5 for .pgm, 6 for .ppm and 7 for .pam.
  const struct {
    const char* name;
    int magic;
  } kinds[] = {{"out.pbm", 4}, {"out.pgm", 5}, {"out.ppm", 6}, {"out.pam", 7}};
  for (const auto& k : kinds) {
    const std::string path = dir.Path() + k.name;
    oxtool::WriteImageFile(io, path);
    const oxtest::ParsedPnm p = oxtest::ParsePnm(oxtest::ReadFileBytes(path));
    EXPECT_TRUE(p.Ok) << k.name << ": " << p.Error;
    EXPECT_EQ(p.Magic, k.magic) << k.name;
    EXPECT_EQ(p.Width, 9);
    EXPECT_EQ(p.Height, 4);
    unlink(path.c_str());
  }
}

// The folder does not exist, so the write must throw a runtime_error whose text names both the
// path and the reason. FAIL catches a call that returns without throwing.
TEST(ImageWriter, MissingFolderNamesTheFileAndTheReason) {
  OXInitializeLibrary();
  TOrvexIO io;
  ASSERT_TRUE(io.OXBitmap()->Allocate(2, 2, ox8g));
  try {
    oxtool::WriteImageFile(io, "/nonexistent-dir/out.png");
    FAIL() << "no error raised";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("/nonexistent-dir/out.png"), std::string::npos) << text;
    EXPECT_NE(text.find("does not exist"), std::string::npos) << text;
  }
}

// An EntryCount of zero covers the whole folder, so a half-written file left under any other name
// would also fail the test, not just one at the target path.
TEST(ImageWriter, FailedWriteLeavesNoFile) {
  OXInitializeLibrary();
  oxtest::TempDirGuard dir;
  TOrvexIO io;  // nothing to write: the save refuses
  const std::string path = dir.Path() + "out.ppm";
  EXPECT_THROW(oxtool::WriteImageFile(io, path), std::runtime_error);
  EXPECT_FALSE(oxtest::FileExists(path));
  EXPECT_EQ(dir.EntryCount(), 0) << "no temporary file may remain";
}

}  // namespace
