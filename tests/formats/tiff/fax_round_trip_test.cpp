#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/tiff/fax_strip_decoder.h"
#include "support/fax_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using oxtest::FaxCoding;
using oxtest::FaxRows;

struct CodingCase {
  const char* name;
  oxtest::FaxEncodeOptions options;
  int32_t compression;
  uint32_t t4Options;
};

const CodingCase kCodings[] = {
    {"MH", {FaxCoding::MH, 1, false, 4, false}, 2, 0},
    {"MH_LsbFirst", {FaxCoding::MH, 2, false, 4, false}, 2, 0},
    {"G3_1D", {FaxCoding::G3_1D, 1, false, 4, true}, 3, 0},
    {"G3_1D_Fill", {FaxCoding::G3_1D, 1, true, 4, true}, 3, 4},
    {"G3_1D_LsbFirst", {FaxCoding::G3_1D, 2, false, 4, true}, 3, 0},
    {"G3_2D", {FaxCoding::G3_2D, 1, false, 4, true}, 3, 1},
    {"G3_2D_Fill_K2", {FaxCoding::G3_2D, 1, true, 2, true}, 3, 5},
    {"G3_2D_LsbFirst", {FaxCoding::G3_2D, 2, false, 3, true}, 3, 1},
    {"G4", {FaxCoding::G4, 1, false, 4, true}, 4, 0},
    {"G4_NoEofb", {FaxCoding::G4, 1, false, 4, false}, 4, 0},
    {"G4_LsbFirst", {FaxCoding::G4, 2, false, 4, true}, 4, 0},
};

struct PictureCase {
  const char* name;
  int width;
  int height;
  double density;  // chance of a colour change per pixel
};

const PictureCase kPictures[] = {
    {"Width1", 1, 20, 0.5},     {"Width7", 7, 20, 0.3},        {"Width8", 8, 20, 0.3},
    {"Width13Busy", 13, 40, 0.9}, {"Text", 300, 60, 0.05},     {"Fax1728", 1728, 20, 0.02},
    {"Noise", 257, 30, 0.5},    {"LongRuns", 6000, 6, 0.0005}, {"AllChanges", 64, 8, 1.0},
};

class FaxRoundTrip : public ::testing::TestWithParam<std::tuple<CodingCase, PictureCase>> {};

FaxRows Decode(const Bytes& data, int width, int rows, const CodingCase& c) {
  ox::TFaxStripDecoder decoder(data.data(), int64_t(data.size()), width, c.compression, c.t4Options,
                               c.options.FillOrder);
  FaxRows out;
  for (int r = 0; r < rows; ++r) {
    Bytes row(size_t(decoder.RowBytes()), 0xAA);
    decoder.DecodeRow(row.data());
    out.push_back(row);
  }
  return out;
}

TEST_P(FaxRoundTrip, DecodesWhatWasEncoded) {
  const auto& [coding, picture] = GetParam();
  const FaxRows rows = oxtest::RandomFaxRows(picture.width, picture.height, picture.density,
                                             uint32_t(picture.width * 7 + picture.height));
  const Bytes data = oxtest::EncodeFax(rows, picture.width, coding.options);
  const FaxRows decoded = Decode(data, picture.width, picture.height, coding);
  for (int r = 0; r < picture.height; ++r) ASSERT_EQ(decoded[size_t(r)], rows[size_t(r)]) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(All, FaxRoundTrip, ::testing::Combine(::testing::ValuesIn(kCodings), ::testing::ValuesIn(kPictures)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Structured pictures that steer the 2-D coder into each mode: shifting
// edges (vertical), a blob that ends (pass), wide jumps (horizontal).
FaxRows StructuredRows(int width) {
  FaxRows rows;
  const size_t bytes = size_t((width + 7) / 8);
  auto paint = [&](Bytes& row, int from, int to) {
    for (int x = std::max(0, from); x < std::min(width, to); ++x) row[size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
  };
  for (int y = 0; y < 48; ++y) {
    Bytes row(bytes, 0xFF);
    paint(row, 10 + y % 7, 30 + (y * 3) % 5);        // edges that move by up to 3
    if (y % 6 < 2) paint(row, 40, 44);                // a blob that stops: pass modes
    paint(row, 50 + (y * 37) % 100, 60 + (y * 37) % 100);  // big jumps
    if (y % 8 == 0) paint(row, 0, width);             // all black
    if (y % 8 == 1) paint(row, width - 1, width);     // last pixel only
    rows.push_back(row);
  }
  return rows;
}

class FaxStructuredRoundTrip : public ::testing::TestWithParam<CodingCase> {};

TEST_P(FaxStructuredRoundTrip, DecodesWhatWasEncoded) {
  const CodingCase& coding = GetParam();
  for (int width : {161, 200}) {
    const FaxRows rows = StructuredRows(width);
    const Bytes data = oxtest::EncodeFax(rows, width, coding.options);
    const FaxRows decoded = Decode(data, width, int(rows.size()), coding);
    for (size_t r = 0; r < rows.size(); ++r) ASSERT_EQ(decoded[r], rows[r]) << "width " << width << " row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(All, FaxStructuredRoundTrip, ::testing::ValuesIn(kCodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaxRoundTrip, FillOrder2DataDecodesLikeReversedBytes) {
  const FaxRows rows = oxtest::RandomFaxRows(500, 30, 0.05, 99);
  const Bytes msbFirst = oxtest::EncodeFax(rows, 500, {});
  const Bytes lsbFirst = oxtest::ReverseEachByte(msbFirst);
  const CodingCase msb{"", {}, 4, 0};
  CodingCase lsb = msb;
  lsb.options.FillOrder = 2;
  EXPECT_EQ(Decode(msbFirst, 500, 30, msb), Decode(lsbFirst, 500, 30, lsb));
}

// A strip cut anywhere decodes its first rows, never reads past the cut,
// and gives defined rows to the end.
TEST(FaxRoundTrip, TruncatedStripsKeepTheRowsBeforeTheCut) {
  const FaxRows rows = oxtest::RandomFaxRows(300, 40, 0.05, 5);
  for (const CodingCase& coding : kCodings) {
    const Bytes data = oxtest::EncodeFax(rows, 300, coding.options);
    for (size_t cut : {size_t(0), size_t(1), data.size() / 4, data.size() / 2, data.size() - 1}) {
      const Bytes part(data.begin(), data.begin() + int64_t(cut));
      const FaxRows decoded = Decode(part, 300, 40, coding);
      // The first row is whole when at least the next row's start fits.
      if (cut > data.size() / 3) {
        EXPECT_EQ(decoded[0], rows[0]) << coding.name << " cut " << cut;
      }
    }
  }
}

// Long rows with many short runs whose edges drift a little from row to
// row (so that the 2-D codings use every vertical mode, passes and
// horizontal runs across the whole width), decoded through both 2-D codings
// and checked against the 1-D decode of the same rows.
FaxRows DriftingRows(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  const size_t bytes = size_t((width + 7) / 8);
  std::vector<int> edges;  // ascending run boundaries, black between pairs
  FaxRows rows;
  for (int y = 0; y < height; ++y) {
    if (y % 9 == 0) {
      // Start afresh now and then: short runs of 1 to 6 pixels.
      edges.clear();
      for (int x = int(rng() % 4); x < width; x += 1 + int(rng() % 6)) edges.push_back(x);
    } else {
      // Move every edge by -3..3, then drop the ones out of order.
      std::vector<int> moved;
      for (int e : edges) {
        const int m = e + int(rng() % 7) - 3;
        if (m >= 0 && m <= width && (moved.empty() || m > moved.back())) moved.push_back(m);
      }
      // Now and then a run splits or a gap closes.
      if (!moved.empty() && rng() % 3 == 0) moved.erase(moved.begin() + int64_t(rng() % moved.size()));
      edges = moved;
    }
    Bytes row(bytes, 0xFF);
    for (size_t i = 0; i + 1 <= edges.size(); i += 2) {
      const int to = i + 1 < edges.size() ? edges[i + 1] : width;
      for (int x = edges[i]; x < to; ++x) row[size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(FaxRoundTrip, LongBusyRowsDecodeAlikeInBoth2DCodingsAndIn1D) {
  for (int width : {4960, 10007}) {
    for (uint32_t seed : {1u, 2u}) {
      const FaxRows rows = DriftingRows(width, 60, seed * 31 + uint32_t(width));
      const CodingCase oneD{"G3_1D", {FaxCoding::G3_1D, 1, false, 4, true}, 3, 0};
      const FaxRows reference = Decode(oxtest::EncodeFax(rows, width, oneD.options), width, 60, oneD);
      for (const CodingCase& coding : kCodings) {
        if (coding.options.Coding != FaxCoding::G3_2D && coding.options.Coding != FaxCoding::G4) continue;
        const FaxRows decoded = Decode(oxtest::EncodeFax(rows, width, coding.options), width, 60, coding);
        for (size_t r = 0; r < rows.size(); ++r) {
          ASSERT_EQ(reference[r], rows[r]) << "1-D, width " << width << " row " << r;
          ASSERT_EQ(decoded[r], reference[r]) << coding.name << " width " << width << " row " << r;
        }
      }
    }
  }
}

}  // namespace
