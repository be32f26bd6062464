// The page plan: a page whose compression, samples and plane layout have no
// row decoder or no conversion is refused before anything is allocated,
// with a sentence saying why; no conversion reads past the decoded row.
#include <gtest/gtest.h>

#include "formats/tiff/tiff_reader_test_util.h"
#include "support/fax_encoder.h"
#include "support/tiff_codec_encoders.h"

namespace {

using namespace oxtest;

// A G4 strip of a small picture, 200 pixels wide: a fax row is 25 bytes,
// far less than a row of 2 to 8 bits per pixel.
std::vector<uint8_t> G4Strip(int width, int height) {
  return EncodeFax(RandomFaxRows(width, height, 0.1, 42), width, {});
}

// Fax coding has one bit per pixel whatever BitsPerSample claims: such a
// page used to be converted as BitsPerSample bits per pixel, reading far
// past the decoded row.
TEST(TiffPagePlan, FaxPagesClaimingWiderSamplesAreRefused) {
  for (uint16_t compression : {uint16_t(2), uint16_t(3), uint16_t(4)}) {
    for (uint16_t bps : {uint16_t(2), uint16_t(3), uint16_t(4), uint16_t(5), uint16_t(7), uint16_t(8)}) {
      for (uint16_t photometric : {uint16_t(0), uint16_t(1)}) {
        SCOPED_TRACE(testing::Message() << "compression " << compression << ", " << bps << " bits, photometric "
                                        << photometric);
        TiffPage page{[=](TiffBuilder& b) { PageTags(b, 200, 8, bps, 1, photometric, compression); },
                      {G4Strip(200, 8)}};
        for (bool preview : {false, true}) {
          TiffLoad l;
          l.Run(BuildTiffFile({page}), preview);
          EXPECT_TRUE(l.aborting);
          EXPECT_NE(l.error.find("fax-coded"), std::string::npos) << l.error;
          EXPECT_TRUE(l.bitmap.IsEmpty());
        }
      }
    }
  }
}

TEST(TiffPagePlan, FaxPageOfSeveralSamplesIsRefused) {
  TiffPage page{[](TiffBuilder& b) { PageTags(b, 200, 8, 1, 3, 2, 4); }, {G4Strip(200, 8)}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  EXPECT_TRUE(l.aborting);
  EXPECT_FALSE(l.error.empty());
}

// What the table has no conversion or decoder for, refused with a reason.
struct RefusedCase {
  const char* name;
  std::function<void(TiffBuilder&)> tags;
  const char* reasonPart;
};

const RefusedCase kRefused[] = {
    {"YCbCr_2x2_uncompressed", [](TiffBuilder& b) { PageTags(b, 2, 2, 8, 3, 6, 1); }, "photometric interpretation 6"},
    {"TransparencyMask", [](TiffBuilder& b) { PageTags(b, 8, 1, 1, 1, 4, 1); }, "photometric interpretation 4"},
    {"Float32Grey", [](TiffBuilder& b) { PageTags(b, 2, 2, 32, 1, 1, 1); }, "32 bits"},
    {"PlanarRGBA", [](TiffBuilder& b) {
       PageTags(b, 2, 2, 8, 4, 2, 1);
       b.Add(284, 3, {2});
     }, "separate planes"},
    {"PlanarConfiguration3", [](TiffBuilder& b) {
       PageTags(b, 2, 2, 8, 3, 2, 1);
       b.Add(284, 3, {3});
     }, "planar configuration 3"},
    {"PredictorOnRGBA16", [](TiffBuilder& b) {
       PageTags(b, 2, 2, 16, 4, 2, 5);
       b.Add(317, 3, {2});
     }, "predictor 2"},
    {"FloatingPointPredictor", [](TiffBuilder& b) {
       PageTags(b, 2, 2, 8, 1, 1, 8);
       b.Add(317, 3, {3});
     }, "predictor 3"},
    {"UnknownCompression", [](TiffBuilder& b) { PageTags(b, 2, 2, 8, 1, 1, 34712); }, "compression 34712"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class TiffPagePlanRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TiffPagePlanRefuses, WithAReason) {
  const RefusedCase& c = GetParam();
  TiffPage page{c.tags, {std::vector<uint8_t>(64, 0)}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  EXPECT_TRUE(l.aborting);
  EXPECT_NE(l.error.find(c.reasonPart), std::string::npos) << l.error;
  EXPECT_TRUE(l.bitmap.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(TiffReader, TiffPagePlanRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows shorter than the page says (a strip cut short) give blank pixels
// where the row ends, never bytes read past it.
TEST(TiffPagePlan, ShortRowsAreConvertedOnlyAsFarAsTheyGo) {
  // 16-bit RGB, 3 pixels a row; the strip inflates to one row and a half.
  std::vector<uint8_t> raw;
  for (int i = 0; i < 27; ++i) raw.push_back(uint8_t(0x10 + i));
  TiffPage page{[](TiffBuilder& b) { PageTags(b, 3, 2, 16, 3, 2, 8); }, {Deflate(raw)}};
  TiffLoad l;
  l.Run(BuildTiffFile({page}));
  ASSERT_EQ(l.bitmap.Width(), 3);
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 0), (ox::TRGB{0x15, 0x13, 0x11}));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(0, 1), (ox::TRGB{0x27, 0x25, 0x23}));
  EXPECT_EQ(l.bitmap.Pixels_ox24RGB(2, 1), (ox::TRGB{0, 0, 0}));
}

}  // namespace
