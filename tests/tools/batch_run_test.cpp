// Whole runs of convert and clean over many files, through the library's
// readers and writers: pages, resolution, specks, the report, failures that
// do not stop the others, and inputs that are never overwritten by mistake.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/library/library_startup.h"
#include "io/file_format_registry.h"
#include "io/format_detection.h"
#include "io/orvex_io.h"
#include "io/params/tiff_params.h"
#include "support/bmp_builder.h"
#include "support/corpus.h"
#include "support/pnm_builder.h"
#include "support/pnm_parse.h"
#include "support/temp_dir_guard.h"
#include "tool_test_support.h"

namespace {

using oxtest::RunTool;
using oxtest::ToolRun;
using Page = std::vector<std::string>;  // rows of '.' (white) and 'X' (black)

// Little-endian, to match the "II" byte order that BilevelTiff writes.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Low half first, so the four bytes come out in little-endian order.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An uncompressed, min-is-white bilevel TIFF with one directory per page,
// each page followed by its strip, at `dpi`.
std::vector<uint8_t> BilevelTiff(const std::vector<Page>& pages, uint32_t dpi) {
  // Header: "II" and 42, then the first directory offset, 8, which points just past these 8 bytes.
  std::vector<uint8_t> b = {'I', 'I', 42, 0};
  Put32(b, 8);
  for (size_t i = 0; i < pages.size(); ++i) {
    const Page& page = pages[i];
    // The width is taken from the first row. Rows are packed to whole bytes, e.g. 24 pixels give 3
    // bytes and 25 give 4.
    const uint32_t w = uint32_t(page[0].size()), h = uint32_t(page.size()), rowBytes = (w + 7) / 8;
    const uint32_t entries = 10, ifdSize = 2 + entries * 12 + 4;
    // Each page is laid out as the directory, then the 8-byte resolution rational, then the strip.
    // For the first page ifd = 8, res = 8 + 126 = 134 and strip = 142.
    const uint32_t ifd = uint32_t(b.size()), res = ifd + ifdSize, strip = res + 8;
    // The next directory starts right after this page's strip. The last page writes 0, which ends
    // the chain.
    const uint32_t next = i + 1 < pages.size() ? strip + rowBytes * h : 0;
    Put16(b, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
      Put16(b, tag);
      Put16(b, type);
      Put32(b, 1);
      // A SHORT value goes at the start of the 4-byte value field, padded with zeros, as in
      // little-endian TIFF.
      if (type == 3) {
        Put16(b, uint16_t(value));
        Put16(b, 0);
      } else {
        Put32(b, value);
      }
    };
    // Ten entries in ascending tag order, to match entries above; adding a tag means changing that
    // count, which also shifts res and strip.
    entry(256, 4, w);
    entry(257, 4, h);
    entry(258, 3, 1);
    entry(259, 3, 1);
    entry(262, 3, 0);  // min-is-white: 1 is black
    entry(273, 4, strip);
    entry(278, 4, h);
    entry(279, 4, rowBytes * h);
    // A RATIONAL takes 8 bytes and cannot sit inline, so both resolution tags point to the single
    // value written after the directory.
    entry(282, 5, res);
    entry(283, 5, res);
    Put32(b, next);
    // The resolution is stored as dpi / 1.
    Put32(b, dpi);
    Put32(b, 1);
    for (const std::string& row : page) {
      std::vector<uint8_t> bits(rowBytes, 0);
      for (uint32_t x = 0; x < w; ++x)
        if (row[x] == 'X') bits[x / 8] |= uint8_t(0x80 >> (x % 8));
      b.insert(b.end(), bits.begin(), bits.end());
    }
  }
  return b;
}

// A 24 x 12 page with `specks` lone black pixels in its top row (every
// other column) and a 4 x 4 block that is larger than any speck.
Page SpeckPage(int specks) {
  Page rows(12, std::string(24, '.'));
  // The specks sit on row 1 at columns 2, 4, 6 and so on, each with no black neighbour. At most 11
  // fit in 24 columns.
  for (int i = 0; i < specks; ++i) rows[1][size_t(2 + 2 * i)] = 'X';
  // The 4 x 4 block at columns 10 to 13 and rows 6 to 9 is what a clean must keep, while every
  // speck goes.
  for (int y = 6; y < 10; ++y)
    for (int x = 10; x < 14; ++x) rows[size_t(y)][size_t(x)] = 'X';
  return rows;
}

struct LoadedPage {
  bool Ok = false;
  Page Rows;
  int32_t DpiX = 0;
};

// Loads one page with the library and reads it back as '.'/'X' rows.
LoadedPage Load(const std::string& file, int32_t index) {
  LoadedPage out;
  ox::TOrvexIO io;
  io.Params().SetImageIndex(index);
  // The image index is set before loading, which picks the page.
  out.Ok = io.LoadFromFile(file, true);
  if (!out.Ok) return out;
  ox::TOXBitmap& bmp = *io.OXBitmap();
  out.DpiX = io.Params().DpiX();
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      const ox::TRGB c = bmp.Pixels(x, y);
      // Only red is tested, against a threshold of 128, which is enough for the bilevel pages
      // these tests compare.
      row += c.r < 128 ? 'X' : '.';
    }
    out.Rows.push_back(row);
  }
  return out;
}

class DespeckBatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work folder sits inside the guard's private temporary folder.
    ox::OXInitializeLibrary();
    work_ = dir_.Path() + "work/";
    std::filesystem::create_directories(work_);
  }
  // TearDown runs before the fixture's members are destroyed. Removing the work folder here leaves
  // the guard's folder empty when the guard checks for leftover files.
  void TearDown() override { std::filesystem::remove_all(work_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    oxtest::WriteFileBytes(work_ + name, bytes);
    return work_ + name;
  }
  std::vector<std::string> ReadLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  oxtest::TempDirGuard dir_;
  std::string work_;
};

TEST_F(DespeckBatchRun, EveryPageOfAMultiPageTiffIsCleanedAndKept) {
  // Three pages with 1, 3 and 2 specks, 6 in all, at 204 dpi so that the resolution check below
  // sees a value other than 300.
  const std::string in = Write("fax.tif", BilevelTiff({SpeckPage(1), SpeckPage(3), SpeckPage(2)}, 204));
  const ToolRun r = RunTool({"clean", in, "--out-dir", work_ + "out", "--pixels", "2", "--report",
                             work_ + "report.jsonl"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string out = work_ + "out/fax.tif";
  // All three pages must come out of the clean, not just the first.
  ASSERT_EQ(ox::FileImageCount(out), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const LoadedPage p = Load(out, i);
    ASSERT_TRUE(p.Ok) << i;
    Page want = SpeckPage(0);
    EXPECT_EQ(p.Rows, want) << "page " << i << ": specks gone, the block kept";
    EXPECT_EQ(p.DpiX, 204) << "resolution kept";
  }
  const std::vector<std::string> report = ReadLines(work_ + "report.jsonl");
  ASSERT_EQ(report.size(), 1u);
  // One report line per input file, not per page. It must give 3 pages and the speck total 1 + 3 +
  // 2 = 6.
  EXPECT_NE(report[0].find("\"status\":\"ok\",\"pages\":3,\"specks\":6,"), std::string::npos) << report[0];
}

TEST_F(DespeckBatchRun, IndexTakesOnePage) {
  const std::string in = Write("fax.tif", BilevelTiff({SpeckPage(1), SpeckPage(3)}, 300));
  // The index is zero-based, so 1 takes the second page, the one with three specks.
  const ToolRun r = RunTool({"convert", in, "-o", work_ + "second.tif", "--index", "1"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ox::FileImageCount(work_ + "second.tif"), 1);
  EXPECT_EQ(Load(work_ + "second.tif", 0).Rows, SpeckPage(3));
}

TEST_F(DespeckBatchRun, AFailingFileIsNamedAndTheOthersGoOn) {
  std::vector<std::string> args = {"clean", "--out-dir", work_ + "out", "-j", "2", "--report", work_ + "r.jsonl",
                                   "--format", "tiff-g4"};
  for (int i = 0; i < 5; ++i)
    args.push_back(Write("p" + std::to_string(i) + ".tif", BilevelTiff({SpeckPage(i)}, 300)));
  // A valid header whose directory, at offset 8, is cut off after one byte.
  const std::string broken = Write("broken.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 1});
  args.push_back(broken);
  const ToolRun r = RunTool(args);
  // The run as a whole reports failure, yet the loop below expects all five good files to have
  // been written.
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find(broken), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("1 of 6 files failed"), std::string::npos) << r.Err;
  for (int i = 0; i < 5; ++i) {
    const LoadedPage p = Load(work_ + "out/p" + std::to_string(i) + ".tif", 0);
    ASSERT_TRUE(p.Ok) << i;
    EXPECT_EQ(p.Rows, SpeckPage(0)) << i;
  }
  // No partial output is left for the file that could not be read.
  EXPECT_FALSE(oxtest::FileExists(work_ + "out/broken.tif"));
  const std::vector<std::string> report = ReadLines(work_ + "r.jsonl");
  // Six lines, one per input file, including the broken one.
  ASSERT_EQ(report.size(), 6u);
  int ok = 0, failed = 0;
  for (const std::string& line : report) {
    ok += line.find("\"status\":\"ok\"") != std::string::npos;
    if (line.find("\"status\":\"error\"") != std::string::npos) {
      ++failed;
      EXPECT_NE(line.find("broken.tif"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(ok, 5);
  EXPECT_EQ(failed, 1);
}

TEST_F(DespeckBatchRun, AnInputIsReplacedOnlyInPlace) {
  const std::vector<uint8_t> original = oxtest::PbmRaw(SpeckPage(2));
  const std::string in = Write("page.pbm", original);
  // Giving the input again as the output must be refused without touching the file, and the
  // message must point to --in-place.
  ToolRun r = RunTool({"clean", in, in});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("--in-place"), std::string::npos) << r.Err;
  EXPECT_EQ(oxtest::ReadFileBytes(in), original);

  r = RunTool({"clean", in, "--in-place"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // After the in-place clean, the only entry left in the work folder is page.pbm itself.
  EXPECT_EQ(Load(in, 0).Rows, SpeckPage(0));
  // Nothing beside it: the replacement went through a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_), {}), 1);
}

TEST_F(DespeckBatchRun, InputsFromAList) {
  std::string list;
  // Each path returned by Write gets its own line in the list file.
  for (int i = 0; i < 3; ++i) list += Write("l" + std::to_string(i) + ".pbm", oxtest::PbmRaw(SpeckPage(i))) + "\n";
  Write("list.txt", std::vector<uint8_t>(list.begin(), list.end()));
  const ToolRun r = RunTool({"convert", "--files-from", work_ + "list.txt", "--out-dir", work_ + "png",
                             "--format", "png"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Each listed input becomes a PNG of the same base name in the output folder, holding the same
  // page.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Load(work_ + "png/l" + std::to_string(i) + ".png", 0).Rows, SpeckPage(i));
}

TEST_F(DespeckBatchRun, ASinglePageOutputOfAMultiPageInputSaysWhatItLeftOut) {
  const std::string in = Write("two.tif", BilevelTiff({SpeckPage(1), SpeckPage(2)}, 300));
  const ToolRun r = RunTool({"convert", in, work_ + "first.png"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The conversion still succeeds, but the message must say that only page 1 of 2 went into the
  // single-page format.
  EXPECT_NE(r.Err.find("wrote page 1 of 2"), std::string::npos) << r.Err;
  EXPECT_EQ(Load(work_ + "first.png", 0).Rows, SpeckPage(1));
}

TEST_F(DespeckBatchRun, ConvertKeepsTheAlphaOfABmp) {
  oxtest::BmpSpec s;
  s.headerSize = 124;
  s.width = 3;
  // A negative height stores the rows top-down; there is a single row here.
  s.height = -1;
  s.bitCount = 32;
  // Compression 3 applies the four masks to each 32-bit pixel, giving red, green, blue and alpha.
  s.compression = 3;
  s.masks[0] = 0x00FF0000;
  s.masks[1] = 0x0000FF00;
  s.masks[2] = 0x000000FF;
  s.masks[3] = 0xFF000000;
  for (uint32_t px : {0x80112233u, 0x00445566u, 0xFF778899u})
    for (int k = 0; k < 4; ++k) s.pixels.push_back(uint8_t(px >> (8 * k)));
  const std::string in = Write("alpha.bmp", oxtest::BuildBmp(s));
  const ToolRun r = RunTool({"convert", in, work_ + "alpha.png"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ox::TOrvexIO io;
  ASSERT_TRUE(io.LoadFromFile(work_ + "alpha.png", true));
  ox::TOXBitmap& b = *io.OXBitmap();
  ASSERT_TRUE(b.HasAlphaChannel());
  // The first pixel's top byte, 0x80, must come through as a partial alpha, not be rounded to 0 or
  // 255.
  EXPECT_EQ(b.Alpha(0, 0), 0x80);
  EXPECT_EQ(b.Alpha(1, 0), 0x00);
  EXPECT_EQ(b.Alpha(2, 0), 0xFF);
  EXPECT_EQ(b.Pixels(2, 0), (ox::TRGB{0x99, 0x88, 0x77}));
}

// The extension picks the format (any case); PNM names pick the member of
// the family whatever the page is.
TEST_F(DespeckBatchRun, EachExtensionWritesItsFormat) {
  std::vector<int64_t> grey;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) grey.push_back(x * 20 + y);
  const std::string in = Write("grey.pgm", oxtest::PnmPlain(2, 9, 4, 255, grey));
  struct Case {
    const char* name;
    int32_t fileType;
    int pnmMagic;  // 0: not PNM
  };
  // The extensions differ in case on purpose; "out.PNG" checks that capitals pick the same format.
  for (const Case& c : std::vector<Case>{{"out.PNG", ox::ioPNG, 0},
                                         {"out.tif", ox::ioTIFF, 0},
                                         {"out.bmp", ox::ioBMP, 0},
                                         {"out.jpg", ox::ioJPEG, 0},
                                         {"out.pbm", ox::ioPXM, 4},
                                         {"out.pgm", ox::ioPXM, 5},
                                         {"out.ppm", ox::ioPXM, 6},
                                         {"out.pam", ox::ioPXM, 7}}) {
    const std::string out = work_ + c.name;
    const ToolRun r = RunTool({"convert", in, out});
    ASSERT_EQ(r.Status, 0) << c.name << ": " << r.Err;
    if (c.pnmMagic == 7) {
      // The library does not read PAM back: its header says enough.
      const oxtest::ParsedPnm p = oxtest::ParsePnm(oxtest::ReadFileBytes(out));
      // Magic 7 is checked from the header alone, with no loading.
      EXPECT_EQ(p.Magic, 7);
      EXPECT_EQ(p.Width, 9);
      EXPECT_EQ(p.Height, 4);
      continue;
    }
    ox::TOrvexIO io;
    ASSERT_TRUE(io.LoadFromFile(out, true)) << c.name;
    EXPECT_EQ(io.Params().FileType, c.fileType) << c.name;
    EXPECT_EQ(io.OXBitmap()->Width(), 9) << c.name;
    EXPECT_EQ(io.OXBitmap()->Height(), 4) << c.name;
    if (c.pnmMagic) {
      // The magic in the written header shows which member of the PNM family was chosen.
      EXPECT_EQ(oxtest::ParsePnm(oxtest::ReadFileBytes(out)).Magic, c.pnmMagic) << c.name;
    }
    if (c.fileType == ox::ioPNG || c.fileType == ox::ioTIFF || c.fileType == ox::ioBMP) {
      // Only PNG, TIFF and BMP are checked pixel for pixel; JPEG may alter values.
      EXPECT_EQ(io.OXBitmap()->Pixels(8, 3).g, 8 * 20 + 3) << c.name << ": lossless";
    }
  }
}

TEST_F(DespeckBatchRun, AFailedWriteNamesTheFileAndLeavesNothing) {
  const std::string in = Write("page.pbm", oxtest::PbmRaw(SpeckPage(1)));
  // The output folder does not exist, so the write has to fail.
  const std::string out = work_ + "missing-folder/out.png";
  const ToolRun r = RunTool({"convert", in, out});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find(out), std::string::npos) << r.Err;
  EXPECT_FALSE(oxtest::FileExists(out));
  // Only page.pbm remains, so a failed write must not leave any temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_), {}), 1) << "no temporary file remains";
}

// Real multi-page and multi-frame files: every DCX page is cleaned into a
// TIFF of as many bilevel pages; a GIF frame is picked with --index.
TEST_F(DespeckBatchRun, DcxPagesAndGifFramesFromTheCorpus) {
  OX_REQUIRE_CORPUS();
  const std::string dcx = oxtest::CorpusPath("dcx/feyn_3pages_bilevel.dcx");
  ToolRun r = RunTool({"clean", dcx, "--out-dir", work_ + "out", "--report", work_ + "r.jsonl"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string tif = work_ + "out/feyn_3pages_bilevel.tif";
  // The DCX becomes one TIFF named after it, holding all three pages.
  ASSERT_EQ(ox::FileImageCount(tif), 3);
  for (int32_t i = 0; i < 3; ++i) {
    ox::TOrvexIO io;
    io.Params().SetImageIndex(i);
    ASSERT_TRUE(io.LoadFromFile(tif, true)) << i;
    EXPECT_EQ(io.OXBitmap()->PixelFormat(), ox::ox1g) << i;
    EXPECT_EQ(io.OXBitmap()->Width(), 800) << i;
    // Every cleaned page must be bilevel and G4-compressed, with the source width kept.
    EXPECT_EQ(io.Params().TIFF_Compression, ox::ioTIFF_G4FAX) << i;
  }
  const std::vector<std::string> report = ReadLines(work_ + "r.jsonl");
  ASSERT_EQ(report.size(), 1u);
  EXPECT_NE(report[0].find("\"pages\":3"), std::string::npos) << report[0];

  // info with --index 2 describes the third page.
  r = RunTool({"info", dcx, "--index", "2"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("height=600"), std::string::npos) << r.Out;

  const std::string gif = oxtest::CorpusPath("gif/dispose_bgnd.gif");
  r = RunTool({"convert", gif, "-o", work_ + "frame3.png", "--index", "3"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  ox::TOrvexIO frame, viaLibrary;
  ASSERT_TRUE(frame.LoadFromFile(work_ + "frame3.png", true));
  // The frame that convert wrote must match, pixel for pixel, frame 3 as the library decodes it
  // straight from the GIF.
  viaLibrary.Params().SetImageIndex(3);
  ASSERT_TRUE(viaLibrary.LoadFromFile(gif, true));
  ASSERT_EQ(frame.OXBitmap()->Width(), viaLibrary.OXBitmap()->Width());
  for (int32_t y = 0; y < frame.OXBitmap()->Height(); ++y)
    for (int32_t x = 0; x < frame.OXBitmap()->Width(); ++x)
      ASSERT_EQ(frame.OXBitmap()->Pixels(x, y), viaLibrary.OXBitmap()->Pixels(x, y)) << x << "," << y;
}

}  // namespace
