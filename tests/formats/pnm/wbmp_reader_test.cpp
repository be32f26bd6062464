// The WBMP reader on fixtures built in code.
#include "formats/pnm/wbmp_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pnm/reader_test_harness.h"
#include "support/pnm_builder.h"

namespace {

using oxtest::PnmBytes;
using oxtest::ReaderOptions;

// Runs the WBMP reader through the shared harness, so each test gets back the bitmap, parameters,
// mask, abort flag and progress values of one read.
std::unique_ptr<oxtest::ReaderRun> Read(const PnmBytes& bytes, ReaderOptions options = {}) {
  return oxtest::RunReader(ox::WBMPReadStream, bytes, options);
}

// Each byte adds its low seven bits to the value, and a set top bit means another byte follows.
// For example, 0x82 0x2C gives (2 << 7) | 0x2C = 256 + 44 = 300, and 0x87 0x68 gives 7 * 128 + 104
// = 1000. In 0x7F 0x55 the first byte has its top bit clear, so the read stops after one byte with
// 127.
TEST(WbmpMultiByte, SevenBitsPerByteAtMostFourBytes) {
  const struct {
    PnmBytes bytes;
    uint32_t value;
    int64_t consumed;
  } cases[] = {
      {{0x00}, 0, 1},
      {{0x7F, 0x55}, 127, 1},
      {{0x81, 0x00}, 128, 2},
      {{0x82, 0x2C}, 300, 2},
      {{0x87, 0x68}, 1000, 2},
      {{0xFF, 0xFF, 0xFF, 0x7F}, (1u << 28) - 1, 4},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x01}, (1u << 28) - 1, 4},  // a fifth byte is not part of it
  };
  // The stream position shows how many bytes were used. After four 0xFF bytes the read stops at 28
  // bits and leaves the fifth byte alone, even though the fourth byte asked for more.
  for (const auto& c : cases) {
    ox::TOXMemoryStream s(c.bytes);
    uint32_t v = 0;
    EXPECT_TRUE(ox::ReadWBMPMultiByte(s, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(s.Position(), c.consumed);
  }
  // 0x82 asks for another byte that is not there, so the read must report failure instead of
  // returning a partial value.
  ox::TOXMemoryStream cut(PnmBytes{0x82});
  uint32_t v = 0;
  EXPECT_FALSE(ox::ReadWBMPMultiByte(cut, v));
}

// The builder writes each 'X' as a set bit, and the reader must show set bits as white. So a pixel
// is expected to be white exactly where the string has 'X'. Rows of 13 pixels take ceil(13 / 8) =
// 2 bytes, so the last three bits of each second byte are padding that must not shift the next
// row.
TEST(WbmpReader, RowsGoInUnchangedWithSetBitsWhite) {
  // 13 pixels: two bytes per row, the second one partly padding.
  const std::vector<std::string> rows = {"XXXXXXXXXXXXX", ".............", "X.X.X.X.X.X.X", "........XXXXX"};
  auto run = Read(oxtest::Wbmp(rows));
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox1g);
  ASSERT_EQ(run->Bitmap.Width(), 13);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      EXPECT_EQ(oxtest::White(run->Bitmap, int32_t(x), int32_t(y)), rows[y][x] == 'X') << x << "," << y;
}

// Width 300 needs two bytes in the multi-byte encoding. This checks that they follow the type byte
// and the fixed header byte, then that the whole multi-byte value reaches the parameters.
TEST(WbmpReader, MultiByteWidth300) {
  std::vector<std::string> rows(200, std::string(300, '.'));
  // Only the last pixel is set, so a wrong row length or a wrong padding step would misplace it.
  rows[199][299] = 'X';
  PnmBytes file = oxtest::Wbmp(rows);
  ASSERT_EQ(file[2], 0x82);
  ASSERT_EQ(file[3], 0x2C);
  auto run = Read(file);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.Width, 300);
  EXPECT_EQ(run->Params.Height, 200);
  EXPECT_TRUE(oxtest::White(run->Bitmap, 299, 199));
  EXPECT_FALSE(oxtest::White(run->Bitmap, 298, 199));
}

TEST(WbmpReader, ParametersInFullAndHeaderOnlyReads) {
  for (bool headerOnly : {false, true}) {
    ReaderOptions options;
    options.HeaderOnly = headerOnly;
    // The wrapper fills in dpi 96 and a two-entry colour map before the read, so the checks below
    // prove the reader replaces both, with 300 dpi and an empty map.
    auto run = oxtest::RunReader(
        [](ox::TOXStream& s, ox::TOXBitmap& b, ox::TIOParams& p, ox::TProgressRec& pr, bool h,
           std::unique_ptr<ox::TOXBitmap>& a) {
          p.SetDpi(96);
          p.SetColorMap(std::vector<ox::TRGB>(2));
          ox::WBMPReadStream(s, b, p, pr, h, a);
        },
        oxtest::Wbmp({"X..", "..X"}), options);
    EXPECT_FALSE(run->Aborting);
    EXPECT_EQ(run->Params.Width, 3);
    EXPECT_EQ(run->Params.Height, 2);
    EXPECT_EQ(run->Params.OriginalWidth, 3);
    EXPECT_EQ(run->Params.OriginalHeight, 2);
    EXPECT_EQ(run->Params.BitsPerSample, 1);
    EXPECT_EQ(run->Params.SamplesPerPixel, 1);
    EXPECT_EQ(run->Params.DpiX(), 300);
    EXPECT_EQ(run->Params.DpiY(), 300);
    EXPECT_EQ(run->Params.ImageCount(), 1);
    EXPECT_EQ(run->Params.ColorMapCount(), 0);
    // Every parameter must be set the same way in a header-only read; only the bitmap stays empty.
    EXPECT_EQ(run->Bitmap.IsEmpty(), headerOnly);
    EXPECT_EQ(run->Alpha, nullptr);
  }
}

TEST(WbmpReader, RefusesBadHeaders) {
  const struct {
    const char* what;
    PnmBytes file;
  } cases[] = {
      {"type 1", oxtest::Wbmp({"X"}, 1)},
      {"fixed header field set", oxtest::Wbmp({"X"}, 0, 0x80)},
      {"width 0", {0, 0, 0, 1}},
      {"height 0", {0, 0, 1, 0}},
      {"empty", {}},
      {"cut in the height", {0, 0, 0x82, 0x2C, 0x81}},
  };
  // Each broken header must set Aborting and leave no bitmap. "cut in the height" has a valid
  // width of 300, then a continuation byte 0x81 with nothing after it.
  for (const auto& c : cases) {
    auto run = Read(c.file);
    EXPECT_TRUE(run->Aborting) << c.what;
    EXPECT_TRUE(run->Bitmap.IsEmpty()) << c.what;
  }
}

// Three rows of 8 pixels take one byte each. Dropping the last byte leaves the third row unread:
// the two rows that were read come back white, and the unread row keeps clear bits, which DrawBits
// shows as black.
TEST(WbmpReader, ShortRasterKeepsReadRowsAndAborts) {
  PnmBytes file = oxtest::Wbmp({"XXXXXXXX", "XXXXXXXX", "XXXXXXXX"});
  file.pop_back();
  auto run = Read(file);
  EXPECT_TRUE(run->Aborting);
  EXPECT_EQ(oxtest::DrawBits(run->Bitmap), (std::vector<std::string>{"........", "........", "XXXXXXXX"}));
}

// Both dimensions are 2^28 - 1, but only 16 raster bytes follow. The reader must give up before it
// allocates a bitmap of that claimed size.
TEST(WbmpReader, HugeClaimedSizeOnTinyFileAllocatesNothing) {
  PnmBytes file = {0, 0};
  for (uint32_t v : {(1u << 28) - 1, (1u << 28) - 1}) {
    const PnmBytes b = oxtest::WbmpInt(v);
    file.insert(file.end(), b.begin(), b.end());
  }
  file.insert(file.end(), 16, 0xFF);
  auto run = Read(file);
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

// Progress for four rows is reported as row index * 100 / 4, starting at 0 for the first row.
TEST(WbmpReader, ProgressIsTheIndexOfTheRowJustRead) {
  auto run = Read(oxtest::Wbmp({"X", "X", "X", "X"}));
  EXPECT_EQ(run->Progress, (std::vector<int>{0, 25, 50, 75}));
}

}  // namespace
