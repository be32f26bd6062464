// The despeck tool end to end, in-process: fixtures are PBM/PGM files
// written in code, loaded through the library's input component.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include "despeck/cli.h"
#include "support/pnm_parse.h"
#include "support/png_decode.h"
#include "support/pnm_builder.h"
#include "support/temp_dir_guard.h"
#include "tool_test_support.h"

namespace {

using oxtest::ParsedPnm;
using oxtest::RunTool;
using oxtest::ToolRun;

// The fixtures are PNM files: a library without the PNM reader or its
// extensions is a failure here, not a reason to skip.
#define REQUIRE_PNM_LOADING()                                       \
  do {                                                              \
    const std::string reason = oxtest::PnmLoadUnavailableReason(); \
    ASSERT_TRUE(reason.empty()) << "needs PNM loading: " << reason; \
  } while (0)

// A 20 x 10 page: a lone black pixel at (3, 2), a 3 x 3 black block at
// (12..14, 5..7), white elsewhere. 'X' is black.
std::vector<std::string> SpeckPage() {
  // The rows are indexed as rows[y][x], and 'X' is black.
  std::vector<std::string> rows(10, std::string(20, '.'));
  rows[2][3] = 'X';
  for (int y = 5; y <= 7; ++y)
    for (int x = 12; x <= 14; ++x) rows[size_t(y)][size_t(x)] = 'X';
  return rows;
}

// PBM packs 8 pixels per byte, most significant bit first, pads each row to a whole byte and uses
// 1 for black. For width 20, rowBytes is 3, so (13, 6) is byte 6*3+1=19, bit 7-5=2.
bool PbmBlack(const ParsedPnm& p, int x, int y) {
  const int64_t rowBytes = (p.Width + 7) / 8;
  return (p.Raster[size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
}

// Removes what a test wrote so that the folder guard finds it empty.
struct Cleanup {
  std::vector<std::string> files;
  // Each added file is unlinked and any error is ignored. Because tests declare the Cleanup after
  // the TempDirGuard, it is destroyed first, before the guard checks that the folder is empty.
  ~Cleanup() {
    for (const auto& f : files) unlink(f.c_str());
  }
  // The reference points into the vector, so callers copy it at once; a later Add may reallocate
  // the vector and leave the reference dangling.
  const std::string& Add(const std::string& f) { return files.emplace_back(f); }
};

// The failure is the same whether or not a reader claims the extension: status 1, the path and "No
// such file" on stderr, and nothing on stdout.
TEST(DespeckTool, MissingFileFailsWithItsName) {
  oxtest::TempDirGuard dir;
  // One extension a reader claims, one no reader claims.
  for (const char* name : {"absent.bmp", "absent.xyz"}) {
    const std::string path = dir.Path() + name;
    const ToolRun r = RunTool({"info", path});
    EXPECT_EQ(r.Status, 1) << name;
    EXPECT_NE(r.Err.find(path), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("No such file"), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
  }
}

// --keep-partial writes nothing when no pixels were loaded at all, so the folder stays empty.
TEST(DespeckTool, MissingFileWritesNoOutput) {
  oxtest::TempDirGuard dir;
  const ToolRun r = RunTool({"convert", dir.Path() + "absent.pbm", dir.Path() + "out.png", "--keep-partial"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(dir.EntryCount(), 0) << r.Err;
}

// Six bytes of text under an unknown extension cannot be decoded, so the tool exits with 1, names
// the path and creates no output file.
TEST(DespeckTool, UndecodableFileFailsWithOne) {
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string path = c.Add(dir.Path() + "noise.xyz");
  oxtest::WriteFileBytes(path, {'h', 'e', 'l', 'l', 'o', '\n'});
  const ToolRun r = RunTool({"convert", path, dir.Path() + "out.png"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find(path), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("cannot decode"), std::string::npos) << r.Err;
  EXPECT_FALSE(oxtest::FileExists(dir.Path() + "out.png"));
}

TEST(DespeckTool, InfoOfABilevelPbm) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string path = c.Add(dir.Path() + "page.pbm");
  oxtest::WriteFileBytes(path, oxtest::PbmRaw(SpeckPage()));
  const ToolRun r = RunTool({"info", path});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The info lines are key=value pairs in a fixed order. PBM stores no resolution, so the 300 dpi
  // comes from the loader.
  EXPECT_EQ(r.Out,
            "file_type=12\n"
            "file_type_str=Portable Pixmap, Graymap, Bitmap (PXM)\n"
            "width=20\n"
            "height=10\n"
            "bits_per_sample=1\n"
            "samples_per_pixel=1\n"
            "dpi_x=300\n"
            "dpi_y=300\n"
            "image_count=1\n"
            "pixel_format=ox1g\n"
            "has_alpha=0\n");
  EXPECT_TRUE(r.Err.empty()) << r.Err;
}

// A plain load reports the file's 8 bits per sample but gives the in-memory form ox24RGB as the
// pixel format. With --native, the 16-bit grey file keeps 16 bits and loads as ox16g.
TEST(DespeckTool, InfoOfGreyPgmPlainAndNative) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string g8 = c.Add(dir.Path() + "grey8.pgm");
  oxtest::WriteFileBytes(g8, oxtest::PnmRaw(5, 3, 2, 255, {0, 50, 100, 150, 200, 250}));
  ToolRun r = RunTool({"info", g8});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("width=3\nheight=2\nbits_per_sample=8\nsamples_per_pixel=1\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("pixel_format=ox24RGB\n"), std::string::npos) << r.Out;

  const std::string g16 = c.Add(dir.Path() + "grey16.pgm");
  oxtest::WriteFileBytes(g16, oxtest::PnmRaw16(5, 2, 1, 65535, {0x1234, 0xFFFF}));
  r = RunTool({"info", g16, "--native"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("bits_per_sample=16\n"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("pixel_format=ox16g\n"), std::string::npos) << r.Out;
}

// With the default limit of 5 pixels, the one-pixel speck at (3, 2) goes and the 9-pixel block
// stays, so exactly 9 black pixels remain.
TEST(DespeckTool, CleanRemovesAOnePixelSpeckAndKeepsTheBlock) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string in = c.Add(dir.Path() + "page.pbm");
  const std::string out = c.Add(dir.Path() + "clean.pbm");
  oxtest::WriteFileBytes(in, oxtest::PbmRaw(SpeckPage()));
  const ToolRun r = RunTool({"clean", in, out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const ParsedPnm p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
  ASSERT_TRUE(p.Ok) << p.Error;
  ASSERT_EQ(p.Width, 20);
  ASSERT_EQ(p.Height, 10);
  EXPECT_FALSE(PbmBlack(p, 3, 2)) << "the speck is still there";
  int black = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) black += PbmBlack(p, x, y);
  EXPECT_EQ(black, 9) << "the 3 x 3 block must stay whole";
  EXPECT_TRUE(PbmBlack(p, 13, 6));
}

TEST(DespeckTool, CleanOptionsReachTheOperation) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string in = c.Add(dir.Path() + "page.pbm");
  const std::string out = c.Add(dir.Path() + "clean.pbm");
  oxtest::WriteFileBytes(in, oxtest::PbmRaw(SpeckPage()));

  // Ten pixels or fewer: the 9-pixel block goes too.
  ToolRun r = RunTool({"clean", in, out, "--pixels", "10"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ParsedPnm p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
  ASSERT_TRUE(p.Ok);
  EXPECT_FALSE(PbmBlack(p, 13, 6));

  // White specks only: the black ones stay.
  r = RunTool({"clean", in, out, "--noise-color", "white"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
  ASSERT_TRUE(p.Ok);
  EXPECT_TRUE(PbmBlack(p, 3, 2));

  // Two diagonal pixels: one speck of 2 with diagonals, two specks of 1
  // without; --pixels 1 removes them only in the second case.
  std::vector<std::string> rows(6, std::string(6, '.'));
  rows[2][2] = 'X';
  rows[3][3] = 'X';
  oxtest::WriteFileBytes(in, oxtest::PbmRaw(rows));
  // With diagonal linking, (2, 2) and (3, 3) form one speck of 2 pixels, which is over the limit
  // of 1, so both stay.
  r = RunTool({"clean", in, out, "--pixels", "1"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
  EXPECT_TRUE(PbmBlack(p, 2, 2));
  r = RunTool({"clean", in, out, "--pixels", "1", "--no-diagonal"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
  EXPECT_FALSE(PbmBlack(p, 2, 2));
  EXPECT_FALSE(PbmBlack(p, 3, 3));
}

// PNG grey is the reverse of PBM, with 1 meaning white, and it also packs pixels most significant
// bit first. So x=3 is bit 7-3=4 and x=4 is bit 3 of the row's first byte.
TEST(DespeckTool, ConvertPbmToOneBitPng) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string in = c.Add(dir.Path() + "page.pbm");
  const std::string out = c.Add(dir.Path() + "page.png");
  oxtest::WriteFileBytes(in, oxtest::PbmRaw(SpeckPage()));
  const ToolRun r = RunTool({"convert", in, out});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const oxtest::DecodedPng d = oxtest::DecodePng(oxtest::ReadFileBytes(out));
  ASSERT_TRUE(d.Ok) << d.Error;
  EXPECT_EQ(d.BitDepth, 1);
  EXPECT_EQ(d.ColorType, PNG_COLOR_TYPE_GRAY);
  ASSERT_EQ(d.Height, 10u);
  // PNG grey: 1 is white. (3, 2) is black, (4, 2) white.
  EXPECT_EQ((d.Rows[2][0] >> 4) & 1, 0);
  EXPECT_EQ((d.Rows[2][0] >> 3) & 1, 1);
  ASSERT_TRUE(d.HasPhys);
  // pHYs stores pixels per metre: 300 / 0.0254 = 11811.
  EXPECT_EQ(d.PhysX, 11811u);  // 300 dpi
}

TEST(DespeckTool, TruncatedFileIsWrittenOnlyWithKeepPartial) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string in = c.Add(dir.Path() + "cut.pbm");
  const std::string out = c.Add(dir.Path() + "cut.pgm");
  std::vector<uint8_t> bytes = oxtest::PbmRaw(SpeckPage());
  // Each row takes 3 bytes, so cutting 9 bytes from the end removes the raster's last 3 rows, 7 to
  // 9.
  bytes.resize(bytes.size() - 9);  // the last rows are missing
  oxtest::WriteFileBytes(in, bytes);

  ToolRun r = RunTool({"convert", in, out});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find(in), std::string::npos) << r.Err;
  EXPECT_FALSE(oxtest::FileExists(out));

  // Partial output is written, but the exit status still reports the failed load.
  r = RunTool({"convert", in, out, "--keep-partial"});
  EXPECT_EQ(r.Status, 1) << "the load still failed";
  EXPECT_NE(r.Err.find("partly decoded"), std::string::npos) << r.Err;
  const ParsedPnm p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
  ASSERT_TRUE(p.Ok) << p.Error;
  EXPECT_EQ(p.Width, 20);
  EXPECT_EQ(p.Height, 10);
  // Rows 0..6 arrived whole: each of their pixels is kept, the lone speck
  // at (3, 2) and the top of the block included.
  const std::vector<std::string> page = SpeckPage();
  // The output is PGM, so Raster holds one byte per pixel, 0 for black and 255 for white: 20 * 10
  // = 200 bytes.
  ASSERT_EQ(p.Raster.size(), size_t(20 * 10));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(p.Raster[size_t(y * 20 + x)], page[size_t(y)][size_t(x)] == 'X' ? 0 : 255) << x << "," << y;
}

TEST(DespeckTool, UnwritableOutputFailsWithOne) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string in = c.Add(dir.Path() + "page.pbm");
  oxtest::WriteFileBytes(in, oxtest::PbmRaw(SpeckPage()));
  // The output's folder does not exist, so the write fails with status 1 and a message that quotes
  // the full output path.
  const ToolRun r = RunTool({"convert", in, dir.Path() + "no-such-dir/out.png"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("cannot write \"" + dir.Path() + "no-such-dir/out.png\""), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("does not exist"), std::string::npos) << r.Err;
}

TEST(DespeckTool, NoProgressLineWhenStderrIsNoTerminal) {
  REQUIRE_PNM_LOADING();
  oxtest::TempDirGuard dir;
  Cleanup c;
  const std::string in = c.Add(dir.Path() + "page.pbm");
  const std::string out = c.Add(dir.Path() + "page.pam");
  oxtest::WriteFileBytes(in, oxtest::PbmRaw(SpeckPage()));
  // RunTool's stderr is not a terminal, so a successful run leaves stderr completely empty.
  const ToolRun r = RunTool({"clean", in, out});
  ASSERT_EQ(r.Status, 0);
  EXPECT_TRUE(r.Err.empty()) << r.Err;
}

}  // namespace
