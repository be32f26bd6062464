// Our fax encoder against our fax decoder: code words, runs of every
// length, and whole strips of random rows in every coding.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/fax_decoder.h"
#include "formats/tiff/fax_encoder.h"
#include "formats/tiff/fax_strip_decoder.h"
#include "support/fax_encoder.h"

namespace {

using namespace ox;
using Row = std::vector<uint8_t>;

Row WhiteRow(int32_t width) { return Row(size_t((width + 7) / 8), 0xFF); }

void PaintBlack(Row& row, int32_t from, int32_t count) {
  for (int32_t x = from; x < from + count; ++x) row[size_t(x >> 3)] &= uint8_t(~(0x80 >> (x & 7)));
}

Row Masked(Row row, int32_t width) {
  if (width % 8) row.back() &= uint8_t(0xFF00 >> (width % 8));
  return row;
}

TEST(FaxEncoder, KnownCodeWords) {
  // White 3 (1000) then black 7 (00011): 1000 0001 1 -> 0x81 0x80.
  TFaxBitWriter out;
  PutFaxRun(out, 3, false);
  PutFaxRun(out, 7, true);
  EXPECT_EQ(out.Take(), (std::vector<uint8_t>{0x81, 0x80}));
  // White 64 + 5: make-up 11011 then terminating 1100.
  PutFaxRun(out, 69, false);
  EXPECT_EQ(out.Take(), (std::vector<uint8_t>{0xDE, 0x00}));
  // A run of 0 is its terminating code: white 00110101.
  PutFaxRun(out, 0, false);
  EXPECT_EQ(out.Take(), (std::vector<uint8_t>{0x35}));
}

TEST(FaxEncoder, ChangesListOfARow) {
  Row row = WhiteRow(20);
  PaintBlack(row, 0, 2);
  PaintBlack(row, 9, 11);
  std::vector<int32_t> changes(24);
  ASSERT_EQ(FaxRowChanges(row.data(), 20, changes.data()), 3);
  EXPECT_EQ(changes[0], 0);
  EXPECT_EQ(changes[1], 2);
  EXPECT_EQ(changes[2], 9);
  EXPECT_EQ(changes[3], 20);  // sentinels
  EXPECT_EQ(changes[5], 20);
}

// Every run length of both colours, from 0 to past two extended make-ups,
// coded as a one-row page and decoded again.
TEST(FaxEncoder, EveryRunLengthDecodes) {
  OXInitializeLibrary();
  const int32_t width = 5300;
  for (int32_t run = 0; run <= 5200; run += (run < 200 ? 1 : 37)) {
    for (bool black : {false, true}) {
      // white `run` (or 1 when coding black), black `run`, then white to the end.
      const int32_t white = black ? 1 : run;
      const int32_t blackRun = black ? run : 1;
      Row row = WhiteRow(width);
      PaintBlack(row, white, blackRun);
      std::vector<int32_t> changes(size_t(width) + 4);
      const int32_t n = FaxRowChanges(row.data(), width, changes.data());
      TFaxBitWriter out;
      EncodeFaxRow1D(out, changes.data(), n, width);
      const std::vector<uint8_t> data = out.Take();
      Row got = WhiteRow(width);
      DecodeFaxRowMH(got.data(), data.data(), int64_t(data.size()), width, 1);
      ASSERT_EQ(Masked(got, width), Masked(row, width)) << (black ? "black" : "white") << " run " << run;
    }
  }
}

struct Coding {
  const char* name;
  int32_t compression;
  uint32_t t4Options;
};

const Coding kCodings[] = {{"MH", 2, 0}, {"G3_1D", 3, 0}, {"G3_2D", 3, 1}, {"G4", 4, 0}};

class FaxEncoderStrip : public ::testing::TestWithParam<Coding> {};

std::vector<Row> RoundTrip(const std::vector<Row>& rows, int32_t width, const Coding& c) {
  TFaxStripEncoder encoder(width, c.compression, c.t4Options);
  for (const Row& row : rows) encoder.EncodeRow(row.data());
  const std::vector<uint8_t> data = encoder.Finish();
  TFaxStripDecoder decoder(data.data(), int64_t(data.size()), width, c.compression, c.t4Options, 1);
  std::vector<Row> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    Row row = WhiteRow(width);
    decoder.DecodeRow(row.data());
    out.push_back(Masked(row, width));
  }
  return out;
}

std::vector<Row> MaskedRows(std::vector<Row> rows, int32_t width) {
  for (Row& r : rows) r = Masked(r, width);
  return rows;
}

TEST_P(FaxEncoderStrip, RandomRowsRoundTrip) {
  OXInitializeLibrary();
  const Coding& c = GetParam();
  for (int32_t width : {1, 7, 8, 9, 63, 64, 65, 1728, 2561, 6000}) {
    for (double density : {0.5, 0.05, 0.001}) {
      const auto rows = oxtest::RandomFaxRows(width, 40, density, uint32_t(width * 13 + int(density * 1000)));
      ASSERT_EQ(RoundTrip(rows, width, c), MaskedRows(rows, width)) << "width " << width << " density " << density;
    }
  }
}

TEST_P(FaxEncoderStrip, EdgeRowsRoundTrip) {
  OXInitializeLibrary();
  const Coding& c = GetParam();
  const int32_t width = 6000;
  std::vector<Row> rows;
  rows.push_back(WhiteRow(width));
  Row black = WhiteRow(width);
  PaintBlack(black, 0, width);
  rows.push_back(black);  // starts black: a white run of 0 first
  Row longRuns = WhiteRow(width);
  PaintBlack(longRuns, 0, 2700);
  PaintBlack(longRuns, 2701, 2599);  // one white pixel between two long black runs
  rows.push_back(longRuns);
  Row shifted = WhiteRow(width);
  PaintBlack(shifted, 3, 2900);
  rows.push_back(shifted);  // vertical offsets against the row above
  Row alternating = WhiteRow(width);
  for (int32_t x = 0; x < width; x += 2) PaintBlack(alternating, x, 1);
  rows.push_back(alternating);
  rows.push_back(black);
  rows.push_back(WhiteRow(width));
  Row lastPixel = WhiteRow(width);
  PaintBlack(lastPixel, width - 1, 1);
  rows.push_back(lastPixel);
  ASSERT_EQ(RoundTrip(rows, width, c), MaskedRows(rows, width));
}

INSTANTIATE_TEST_SUITE_P(Codings, FaxEncoderStrip, ::testing::ValuesIn(kCodings),
                         [](const ::testing::TestParamInfo<Coding>& info) { return std::string(info.param.name); });

TEST(FaxEncoder, ModifiedHuffmanRowsStartOnBytes) {
  // Every row of a Modified Huffman strip is a whole number of bytes: the
  // decoder of the first row alone consumes exactly its bytes.
  OXInitializeLibrary();
  const int32_t width = 100;
  const auto rows = oxtest::RandomFaxRows(width, 2, 0.1, 3);
  TFaxStripEncoder one(width, 2, 0);
  one.EncodeRow(rows[0].data());
  const auto firstOnly = one.Finish();
  TFaxStripEncoder both(width, 2, 0);
  both.EncodeRow(rows[0].data());
  both.EncodeRow(rows[1].data());
  const auto data = both.Finish();
  Row got = WhiteRow(width);
  EXPECT_EQ(DecodeFaxRowMH(got.data(), data.data(), int64_t(data.size()), width, 1), int64_t(firstOnly.size()));
}

TEST(FaxEncoder, Group4StripEndsWithEOFB) {
  TFaxStripEncoder encoder(8, 4, 0);
  encoder.EncodeRow(WhiteRow(8).data());  // V0 only: one bit
  // 1, then 000000000001 000000000001, padded: 1000 0000 0000 1000 0000 0000 1000 0000.
  EXPECT_EQ(encoder.Finish(), (std::vector<uint8_t>{0x80, 0x08, 0x00, 0x80}));
}

}  // namespace
