// The JPEG reader on files encoded here with libjpeg's compressor.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/jpeg/jpeg_reader.h"
#include "formats/jpeg/jpeg_scale.h"
#include "formats/jpeg/jpeg_test_encoder.h"
#include "formats/jpeg/jpeg_test_run.h"
#include "image/settings.h"

namespace {

using namespace oxtest;

// Smooth pictures survive JPEG almost unchanged, so decoded samples can be
// held against the source.
uint8_t Smooth(int x, int y, int c) { return uint8_t((x * 4 + y * 3 + c * 50) % 256 < 200 ? (x * 4 + y * 3 + c * 50) % 256 : 200); }

// Saves the two global colour settings on construction and restores them on destruction. A test
// that changes them therefore leaves later tests unaffected, even when an ASSERT returns early.
struct SettingsGuard {
  bool cmyk = ox::OXGlobalSettings().UseCMYKProfile();
  bool cms = ox::OXGlobalSettings().EnableCMS();
  ~SettingsGuard() {
    ox::OXGlobalSettings().SetUseCMYKProfile(cmyk);
    ox::OXGlobalSettings().SetEnableCMS(cms);
  }
};

// in is the sample layout fed to the compressor and coded is the one stored in the file.
// colorSpace and samples are the values Params must report; nativeFormat is the pixel format of a
// native read.
struct ColorCase {
  const char* name;
  J_COLOR_SPACE in, coded;
  int components;
  bool subsample420, progressive;
  int restartRows;
  int32_t colorSpace, samples;
  ox::TOXPixelFormat nativeFormat;
};

class JpegColorSpaces : public ::testing::TestWithParam<ColorCase> {};

// Every case uses the same 40 x 24 smooth picture. Only the colour handling, subsampling,
// progressive mode and restart interval change.
JpegSpec SpecFor(const ColorCase& c) {
  JpegSpec s;
  s.width = 40;
  s.height = 24;
  s.in = c.in;
  s.coded = c.coded;
  s.components = c.components;
  s.subsample420 = c.subsample420;
  s.progressive = c.progressive;
  s.restartRows = c.restartRows;
  s.pixel = Smooth;
  // RGB-coded files carry an Adobe marker and no JFIF header (with one the
  // decoder takes the samples for YCbCr).
  s.jfif = c.coded != JCS_RGB;
  return s;
}

// A default read always yields ox24RGB. Bitmap bytes run blue, green, red, so channel k is
// compared with source channel 2 - k. For CMYK the expected value scales the channel by the K
// sample: with 150 and K 102 it is 150 * 102 / 255 = 60. Halved chroma in 4:2:0 gets a looser
// limit of 5.
TEST_P(JpegColorSpaces, DefaultReadGivesRGBCloseToTheSource) {
  SettingsGuard guard;
  ox::OXGlobalSettings().SetUseCMYKProfile(false);  // the plain formula, as the references use
  const ColorCase& c = GetParam();
  auto run = RunJpeg(EncodeJpeg(SpecFor(c)));
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Rows, 24);
  EXPECT_EQ(run->Params.JPEG_ColorSpace, c.colorSpace);
  EXPECT_EQ(run->Params.SamplesPerPixel, c.samples);
  EXPECT_EQ(run->Params.JPEG_Progressive, c.progressive);
  EXPECT_EQ(run->Params.Width, 40);
  EXPECT_EQ(run->Params.Height, 24);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  ASSERT_EQ(run->Bitmap.Width(), 40);
  const double diff = MeanDiff(run->Bitmap, 3, [&](int x, int y, int k) -> uint8_t {
    if (c.components == 1) return Smooth(x, y, 0);
    if (c.components == 4) {  // inverted inks: 255 - ink is the colour's share
      const int kk = Smooth(x, y, 3);
      return uint8_t(Smooth(x, y, 2 - k) * kk / 255);
    }
    return Smooth(x, y, 2 - k);  // blue, green, red
  });
  EXPECT_LT(diff, c.subsample420 ? 5.0 : 3.0) << c.name;
}

// A native read keeps the file's channel count. One- and four-channel data is compared in source
// order, so CMYK keeps its stored inverted samples. Three-channel data is still compared reversed,
// like the default read.
TEST_P(JpegColorSpaces, NativeReadKeepsTheFileLayout) {
  const ColorCase& c = GetParam();
  JpegRunOptions o;
  o.Native = true;
  auto run = RunJpeg(EncodeJpeg(SpecFor(c)), o);
  EXPECT_FALSE(run->Aborting);
  ASSERT_EQ(run->Bitmap.PixelFormat(), c.nativeFormat);
  const int bpp = c.nativeFormat == ox::ox8g ? 1 : c.nativeFormat == ox::oxCMYK ? 4 : 3;
  const double diff = MeanDiff(run->Bitmap, bpp, [&](int x, int y, int k) -> uint8_t {
    return bpp == 3 ? Smooth(x, y, 2 - k) : Smooth(x, y, k);
  });
  EXPECT_LT(diff, c.subsample420 ? 5.0 : 3.0) << c.name;
}

// restartRows 1 adds restart markers to the "restarts" case. The YCCK-coded file still comes out
// as oxCMYK in a native read.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, JpegColorSpaces,
    ::testing::Values(
        ColorCase{"grey", JCS_GRAYSCALE, JCS_GRAYSCALE, 1, false, false, 0, ox::ioJPEG_GRAYLEV, 1, ox::ox8g},
        ColorCase{"ycc444", JCS_RGB, JCS_YCbCr, 3, false, false, 0, ox::ioJPEG_YCbCr, 3, ox::ox24RGB},
        ColorCase{"ycc420", JCS_RGB, JCS_YCbCr, 3, true, false, 0, ox::ioJPEG_YCbCr, 3, ox::ox24RGB},
        ColorCase{"progressive", JCS_RGB, JCS_YCbCr, 3, true, true, 0, ox::ioJPEG_YCbCr, 3, ox::ox24RGB},
        ColorCase{"greyProgressive", JCS_GRAYSCALE, JCS_GRAYSCALE, 1, false, true, 0, ox::ioJPEG_GRAYLEV, 1, ox::ox8g},
        ColorCase{"restarts", JCS_RGB, JCS_YCbCr, 3, false, false, 1, ox::ioJPEG_YCbCr, 3, ox::ox24RGB},
        ColorCase{"rgbCoded", JCS_RGB, JCS_RGB, 3, false, false, 0, ox::ioJPEG_RGB, 3, ox::ox24RGB},
        ColorCase{"adobeCMYK", JCS_CMYK, JCS_CMYK, 4, false, false, 0, ox::ioJPEG_CMYK, 4, ox::oxCMYK},
        ColorCase{"adobeYCCK", JCS_CMYK, JCS_YCCK, 4, false, false, 0, ox::ioJPEG_YCbCrK, 4, ox::oxCMYK}),
    [](const ::testing::TestParamInfo<ColorCase>& i) { return std::string(i.param.name); });

// sample is written to all four channels. invert sets InvertCMYK, and white says whether the pixel
// must read near white or near black.
struct InkCase {
  uint8_t sample;
  bool invert;
  bool white;
};
class JpegInvertCMYK : public ::testing::TestWithParam<InkCase> {};

// Adobe files store inverted inks (255 = none); InvertCMYK is for files
// that store real ink amounts (0 = none).
TEST_P(JpegInvertCMYK, DecidesWhatASampleMeans) {
  SettingsGuard guard;
  ox::OXGlobalSettings().SetUseCMYKProfile(false);
  JpegSpec s;
  s.in = JCS_CMYK;
  s.coded = JCS_CMYK;
  s.components = 4;
  const uint8_t v = GetParam().sample;
  s.pixel = [v](int, int, int) { return v; };
  JpegRunOptions o;
  o.InvertCMYK = GetParam().invert;
  auto run = RunJpeg(EncodeJpeg(s), o);
  ASSERT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  const ox::TRGB c = run->Bitmap.Pixels_ox24RGB(5, 5);
  if (GetParam().white)
    EXPECT_GT(std::min({c.r, c.g, c.b}), 247);
  else
    EXPECT_LT(std::max({c.r, c.g, c.b}), 8);
}
INSTANTIATE_TEST_SUITE_P(Jpeg, JpegInvertCMYK,
                         ::testing::Values(InkCase{0, false, false}, InkCase{255, false, true},
                                           InkCase{0, true, true}, InkCase{255, true, false}));

// The file holds the Smooth values as its Y, Cb and Cr samples. RawRGB must return them
// unconverted, so channel k is compared with component k, not 2 - k.
TEST(JpegReader, RawRGBLeavesYCbCrSamplesUnconverted) {
  JpegSpec s;
  s.in = JCS_YCbCr;  // feed the samples as they should appear in the file
  s.coded = JCS_YCbCr;
  s.pixel = Smooth;
  JpegRunOptions o;
  o.RawRGB = true;
  auto run = RunJpeg(EncodeJpeg(s), o);
  EXPECT_FALSE(run->Aborting);
  EXPECT_LT(MeanDiff(run->Bitmap, 3, [](int x, int y, int k) { return Smooth(x, y, k); }), 3.0);
}

struct PrefixCase {
  size_t prefix;
  bool loads;
};
class JpegPrefix : public ::testing::TestWithParam<PrefixCase> {};

// Spaces before the SOI are skipped by searching for the start marker up to offset 149. A prefix
// of 150 or more fails the read. A successful skip raises no warning.
TEST_P(JpegPrefix, SearchesTheFirst150Offsets) {
  JpegRunOptions o;
  o.Prefix.assign(GetParam().prefix, 0x20);
  auto run = RunJpeg(EncodeJpeg(JpegSpec{}), o);
  EXPECT_EQ(run->Aborting, !GetParam().loads);
  EXPECT_EQ(!run->Bitmap.IsEmpty(), GetParam().loads);
  EXPECT_EQ(run->Params.JPEG_WarningTot, 0);
  EXPECT_EQ(run->Params.JPEG_WarningCode, 0);
}
INSTANTIATE_TEST_SUITE_P(Jpeg, JpegPrefix,
                         ::testing::Values(PrefixCase{0, true}, PrefixCase{1, true}, PrefixCase{149, true},
                                           PrefixCase{150, false}, PrefixCase{400, false}));

struct DensityCase {
  int unit, x, y;
  int32_t dpiX, dpiY;
};
// A unit of 0 gives 1 dpi and a unit of 1 gives dots per inch. A unit of 2 is per centimetre,
// multiplied by 2.54 and truncated: 118 gives 299.72, read as 299, and 40 and 10 give 101 and 25.
class JpegDensity : public ::testing::TestWithParam<DensityCase> {};

TEST_P(JpegDensity, ResolutionFromTheJFIFHeader) {
  JpegSpec s;
  s.densityUnit = GetParam().unit;
  s.xDensity = GetParam().x;
  s.yDensity = GetParam().y;
  auto run = RunJpeg(EncodeJpeg(s));
  EXPECT_EQ(run->Params.DpiX(), GetParam().dpiX);
  EXPECT_EQ(run->Params.DpiY(), GetParam().dpiY);
}
INSTANTIATE_TEST_SUITE_P(Jpeg, JpegDensity,
                         ::testing::Values(DensityCase{0, 1, 1, 1, 1}, DensityCase{1, 72, 96, 72, 96},
                                           DensityCase{2, 118, 118, 299, 299}, DensityCase{2, 40, 10, 101, 25}));

// With no density in the file both axes fall back to 1, the same as a unit-0 header.
TEST(JpegReader, NoJFIFMarkerGivesOneByOne) {
  JpegSpec s;
  s.jfif = false;
  auto run = RunJpeg(EncodeJpeg(s));
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.DpiX(), 1);
  EXPECT_EQ(run->Params.DpiY(), 1);
}

// iw and ih are the image size and w and h the target. d is the expected denominator.
struct ScaleCase {
  int32_t scale;
  int64_t iw, ih;
  int32_t w, h, d;
};
class JpegScaleChoice : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(JpegScaleChoice, Denominator) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(ox::JPEGScaleDenominator(c.scale, c.iw, c.ih, c.w, c.h), c.d);
}
// Autocalc picks the largest of 1, 2, 4 or 8 that keeps both sides at least the target. 800 x 600
// into 100 gives 4 (200 x 150), because 8 would give a height of 75. 4000 x 3000 into 250 gives 8
// (500 x 375). The image is never enlarged, and a zero target means 1. Explicit scales are taken
// as they are, and an unknown value (77) means 1.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, JpegScaleChoice,
    ::testing::Values(ScaleCase{ox::ioJPEG_AUTOCALC, 4000, 3000, 250, 250, 8},
                      ScaleCase{ox::ioJPEG_AUTOCALC, 640, 480, 1000, 1000, 1},
                      ScaleCase{ox::ioJPEG_AUTOCALC, 800, 600, 100, 100, 4},
                      ScaleCase{ox::ioJPEG_AUTOCALC, 800, 600, 0, 100, 1},
                      ScaleCase{ox::ioJPEG_FULLSIZE, 800, 600, 10, 10, 1},
                      ScaleCase{ox::ioJPEG_HALF, 8, 8, 0, 0, 2}, ScaleCase{ox::ioJPEG_QUARTER, 8, 8, 0, 0, 4},
                      ScaleCase{ox::ioJPEG_EIGHTH, 8, 8, 0, 0, 8}, ScaleCase{77, 8, 8, 0, 0, 1}));

// Params.Width reports the decoded 200, while OriginalWidth and OriginalHeight keep the file's 800
// x 600.
TEST(JpegReader, AutocalcDecodesAtTheReducedSize) {
  JpegSpec s;
  s.width = 800;
  s.height = 600;
  s.in = JCS_GRAYSCALE;
  s.coded = JCS_GRAYSCALE;
  s.components = 1;
  auto run = RunJpeg(EncodeJpeg(s), {}, [](ox::TIOParams& p) {
    p.JPEG_Scale = ox::ioJPEG_AUTOCALC;
    p.Width = 100;
    p.Height = 100;
  });
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.JPEG_Scale_Used, 4);
  EXPECT_EQ(run->Bitmap.Width(), 200);
  EXPECT_EQ(run->Bitmap.Height(), 150);
  EXPECT_EQ(run->Params.Width, 200);
  EXPECT_EQ(run->Params.OriginalWidth, 800);
  EXPECT_EQ(run->Params.OriginalHeight, 600);
}

// A preview reads only the header. It reports the full 64 x 48 while still computing the scale it
// would have used, 2 for half size.
TEST(JpegReader, PreviewReportsTheFullSizeAndLeavesTheBitmap) {
  JpegSpec s;
  s.width = 64;
  s.height = 48;
  JpegRunOptions o;
  o.Preview = true;
  auto run = RunJpeg(EncodeJpeg(s), o, [](ox::TIOParams& p) { p.JPEG_Scale = ox::ioJPEG_HALF; });
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Rows, 0);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  EXPECT_EQ(run->Params.Width, 64);
  EXPECT_EQ(run->Params.Height, 48);
  EXPECT_EQ(run->Params.JPEG_Scale_Used, 2);
}

// The encoder's own JFIF segment is the first APP0 and is not kept. The JFXX one from the spec is
// a second APP0 and is kept, with its length of 6. The order of the segments is preserved.
TEST(JpegReader, MarkerListKeepsAllButTheFirstAPP0) {
  JpegSpec s;
  s.markers = {{JPEG_APP0, Bytes("JFXX\0\x13", 6)}, {JPEG_COM, Bytes("hello", 5)}, {JPEG_APP0 + 5, Bytes("x", 1)}};
  auto run = RunJpeg(EncodeJpeg(s));
  const ox::TOXMarkerList& l = run->Params.JPEG_MarkerList;
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.GetMarkerType(0), 0xE0);
  EXPECT_EQ(l.GetMarkerLength(0), 6);
  EXPECT_EQ(l.GetMarkerType(1), 0xFE);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(l.GetMarkerData(1)), 5), "hello");
  EXPECT_EQ(l.GetMarkerType(2), 0xE5);
}

// A chunk is the 12-byte NUL-terminated tag, then a one-based sequence number and the total count,
// then the payload.
std::vector<uint8_t> IccChunk(int seq, int count, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> d = Bytes("ICC_PROFILE\0", 12);
  d.push_back(uint8_t(seq));
  d.push_back(uint8_t(count));
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

// The chunks are written in the order 2, 1, 3, so a reader that joined them in file order would
// give b, a, c.
TEST(JpegReader, IccChunksAreJoinedInSequenceOrder) {
  JpegSpec s;
  const std::vector<uint8_t> a(300, 'a'), b(200, 'b'), c(100, 'c');
  s.markers = {{JPEG_APP0 + 2, IccChunk(2, 3, b)}, {JPEG_APP0 + 2, IccChunk(1, 3, a)}, {JPEG_APP0 + 2, IccChunk(3, 3, c)}};
  auto run = RunJpeg(EncodeJpeg(s));
  EXPECT_FALSE(run->Aborting);
  std::vector<uint8_t> expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  expected.insert(expected.end(), c.begin(), c.end());
  EXPECT_EQ(run->Params.InputICCProfileData, expected);
}

// Saving takes two calls: the first fills in only the size, the second writes the bytes. The last
// third takes the remainder when the size does not divide by 3. With CMS off the profile and all
// three markers are kept. With CMS on the profile is applied and its markers leave the list.
TEST(JpegReader, ProfileAppliedWithCMSDropsItsMarkers) {
  SettingsGuard guard;
  // A real profile: LittleCMS's sRGB, written into three chunks.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(srgb, nullptr, &size);
  std::vector<uint8_t> icc(size);
  cmsSaveProfileToMem(srgb, icc.data(), &size);
  cmsCloseProfile(srgb);
  const size_t third = icc.size() / 3;
  JpegSpec s;
  s.pixel = Smooth;
  s.markers = {{JPEG_APP0 + 2, IccChunk(1, 3, {icc.begin(), icc.begin() + third})},
               {JPEG_APP0 + 2, IccChunk(2, 3, {icc.begin() + third, icc.begin() + 2 * third})},
               {JPEG_APP0 + 2, IccChunk(3, 3, {icc.begin() + 2 * third, icc.end()})}};
  const std::vector<uint8_t> file = EncodeJpeg(s);
  ox::OXGlobalSettings().SetEnableCMS(false);
  auto off = RunJpeg(file);
  EXPECT_EQ(off->Params.InputICCProfileData, icc);
  EXPECT_EQ(off->Params.JPEG_MarkerList.Count(), 3);
  ox::OXGlobalSettings().SetEnableCMS(true);
  auto on = RunJpeg(file);
  EXPECT_FALSE(on->Aborting);
  EXPECT_EQ(on->Params.JPEG_MarkerList.Count(), 0);
  // sRGB to sRGB: the pixels stay what they were.
  EXPECT_LT(MeanDiff(on->Bitmap, 3, [](int x, int y, int k) { return Smooth(x, y, 2 - k); }), 3.0);
}

// Each block is stored without its header: IPTC_Info gets only the records after the Photoshop
// wrapper, XMP_Info the packet after the namespace string, and OrvexAnnot the byte after its tag.
TEST(JpegReader, IptcXmpAndAnnotationBlocks) {
  JpegSpec s;
  std::vector<uint8_t> iptc = Bytes("Photoshop 3.0\0" "8BIM\x04\x04\0\0\0\0\0\x0c", 26);
  const std::vector<uint8_t> records = {0x1C, 2, 5, 0, 3, 'a', 'b', 'c', 0x1C, 2, 120, 0, 1, 'z'};
  iptc.insert(iptc.end(), records.begin(), records.end());
  std::vector<uint8_t> xmp = Bytes("http://ns.adobe.com/xap/1.0/\0", 29);
  const std::string packet = "<x:xmpmeta>hi</x:xmpmeta>";
  xmp.insert(xmp.end(), packet.begin(), packet.end());
  std::vector<uint8_t> annot = Bytes("OrvexAnnot\0", 11);
  annot.push_back(42);
  s.markers = {{JPEG_APP0 + 13, iptc}, {JPEG_APP0 + 1, xmp}, {JPEG_APP0 + 1, annot}};
  auto run = RunJpeg(EncodeJpeg(s));
  EXPECT_EQ(run->Params.IPTC_Info, records);
  EXPECT_EQ(run->Params.XMP_Info, packet);
  EXPECT_EQ(run->Params.OrvexAnnot, std::vector<uint8_t>{42});
}

// Cutting the file to two thirds leaves rows without data. The reader still delivers all 64 rows,
// without aborting, and records the damage in the warning fields.
TEST(JpegReader, TruncatedDataIsCompletedWithAWarning) {
  JpegSpec s;
  s.width = 64;
  s.height = 64;
  std::vector<uint8_t> file = EncodeJpeg(s);
  file.resize(file.size() * 2 / 3);
  auto run = RunJpeg(file);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Rows, 64);
  EXPECT_GE(run->Params.JPEG_WarningTot, 1);
  EXPECT_NE(run->Params.JPEG_WarningCode, 0);
}

// Sorted order together with no adjacent duplicates means the progress values strictly rise.
TEST(JpegReader, CleanReadHasNoWarnings) {
  auto run = RunJpeg(EncodeJpeg(JpegSpec{}));
  EXPECT_EQ(run->Params.JPEG_WarningTot, 0);
  EXPECT_EQ(run->Params.JPEG_WarningCode, 0);
  // Progress only when the percentage changes, ending at 100.
  ASSERT_FALSE(run->Progress.empty());
  EXPECT_EQ(run->Progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(run->Progress.begin(), run->Progress.end()));
  EXPECT_EQ(std::adjacent_find(run->Progress.begin(), run->Progress.end()), run->Progress.end());
}

// Every case must end with Aborting set rather than a crash or a throw.
struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
};
class JpegBadInput : public ::testing::TestWithParam<BadCase> {};
TEST_P(JpegBadInput, FailsCleanly) {
  auto run = RunJpeg(GetParam().bytes);
  EXPECT_TRUE(run->Aborting);
}
// Eight bytes are the two-byte SOI plus the first six bytes of the JFIF segment.
std::vector<uint8_t> HeaderOnlyJpeg() {
  std::vector<uint8_t> f = EncodeJpeg(JpegSpec{});
  // Cut right after the SOI and the first bytes of the JFIF segment.
  f.resize(8);
  return f;
}
// Counting from the SOF0 marker at i: the length sits at i+2, the precision at i+4, the height at
// i+5, the width at i+7 and the component count at i+9. The segment length is left as it was.
std::vector<uint8_t> GarbledFrame() {
  std::vector<uint8_t> f = EncodeJpeg(JpegSpec{});
  for (size_t i = 0; i + 1 < f.size(); ++i)
    if (f[i] == 0xFF && f[i + 1] == 0xC0) {
      f[i + 9] = 7;  // seven components
      break;
    }
  return f;
}
INSTANTIATE_TEST_SUITE_P(Jpeg, JpegBadInput,
                         ::testing::Values(BadCase{"empty", {}}, BadCase{"noJpeg", std::vector<uint8_t>(300, 0x41)},
                                           BadCase{"onlySOI", {0xFF, 0xD8, 0xFF}},
                                           BadCase{"headerCut", HeaderOnlyJpeg()},
                                           BadCase{"garbledFrame", GarbledFrame()}),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Height and width sit at i+5 and i+7, big-endian. The full read refuses the size before decoding,
// so the bitmap stays empty. A preview reads only the header and still reports the claimed width.
TEST(JpegReader, HugeClaimedSizeIsRefusedBeforeDecoding) {
  std::vector<uint8_t> f = EncodeJpeg(JpegSpec{});
  for (size_t i = 0; i + 8 < f.size(); ++i)
    if (f[i] == 0xFF && f[i + 1] == 0xC0) {
      f[i + 5] = 0xFF, f[i + 6] = 0xDC;  // height 65500
      f[i + 7] = 0xFF, f[i + 8] = 0xDC;  // width 65500
      break;
    }
  auto run = RunJpeg(f);
  EXPECT_TRUE(run->Aborting);
  EXPECT_TRUE(run->Bitmap.IsEmpty());
  JpegRunOptions o;
  o.Preview = true;  // the header itself is fine to report
  auto preview = RunJpeg(f, o);
  EXPECT_EQ(preview->Params.Width, 65500);
}

// Stopping after 10 of the 40 rows is a normal end, not an abort.
TEST(JpegReader, LinesToReadStopsEarlyWithoutFailing) {
  JpegSpec s;
  s.width = 32;
  s.height = 40;
  JpegRunOptions o;
  o.LinesToRead = 10;
  auto run = RunJpeg(EncodeJpeg(s), o);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Rows, 10);
}

// A default read of the two-component file gives a 24 x 16 ox24RGB bitmap without aborting. A
// native read leaves the bitmap empty, also without aborting.
TEST(JpegReader, TwoComponentFileKeepsAllocatedRows) {
  JpegSpec s;
  s.in = JCS_UNKNOWN;
  s.coded = JCS_UNKNOWN;
  s.components = 2;
  s.width = 24;
  s.height = 16;
  auto run = RunJpeg(EncodeJpeg(s));
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Bitmap.PixelFormat(), ox::ox24RGB);
  EXPECT_EQ(run->Bitmap.Width(), 24);
  EXPECT_EQ(run->Bitmap.Height(), 16);
  JpegRunOptions o;
  o.Native = true;
  auto native = RunJpeg(EncodeJpeg(s), o);
  EXPECT_FALSE(native->Aborting);
  EXPECT_TRUE(native->Bitmap.IsEmpty());
}

// The image stream alone lacks its tables and aborts. Passing the tables in a separate stream lets
// it decode, and tables cut to 10 bytes make the read abort.
TEST(JpegReader, TablesFromASeparateStream) {
  JpegSpec s;
  s.pixel = Smooth;
  std::vector<uint8_t> tables, image;
  EncodeAbbreviated(s, tables, image);
  auto without = RunJpeg(image);
  EXPECT_TRUE(without->Aborting);  // Huffman tables missing
  JpegRunOptions o;
  o.Tables = &tables;
  auto with = RunJpeg(image, o);
  EXPECT_FALSE(with->Aborting);
  EXPECT_LT(MeanDiff(with->Bitmap, 3, [](int x, int y, int k) { return Smooth(x, y, 2 - k); }), 3.0);
  std::vector<uint8_t> badTables = tables;
  badTables.resize(10);
  o.Tables = &badTables;
  auto bad = RunJpeg(image, o);  // bad tables fail the read, they do not throw
  EXPECT_TRUE(bad->Aborting);
}

}  // namespace
