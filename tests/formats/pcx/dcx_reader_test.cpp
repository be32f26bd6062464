// The DCX reader and its content test on files built in code: page choice
// and its clamp, page lengths, refusals of broken tables.
#include <gtest/gtest.h>

#include <string>

#include "formats/pcx/dcx_reader.h"
#include "formats/pcx/dcx_table.h"
#include "formats/pcx/pcx_builder.h"
#include "io/format_detection.h"

namespace {

using Bytes = oxtest::PcxBytes;
using oxtest::DcxFile;
using oxtest::PcxSpec;

// DcxRun holds everything one read produced. It is heap-allocated so the addresses of Aborting and
// Why, handed to the progress record, stay valid after ReadPage returns.
struct DcxRun {
  ox::TOXBitmap Bitmap;
  ox::TIOParams Params;
  bool Aborting = false;
  std::string Why;
};

// Places `prefix` filler bytes before the file and starts the stream at the file's first byte.
// This checks that the reader takes offsets relative to where the stream stands. The requested
// page goes in through DCX_ImageIndex.
std::unique_ptr<DcxRun> ReadPage(const Bytes& file, int32_t index, bool preview = false, size_t prefix = 0) {
  auto run = std::make_unique<DcxRun>();
  Bytes data(prefix, 0x77);
  data.insert(data.end(), file.begin(), file.end());
  ox::TOXMemoryStream stream(data);
  stream.SetPosition(int64_t(prefix));
  run->Params.DCX_ImageIndex = index;
  ox::TProgressRec progress;
  progress.Aborting = &run->Aborting;
  progress.ErrorText = &run->Why;
  ox::DCXReadStream(stream, run->Bitmap, run->Params, preview, progress);
  return run;
}

// A bilevel page of width 8 whose every byte is `fill`: the page number
// can be read back from its pixels.
Bytes Page(uint8_t fill, int height = 2) {
  PcxSpec s;
  s.width = 8, s.height = height, s.bits = 1;
  // At width 8 and 1 bit, a row is 1 byte, rounded up to an even 2, so each row is one two-byte
  // plane line of `fill`.
  return oxtest::PcxFile(s, std::vector<Bytes>(size_t(height), Bytes{fill, fill}));
}

TEST(DcxReader, TheChosenPageIsDecodedAsBilevel) {
  const Bytes file = DcxFile({Page(0x01), Page(0x02), Page(0x03)});
  auto run = ReadPage(file, 1);
  EXPECT_FALSE(run->Aborting) << run->Why;
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g);
  // Index 1 is the second page, so the first byte of row 0 must be its fill, 0x02.
  EXPECT_EQ(run->Bitmap.ScanLine(0)[0], 0x02);
  EXPECT_EQ(run->Params.ImageCount(), 3);
  EXPECT_EQ(run->Params.ImageIndex(), 1);
}

TEST(DcxReader, AnIndexBeyondThePagesLoadsTheLastAndIsStoredBack) {
  const Bytes file = DcxFile({Page(0x01), Page(0x02), Page(0x03)});
  // Index 5 is clamped to the last page, 2, and the clamped value is written back into
  // DCX_ImageIndex as well as ImageIndex. Below, -4 is clamped to page 0.
  auto run = ReadPage(file, 5);
  EXPECT_FALSE(run->Aborting) << run->Why;
  EXPECT_EQ(run->Bitmap.ScanLine(0)[0], 0x03);
  EXPECT_EQ(run->Params.ImageIndex(), 2);
  EXPECT_EQ(run->Params.DCX_ImageIndex, 2);
  EXPECT_EQ(run->Params.ImageCount(), 3);
  run = ReadPage(file, -4);
  EXPECT_EQ(run->Bitmap.ScanLine(0)[0], 0x01);
  EXPECT_EQ(run->Params.ImageIndex(), 0);
}

TEST(DcxReader, APageEndsAtTheNearestOffsetAboveItsOwn) {
  // Pages stored in the order 2, 0, 1 while the table lists 0, 1, 2; each
  // page is 8-bit with its palette at its end, so a wrong length shows as
  // a wrong colour.
  auto page = [](uint8_t red) {
    PcxSpec s;
    s.width = 2, s.bits = 8;
    Bytes pal(768, 0);
    pal[0] = red;
    return oxtest::PcxFile(s, {{0, 0}}, pal);
  };
  const Bytes p0 = page(10), p1 = page(20), p2 = page(30);
  // The table is 20 bytes: 4 of magic, then three offsets and the zero terminator. Page 2 sits at
  // 20, page 0 right after it, and page 1 last. Page 2 must end at page 0's offset, not the next
  // table entry, and page 1 runs to the end of the file. Page i has red 10*(i+1).
  const uint32_t table = 4 + 4 * 4;
  const uint32_t at2 = table, at0 = at2 + uint32_t(p2.size()), at1 = at0 + uint32_t(p0.size());
  const Bytes file = DcxFile({p2, p0, p1}, {at0, at1, at2});
  for (int i = 0; i < 3; ++i) {
    auto run = ReadPage(file, i);
    EXPECT_FALSE(run->Aborting) << i << ": " << run->Why;
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(1, 0).r, 10 * (i + 1)) << i;
  }
}

TEST(DcxReader, WorksFromWhereTheStreamStands) {
  const Bytes file = DcxFile({Page(0x0A), Page(0x0B)});
  auto run = ReadPage(file, 1, false, 50);
  EXPECT_FALSE(run->Aborting) << run->Why;
  EXPECT_EQ(run->Bitmap.ScanLine(1)[0], 0x0B);
}

TEST(DcxReader, PreviewFillsTheParametersOfThePage) {
  const Bytes file = DcxFile({Page(0x0A, 3), Page(0x0B, 5)});
  auto run = ReadPage(file, 1, true);
  EXPECT_FALSE(run->Aborting) << run->Why;
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  EXPECT_EQ(run->Params.Height, 5);
  EXPECT_EQ(run->Params.ImageCount(), 2);
}

TEST(DcxReader, ATableOfTheFullSizeNeedsNoEndMarker) {
  // All 1024 entries point at 4100, just past a table with no terminator, so every index names the
  // same page. Index 2000 is clamped to 1023.
  std::vector<uint32_t> offsets(1024, 4 + 4 * 1024);
  const Bytes file = DcxFile({Page(0x5A)}, offsets, false);
  auto run = ReadPage(file, 2000);
  EXPECT_FALSE(run->Aborting) << run->Why;
  EXPECT_EQ(run->Params.ImageCount(), 1024);
  EXPECT_EQ(run->Params.ImageIndex(), 1023);
  EXPECT_EQ(run->Bitmap.ScanLine(0)[0], 0x5A);
}

struct BrokenTable {
  const char* name;
  Bytes file;
};

Bytes WrongMagic() {
  Bytes f = DcxFile({Page(1)});
  // Flipping the lowest bit of the first magic byte spoils the magic number while leaving the rest
  // of the file intact.
  f[0] ^= 1;
  return f;
}

class DcxBrokenTables : public ::testing::TestWithParam<BrokenTable> {};

TEST_P(DcxBrokenTables, AreRefusedByTheReaderAndTheContentTest) {
  const Bytes& file = GetParam().file;
  auto run = ReadPage(file, 0);
  EXPECT_TRUE(run->Aborting);
  EXPECT_FALSE(run->Why.empty());
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  ox::TOXMemoryStream stream(file);
  stream.SetPosition(0);
  // Detection must not report type 19 (DCX) for a file the reader refuses.
  EXPECT_NE(ox::DetectStreamFormat(stream), int32_t(19)) << "detection and reader must agree";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DcxBrokenTables,
    ::testing::Values(BrokenTable{"WrongMagic", WrongMagic()},
                      BrokenTable{"OffsetBeyondTheData", DcxFile({Page(1)}, {12, 100000})},
                      BrokenTable{"TableCutBeforeItsEnd", Bytes{0xB1, 0x68, 0xDE, 0x3A, 8, 0, 0, 0, 10, 5}},
                      BrokenTable{"MagicOnly", Bytes{0xB1, 0x68, 0xDE, 0x3A}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DcxReader, AnEmptyTableIsNotDetectedButRefusedByTheReader) {
  // The content test accepts a table that ends at once (every offset is
  // in range); the reader refuses it for having no pages.
  const Bytes file = DcxFile({}, {}, true);
  ox::TOXMemoryStream stream(file);
  EXPECT_TRUE(ox::IsDCXStream(stream));
  auto run = ReadPage(file, 0);
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Why.find("no pages"), std::string::npos) << run->Why;
}

TEST(DcxReader, TheContentTestAgreesWithDetectionAndKeepsThePosition) {
  const Bytes good = DcxFile({Page(1), Page(2)});
  Bytes data(9, 0);
  data.insert(data.end(), good.begin(), good.end());
  ox::TOXMemoryStream stream(data);
  stream.SetPosition(9);
  // The content test must accept a file that starts 9 bytes into the stream and leave the position
  // at 9.
  EXPECT_TRUE(ox::IsDCXStream(stream));
  EXPECT_EQ(stream.Position(), 9);
  stream.SetPosition(0);
  ox::TOXMemoryStream plain(good);
  EXPECT_TRUE(ox::IsDCXStream(plain));
  EXPECT_EQ(ox::DetectStreamFormat(plain), 19);
  EXPECT_EQ(plain.Position(), 0);
}

TEST(DcxTable, PageLengthsRunToTheNextOffsetOrTheEnd) {
  ox::TDCXTable t;
  t.Offsets = {100, 50, 300, 50};
  // With 1000 bytes, page 0 at 100 ends at 300, the nearest offset above it: 200. Page 1 at 50
  // ends at 100: 50. Page 2 at 300 has no offset above, so it runs to the end: 700. Page 3 repeats
  // 50 and also gets 50. Index 4 is past the table and gets 0.
  EXPECT_EQ(t.PageLength(0, 1000), 200);
  EXPECT_EQ(t.PageLength(1, 1000), 50);
  EXPECT_EQ(t.PageLength(2, 1000), 700);
  EXPECT_EQ(t.PageLength(3, 1000), 50);
  EXPECT_EQ(t.PageLength(4, 1000), 0);
}

}  // namespace
