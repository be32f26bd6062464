// EXIF blocks, orientation, the measurer, IPTC records and the buffer
// decoder that TIFF uses.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/jpeg/adobe_rgb_profile.h"
#include "formats/jpeg/iptc_info_list.h"
#include "formats/jpeg/jpeg_buffer_decode.h"
#include "formats/jpeg/jpeg_measure.h"
#include "formats/jpeg/jpeg_test_encoder.h"
#include "formats/jpeg/jpeg_test_run.h"
#include "support/tiff_builder.h"

namespace {

using namespace oxtest;

// An EXIF block as cameras write it: the main directory (orientation,
// resolution, the EXIF directory pointer), a 4 x 2 RGB thumbnail as the
// second directory, and the EXIF and interoperability directories.
uint64_t Rational(uint32_t num, uint32_t den) { return num | (uint64_t(den) << 32); }

// Builds the TIFF twice. The first pass runs with all three offsets at zero only to learn where
// the EXIF and interop directories land and how long the structure is. The second pass writes
// those positions into the same layout, and its output is kept. A Rational holds its numerator in
// the low 32 bits and its denominator in the high 32.
std::vector<uint8_t> ExifBlock(int orientation, uint64_t xres, uint64_t yres, const char* interop = nullptr) {
  std::vector<uint8_t> tiff;
  // These start at zero, so the entries written in the first pass hold dummy offsets. Pass two
  // gives the same byte layout because every offset is written as the same fixed-width value.
  uint64_t exifAt = 0, interopAt = 0, stripAt = 0;
  // Offsets are known after a first build; the second has the same layout.
  for (int pass = 0; pass < 2; ++pass) {
    TiffBuilder b(true, false);
    b.NewDirectory();
    b.Add(274, 3, {uint64_t(orientation)});
    b.Add(282, 5, {xres});
    b.Add(283, 5, {yres});
    b.Add(296, 3, {2});
    b.Add(34665, 4, {exifAt});
    // The second directory is the thumbnail. The 24 in its byte-count entry below equals the 4 x 2
    // x 3 bytes appended after the loop.
    b.NewDirectory();
    b.Add(256, 3, {4});
    b.Add(257, 3, {2});
    b.Add(258, 3, {8, 8, 8});
    b.Add(259, 3, {1});
    b.Add(262, 3, {2});
    b.Add(273, 4, {stripAt});
    b.Add(277, 3, {3});
    b.Add(278, 3, {2});
    b.Add(279, 4, {24});
    // Ends the chain after the thumbnail. The EXIF and interop directories built next are found
    // through the offsets stored in the earlier entries.
    b.SetNextOffset(0);
    b.NewDirectory();
    b.Add(40965, 4, {interopAt});
    b.SetNextOffset(0);
    b.NewDirectory();
    // Without an argument the index is "R98". The Adobe RGB test passes "R03" to change it.
    b.AddAscii(1, interop ? interop : "R98");
    b.SetNextOffset(0);
    tiff = b.Build();
    // Directories are counted in creation order: 0 is the main one, 1 the thumbnail, 2 the EXIF
    // directory and 3 the interop one.
    exifAt = b.DirectoryOffset(2);
    interopAt = b.DirectoryOffset(3);
    // The strip starts right at the end of the built TIFF, so the thumbnail bytes appended below
    // sit exactly where the strip offset points.
    stripAt = tiff.size();
  }
  // Thumbnail pixel (x, y): red 40 * x, green 100 * y, blue 7.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) tiff.insert(tiff.end(), {uint8_t(40 * x), uint8_t(100 * y), 7});
  // The length is given explicitly because the two NULs would end a C string early.
  std::vector<uint8_t> block = Bytes("Exif\0\0", 6);
  block.insert(block.end(), tiff.begin(), tiff.end());
  return block;
}

// The two halves differ by the full range (0 against 255), so after a quarter turn the half that
// ends up on top can be told apart despite JPEG error.
JpegSpec Wide() {
  JpegSpec s;
  s.width = 32;
  s.height = 16;
  s.in = JCS_GRAYSCALE;
  s.coded = JCS_GRAYSCALE;
  s.components = 1;
  s.pixel = [](int x, int, int) { return uint8_t(x < 16 ? 0 : 255); };  // dark left half
  return s;
}

TEST(JpegExif, ResolutionFromExifWhenThereIsNoJFIF) {
  JpegSpec s = Wide();
  s.jfif = false;
  // 72/1 and 144/2 both come to 72. Expecting 72 on both axes therefore checks that the rational
  // is divided, not read as its numerator.
  s.markers = {{JPEG_APP0 + 1, ExifBlock(1, Rational(72, 1), Rational(144, 2))}};
  auto run = RunJpeg(EncodeJpeg(s));
  EXPECT_TRUE(run->Params.EXIF_HasEXIFData);
  EXPECT_EQ(run->Params.DpiX(), 72);
  EXPECT_EQ(run->Params.DpiY(), 72);
  // The same EXIF block is still present, so the 200 dpi result shows that a JFIF density takes
  // priority over EXIF.
  s.jfif = true;
  s.densityUnit = 1;
  s.xDensity = s.yDensity = 200;
  auto jfif = RunJpeg(EncodeJpeg(s));  // the JFIF resolution wins
  EXPECT_EQ(jfif->Params.DpiX(), 200);
}

// The thumbnail is turned even on a plain read. The main image is turned only when
// JPEG_EnableAdjustOrientation is set.
TEST(JpegExif, OrientationSixTurnsTheImageAndTheThumbnail) {
  JpegSpec s = Wide();
  s.markers = {{JPEG_APP0 + 1, ExifBlock(6, Rational(72, 1), Rational(72, 1))}};
  const std::vector<uint8_t> file = EncodeJpeg(s);
  auto plain = RunJpeg(file);
  EXPECT_EQ(plain->Bitmap.Width(), 32);
  EXPECT_EQ(plain->Params.EXIF_Orientation, 6);
  ASSERT_TRUE(plain->Params.EXIF_Bitmap);
  // The thumbnail is always turned upright: 4 x 2 becomes 2 x 4.
  EXPECT_EQ(plain->Params.EXIF_Bitmap->Width(), 2);
  EXPECT_EQ(plain->Params.EXIF_Bitmap->Height(), 4);
  // Quarter turn clockwise: the thumbnail's left column (red 0) is its top row.
  EXPECT_EQ(plain->Params.EXIF_Bitmap->Pixels_ox24RGB(0, 0).r, 0);
  // Traced through a clockwise turn: new (0, 3) is old (3, 1), so red is 40 * 3 = 120.
  EXPECT_EQ(plain->Params.EXIF_Bitmap->Pixels_ox24RGB(0, 3).r, 120);
  // After turning, both orientation fields read 1, so nothing later applies the turn a second
  // time. Params.Width keeps the decoded 32.
  auto turned = RunJpeg(file, {}, [](ox::TIOParams& p) { p.JPEG_EnableAdjustOrientation = true; });
  EXPECT_FALSE(turned->Aborting);
  ASSERT_EQ(turned->Bitmap.Width(), 16);
  ASSERT_EQ(turned->Bitmap.Height(), 32);
  EXPECT_EQ(turned->Params.Width, 32);  // the decoded, unturned size
  EXPECT_EQ(turned->Params.EXIF_Orientation, 1);
  EXPECT_EQ(turned->Params.TIFF_Orientation, 1);
  // Quarter turn clockwise: the dark left half is now on top.
  EXPECT_LT(turned->Bitmap.Pixels_ox24RGB(8, 2).r, 40);
  EXPECT_GT(turned->Bitmap.Pixels_ox24RGB(8, 29).r, 215);
}

// Rows of 0 shows that the main image is never decoded. The bitmap is the 4 x 2 thumbnail,
// unturned because the orientation is 1.
TEST(JpegExif, ThumbnailModeGivesTheThumbnail) {
  JpegSpec s = Wide();
  s.markers = {{JPEG_APP0 + 1, ExifBlock(1, Rational(72, 1), Rational(72, 1))}};
  auto run = RunJpeg(EncodeJpeg(s), {}, [](ox::TIOParams& p) { p.JPEG_GetExifThumbnail = true; });
  EXPECT_EQ(run->Rows, 0);
  EXPECT_EQ(run->Bitmap.Width(), 4);
  EXPECT_EQ(run->Bitmap.Height(), 2);
  EXPECT_TRUE(run->Params.JPEG_GetExifThumbnail);
}

// With no EXIF thumbnail the reader falls back to a reduced decode. At 1/2 the image is 640 x 320;
// 1/4 would give 320 x 160, below 300. The asked 7 x 9 comes back untouched in Params, and the
// scale reads as full size.
TEST(JpegExif, ThumbnailModeWithoutThumbnailDecodesReduced) {
  JpegSpec s;
  s.width = 1280;
  s.height = 640;
  s.in = JCS_GRAYSCALE;
  s.coded = JCS_GRAYSCALE;
  s.components = 1;
  // The JPEG sits after other bytes: the mode must come back to it.
  JpegRunOptions o;
  o.Prefix.assign(20, 0);
  auto run = RunJpeg(EncodeJpeg(s), o, [](ox::TIOParams& p) {
    p.JPEG_GetExifThumbnail = true;
    p.Width = 7;
    p.Height = 9;
  });
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Width(), 640);  // 1/2 keeps at least 300 x 300
  EXPECT_EQ(run->Bitmap.Height(), 320);
  EXPECT_EQ(run->Params.Width, 7);
  EXPECT_EQ(run->Params.Height, 9);
  EXPECT_EQ(run->Params.JPEG_Scale, ox::ioJPEG_FULLSIZE);
}

// The non-empty check stops the equality below from passing by comparing two empty buffers.
TEST(JpegExif, InteropR03MeansAdobeRGB) {
  JpegSpec s = Wide();
  s.markers = {{JPEG_APP0 + 1, ExifBlock(1, Rational(72, 1), Rational(72, 1), "R03")}};
  auto run = RunJpeg(EncodeJpeg(s));
  ASSERT_FALSE(ox::AdobeRGB1998Profile().empty());
  EXPECT_EQ(run->Params.InputICCProfileData, ox::AdobeRGB1998Profile());
  EXPECT_EQ(run->Params.EXIF_InteropIndex, "R03");
}

// The JPEG sits at offset 5 with 100 bytes after it. The measured length must equal the JPEG
// alone, counted from the current position, and the position must be restored afterwards. The FF
// D9 pairs inside the comment segment must be skipped by its length, not taken for an end of
// image.
TEST(JpegMeasure, CountsUpToTheEndOfImage) {
  JpegSpec s;
  s.markers = {{JPEG_COM, std::vector<uint8_t>{0xFF, 0xD9, 0xFF, 0xD9}}};  // markers inside a segment are not real
  const std::vector<uint8_t> jpeg = EncodeJpeg(s);
  std::vector<uint8_t> data(5, 0);
  data.insert(data.end(), jpeg.begin(), jpeg.end());
  data.insert(data.end(), 100, 0xAA);
  ox::TOXMemoryStream stream(data);
  stream.SetPosition(5);
  EXPECT_EQ(ox::MeasureJPEGStream(stream), int64_t(jpeg.size()));
  EXPECT_EQ(stream.Position(), 5);
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + 30);
  // A segment whose declared length runs past the data makes the measurer stop and report all 34
  // bytes of the cut stream.
  cut.push_back(0xFF), cut.push_back(0xE5), cut.push_back(0xFF), cut.push_back(0xF0);  // length past the end
  ox::TOXMemoryStream short_(cut);
  EXPECT_EQ(ox::MeasureJPEGStream(short_), int64_t(cut.size()));
}

// items is the record count expected. The load reports success exactly when that count is above
// zero, so cut or oversized lengths must give no record at all rather than a partial one.
struct IptcCase {
  const char* name;
  std::vector<uint8_t> data;
  int items;
};
class JpegIptc : public ::testing::TestWithParam<IptcCase> {};
TEST_P(JpegIptc, LoadFromStandardBuffer) {
  ox::TOXIPTCInfoList l;
  EXPECT_EQ(l.LoadFromStandardBuffer(GetParam().data.data(), GetParam().data.size()), GetParam().items > 0);
  EXPECT_EQ(l.Count(), GetParam().items);
}
INSTANTIATE_TEST_SUITE_P(
    Jpeg, JpegIptc,
    ::testing::Values(IptcCase{"empty", {}, 0}, IptcCase{"plain", {0x1C, 2, 5, 0, 2, 'h', 'i', 0x1C, 2, 6, 0, 0, 9}, 2},
                      IptcCase{"sizePastEnd", {0x1C, 2, 5, 0, 50, 'h', 'i'}, 0},
                      IptcCase{"extendedSizeCut", {0x1C, 2, 5, 0x80, 4, 0, 0}, 0},
                      IptcCase{"extended", {0x1C, 2, 5, 0x80, 4, 0, 0, 0, 1, 'q', 0}, 1},
                      IptcCase{"leadingJunk", {9, 9, 0x1C, 0x1C, 2, 5, 0, 1, 'a', 0}, 1},
                      IptcCase{"photoshopWithoutIptc", {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0, 0x1C, 2, 5, 0, 1, 'a'}, 0}),
    [](const ::testing::TestParamInfo<IptcCase>& i) { return std::string(i.param.name); });

// The image stream carries no tables of its own, so every call that decodes it needs the tables
// buffer. The output colour space chooses the channel order and count: red at index 0 for RGB, at
// index 2 for BGR, and one channel for Gray8. Without tables the decode fails, and CMYK output is
// refused.
TEST(JpegBufferDecode, DecodesWithSeparateTablesIntoTheAskedSpace) {
  JpegSpec s;
  s.width = 24;
  s.height = 8;
  // The three channels get distinct levels (200, 100 and a ramp from 20), so the position of the
  // 200 shows the channel order.
  s.pixel = [](int x, int, int c) { return uint8_t(c == 0 ? 200 : c == 1 ? 100 : 20 + x); };
  std::vector<uint8_t> tables, image;
  EncodeAbbreviated(s, tables, image);
  ox::TJPEGDecodedRows out;
  ASSERT_TRUE(ox::DecodeJPEGBuffer(image.data(), image.size(), tables.data(), tables.size(), ox::oxcmsRGB, false, out));
  EXPECT_EQ(out.Width, 24);
  EXPECT_EQ(out.Height, 8);
  EXPECT_EQ(out.Channels, 3);
  EXPECT_NEAR(out.Pixels[0], 200, 4);  // red first
  ASSERT_TRUE(ox::DecodeJPEGBuffer(image.data(), image.size(), tables.data(), tables.size(), ox::oxcmsBGR, false, out));
  EXPECT_NEAR(out.Pixels[2], 200, 4);
  ASSERT_TRUE(ox::DecodeJPEGBuffer(image.data(), image.size(), tables.data(), tables.size(), ox::oxcmsGray8, false, out));
  EXPECT_EQ(out.Channels, 1);
  EXPECT_FALSE(ox::DecodeJPEGBuffer(image.data(), image.size(), nullptr, 0, ox::oxcmsRGB, false, out));
  EXPECT_FALSE(ox::DecodeJPEGBuffer(image.data(), image.size(), tables.data(), tables.size(), ox::oxcmsCMYK, false, out));
  // RGB-coded samples (TIFF photometric RGB): no colour conversion.
  JpegSpec rgb = s;
  rgb.coded = JCS_RGB;
  const std::vector<uint8_t> file = EncodeJpeg(rgb);
  // A full file carries its own tables, so none are passed. The true flag makes RGB-coded samples
  // come back as stored, with green at index 1 near 100.
  ASSERT_TRUE(ox::DecodeJPEGBuffer(file.data(), file.size(), nullptr, 0, ox::oxcmsRGB, true, out));
  EXPECT_NEAR(out.Pixels[1], 100, 4);
}

}  // namespace
