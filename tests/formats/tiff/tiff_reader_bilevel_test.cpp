// Bilevel pages, the despeck tool's input: every compression, both
// photometric interpretations, both fill orders, several strips. Whatever
// the file stores, the page must arrive as ox1g with set bits white.
#include <gtest/gtest.h>

#include "formats/tiff/tiff_reader_test_util.h"
#include "support/fax_encoder.h"
#include "support/tiff_codec_encoders.h"

namespace {

using namespace oxtest;
using Rows = std::vector<std::vector<uint8_t>>;

struct BilevelCase {
  const char* name;
  uint16_t compression;
  uint16_t photometric;
  int fillOrder;
  FaxCoding coding;  // for compressions 2 to 4
  uint32_t t4Options;
  bool fillBits;
  uint32_t rowsPerStrip;  // 0: one strip
};

const BilevelCase kCases[] = {
    {"None_MinIsWhite", 1, 0, 1, FaxCoding::MH, 0, false, 7},
    {"None_MinIsBlack", 1, 1, 1, FaxCoding::MH, 0, false, 0},
    {"None_MinIsWhite_LsbFirst", 1, 0, 2, FaxCoding::MH, 0, false, 9},
    {"MH_MinIsWhite", 2, 0, 1, FaxCoding::MH, 0, false, 7},
    {"MH_MinIsBlack", 2, 1, 1, FaxCoding::MH, 0, false, 0},
    {"G3_1D_MinIsWhite", 3, 0, 1, FaxCoding::G3_1D, 0, false, 8},
    {"G3_1D_Fill_MinIsBlack", 3, 1, 1, FaxCoding::G3_1D, 4, true, 0},
    {"G3_2D_MinIsWhite", 3, 0, 1, FaxCoding::G3_2D, 1, false, 10},
    {"G3_2D_MinIsBlack_LsbFirst", 3, 1, 2, FaxCoding::G3_2D, 1, false, 0},
    {"G4_MinIsWhite", 4, 0, 1, FaxCoding::G4, 0, false, 0},
    {"G4_MinIsWhite_Strips", 4, 0, 1, FaxCoding::G4, 0, false, 6},
    {"G4_MinIsBlack", 4, 1, 1, FaxCoding::G4, 0, false, 0},
    {"G4_MinIsWhite_LsbFirst", 4, 0, 2, FaxCoding::G4, 0, false, 0},
    {"LZW_MinIsWhite", 5, 0, 1, FaxCoding::MH, 0, false, 7},
    {"LZW_MinIsBlack", 5, 1, 1, FaxCoding::MH, 0, false, 0},
    {"Deflate_MinIsWhite", 8, 0, 1, FaxCoding::MH, 0, false, 5},
    {"AdobeDeflate_MinIsBlack", 32946, 1, 1, FaxCoding::MH, 0, false, 0},
    {"PackBits_MinIsWhite", 32773, 0, 1, FaxCoding::MH, 0, false, 11},
    {"PackBits_MinIsBlack", 32773, 1, 1, FaxCoding::MH, 0, false, 0},
};

// The stored bytes of a strip for the picture's rows [first, first + n).
std::vector<uint8_t> EncodeStrip(const BilevelCase& c, const Rows& picture, int width, size_t first, size_t n) {
  const Rows part(picture.begin() + int64_t(first), picture.begin() + int64_t(first + n));
  if (c.compression >= 2 && c.compression <= 4) {
    // Fax codings code runs of pixel value 0 as "white" runs.
    FaxEncodeOptions o;
    o.Coding = c.coding;
    o.FillOrder = c.fillOrder;
    o.FillBits = c.fillBits;
    o.EndMarker = c.compression != 2;
    return EncodeFax(c.photometric == 0 ? part : Complemented(part, width), width, o);
  }
  // Stored values: 1 is black for min-is-white, white for min-is-black.
  const Rows stored = c.photometric == 0 ? Complemented(part, width) : part;
  std::vector<uint8_t> raw = Join(stored);
  switch (c.compression) {
    case 5: return EncodeTiffLZW(raw);
    case 8:
    case 32946: return Deflate(raw);
    case 32773: {
      std::vector<uint8_t> out;
      for (const auto& row : stored) EncodePackBitsRow(row.data(), int64_t(row.size()), out);
      return out;
    }
    default: return c.fillOrder == 2 ? ReverseEachByte(raw) : raw;
  }
}

class TiffBilevel : public ::testing::TestWithParam<BilevelCase> {};

TEST_P(TiffBilevel, ArrivesAsOx1gWithWhiteSet) {
  const BilevelCase& c = GetParam();
  const int width = 75, height = 23;
  const Rows picture = ClearPadding(RandomFaxRows(width, height, 0.08, 7), width);
  const size_t perStrip = c.rowsPerStrip ? c.rowsPerStrip : height;
  TiffPage page;
  for (size_t first = 0; first < size_t(height); first += perStrip)
    page.Blocks.push_back(EncodeStrip(c, picture, width, first, std::min(perStrip, size_t(height) - first)));
  page.Tags = [&](TiffBuilder& b) {
    PageTags(b, width, height, 1, 1, c.photometric, c.compression, c.rowsPerStrip);
    if (c.fillOrder == 2) b.Add(266, 3, {2});
    if (c.t4Options) b.Add(292, 4, {c.t4Options});
  };
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), ox::ox1g);
  ASSERT_EQ(l.bitmap.Width(), width);
  ASSERT_EQ(l.bitmap.Height(), height);
  EXPECT_EQ(BilevelRows(l.bitmap), picture);
  EXPECT_EQ(l.params.TIFF_PhotometInterpret, c.photometric);
  EXPECT_FALSE(l.mask);
}

INSTANTIATE_TEST_SUITE_P(TiffReader, TiffBilevel, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fax strip damaged halfway keeps the rows decoded before the damage and
// the page is still delivered: damaged data never stops a fax page.
TEST(TiffBilevelDamage, TruncatedG4StripKeepsItsTopAndLoads) {
  const int width = 64, height = 40;
  const Rows picture = ClearPadding(RandomFaxRows(width, height, 0.05, 3), width);
  std::vector<uint8_t> strip = EncodeFax(picture, width, {});
  const std::vector<uint8_t> top = EncodeFax(Rows(picture.begin(), picture.begin() + 10), width, {FaxCoding::G4, 1, false, 4, false});
  strip.resize(top.size());
  TiffPage page{[&](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 0, 4); }, {strip}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  EXPECT_FALSE(l.aborting);
  const Rows got = BilevelRows(l.bitmap);
  ASSERT_EQ(got.size(), size_t(height));
  for (int y = 0; y < 9; ++y) EXPECT_EQ(got[size_t(y)], picture[size_t(y)]) << "row " << y;
}

// Garbage in a fax strip: the page loads, with the rows before the garbage
// intact, and nothing reads outside the data (the sanitizers watch).
TEST(TiffBilevelDamage, GarbageInG4StripStillLoads) {
  const int width = 200, height = 60;
  const Rows picture = ClearPadding(RandomFaxRows(width, height, 0.05, 11), width);
  std::vector<uint8_t> strip = EncodeFax(picture, width, {});
  for (size_t i = strip.size() / 3; i < strip.size() / 2; ++i) strip[i] = uint8_t(i * 37 + 11);
  TiffPage page{[&](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 0, 4); }, {strip}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.bitmap.PixelFormat(), ox::ox1g);
  EXPECT_EQ(BilevelRows(l.bitmap)[0], picture[0]);
}

// The same picture stored uncompressed white-is-zero and Group 4
// white-is-zero gives identical bitmaps.
TEST(TiffBilevelPolarity, UncompressedAndG4WhiteIsZeroAgree) {
  const int width = 33, height = 12;
  const Rows picture = ClearPadding(RandomFaxRows(width, height, 0.2, 5), width);
  TiffPage none{[&](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 0, 1); }, {Join(Complemented(picture, width))}};
  TiffPage g4{[&](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 0, 4); }, {EncodeFax(picture, width, {})}};
  TiffLoad a, b;
  a.Run(BuildTiffFile({none}));
  b.Run(BuildTiffFile({g4}));
  EXPECT_EQ(BilevelRows(a.bitmap), BilevelRows(b.bitmap));
  EXPECT_EQ(BilevelRows(a.bitmap), picture);
}

// A 1-bit page that claims RGB: fax codings are read as white-is-zero,
// the others as black-is-zero.
TEST(TiffBilevelPolarity, OneBitRGBPageByCompression) {
  const int width = 16, height = 2;
  const Rows picture = {{0xF0, 0x0F}, {0xAA, 0x55}};
  TiffPage g4{[&](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 2, 4); }, {EncodeFax(picture, width, {})}};
  TiffPage none{[&](TiffBuilder& b) { PageTags(b, width, height, 1, 1, 2, 1); }, {Join(picture)}};
  TiffLoad a, b;
  a.Run(BuildTiffFile({g4}));
  b.Run(BuildTiffFile({none}));
  EXPECT_EQ(a.params.TIFF_PhotometInterpret, ox::ioTIFF_WHITEISZERO);
  EXPECT_EQ(b.params.TIFF_PhotometInterpret, ox::ioTIFF_BLACKISZERO);
  EXPECT_EQ(BilevelRows(a.bitmap), picture);
  EXPECT_EQ(BilevelRows(b.bitmap), picture);
}

}  // namespace
