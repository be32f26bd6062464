// Every kind of file the writer makes, read by libtiff (a peer decoder) to
// the same samples: pixel format x compression, several pages, BigTIFF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/params/tiff_params.h"
#include "support/libtiff_memory.h"
#include "tiff_writer_test_util.h"

namespace {

using namespace ox;

struct PageCase {
  const char* name;
  TOXPixelFormat format;
  bool alpha;
};

// Every pixel format the writer takes, with alpha on 8-bit grey and 24-bit RGB.
const PageCase kPages[] = {
    {"Bilevel", ox1g, false}, {"Palette", ox8p, false}, {"Grey", ox8g, false},     {"GreyAlpha", ox8g, true},
    {"Grey16", ox16g, false}, {"RGB", ox24RGB, false},  {"RGBAlpha", ox24RGB, true}, {"RGB48", ox48RGB, false},
};

struct CompressionCase {
  const char* name;
  int32_t choice;
  // Set for the fax codings, which are tried only on the 1-bit page.
  bool bilevelOnly;
};

const CompressionCase kCompressions[] = {
    {"None", ioTIFF_UNCOMPRESSED, false}, {"MH", ioTIFF_CCITT1D, true},       {"G3_1D", ioTIFF_G3FAX1D, true},
    {"G3_2D", ioTIFF_G3FAX2D, true},      {"G4", ioTIFF_G4FAX, true},         {"LZW", ioTIFF_LZW, false},
    {"PackBits", ioTIFF_PACKBITS, false}, {"Deflate", ioTIFF_DEFLATE, false}, {"Zip", ioTIFF_ZIP, false},
};

// The samples a reader should find in row y of the page, as numbers: for
// 1-bit pages 1 is black (WhiteIsZero).
std::vector<uint32_t> ExpectedSamples(TOXBitmap& page, int32_t y) {
  // Samples in file order: one per pixel, grey then alpha, or red, green, blue then alpha.
  std::vector<uint32_t> s;
  const bool alpha = page.HasAlphaChannel();
  for (int32_t x = 0; x < page.Width(); ++x) {
    switch (page.PixelFormat()) {
      // Under MinIsWhite, a set (white) pixel is written as 0 and a clear one as 1.
      case ox1g: s.push_back(page.Pixels_ox1g(x, y) ? 0 : 1); break;
      // A palette page yields its index, not its colour.
      case ox8p: s.push_back(page.Pixels_ox8(x, y)); break;
      case ox8g:
        s.push_back(page.Pixels_ox8(x, y));
        if (alpha) s.push_back(page.Alpha(x, y));
        break;
      case ox16g: s.push_back(page.Pixels_ox16g(x, y)); break;
      case ox24RGB: {
        const TRGB c = page.Pixels_ox24RGB(x, y);
        s.insert(s.end(), {c.r, c.g, c.b});
        if (alpha) s.push_back(page.Alpha(x, y));
        break;
      }
      case ox48RGB: {
        uint16_t w[3];
        // Three 16-bit words, 6 bytes a pixel, in host order to match libtiff's output.
        std::memcpy(w, page.ScanLine(y) + 6 * x, 6);
        s.insert(s.end(), {w[0], w[1], w[2]});
        break;
      }
      default: break;
    }
  }
  return s;
}

// Row y as libtiff decodes it, as numbers.
std::vector<uint32_t> LibTiffSamples(TIFF* tif, int32_t y, int32_t width, int bps, int spp) {
  std::vector<uint8_t> buf(size_t(TIFFScanlineSize(tif)));
  // A failed read gives an empty row, which never equals the expected row of a page with pixels.
  if (TIFFReadScanline(tif, buf.data(), uint32_t(y), 0) != 1) return {};
  std::vector<uint32_t> s;
  // Counts samples, not pixels: a 211-pixel grey-and-alpha row gives 422.
  const int64_t n = int64_t(width) * spp;
  for (int64_t i = 0; i < n; ++i) {
    // Bits run most significant first: sample 10 is bit 5 of byte 1.
    if (bps == 1) s.push_back((buf[size_t(i >> 3)] >> (7 - (i & 7))) & 1);
    if (bps == 8) s.push_back(buf[size_t(i)]);
    if (bps == 16) {
      uint16_t v;
      std::memcpy(&v, buf.data() + 2 * i, 2);  // libtiff hands samples over in host order
      s.push_back(v);
    }
  }
  return s;
}

// Checks one directory of an open file against Page.
void ExpectPage(TIFF* tif, TOXBitmap& page, const std::string& what) {
  uint32_t w = 0, h = 0;
  uint16_t bps = 0, spp = 0, photometric = 0;
  // An ASSERT in this helper returns only from the helper; the calling test goes on with its next
  // check.
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w)) << what;
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) << what;
  // The defaulted reads give the TIFF default values when the tag is absent.
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) << what;
  ASSERT_EQ(int32_t(w), page.Width()) << what;
  ASSERT_EQ(int32_t(h), page.Height()) << what;

  if (page.PixelFormat() == ox8p) {
    EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE) << what;
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) << what;
    // Colour map entries are 16-bit; the high byte must equal the palette's 8-bit value, for all
    // 256 entries.
    for (int i = 0; i < 256; ++i) {
      const TRGB c = page.Palette(i);
      ASSERT_EQ(r[i] >> 8, c.r) << what << " colour map " << i;
      ASSERT_EQ(g[i] >> 8, c.g) << what << " colour map " << i;
      ASSERT_EQ(b[i] >> 8, c.b) << what << " colour map " << i;
    }
  }
  // An alpha page must have exactly one extra sample, marked unassociated alpha.
  if (page.HasAlphaChannel()) {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds)) << what;
    ASSERT_EQ(count, 1) << what;
    EXPECT_EQ(kinds[0], EXTRASAMPLE_UNASSALPHA) << what;
  }
  if (page.PixelFormat() == ox1g) {
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE) << what;
  }

  // Row by row, libtiff's decoded samples must equal the values taken straight from the page.
  for (int32_t y = 0; y < page.Height(); ++y)
    ASSERT_EQ(LibTiffSamples(tif, y, page.Width(), bps, spp), ExpectedSamples(page, y)) << what << " row " << y;
}

struct Case {
  PageCase page;
  CompressionCase compression;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  // Fax codings are paired only with the 1-bit page.
  for (const PageCase& p : kPages)
    for (const CompressionCase& c : kCompressions)
      if (!c.bilevelOnly || p.format == ox1g) cases.push_back({p, c});
  return cases;
}

class TiffWriterLibTiff : public ::testing::TestWithParam<Case> {};

TEST_P(TiffWriterLibTiff, LibTiffReadsTheSameSamples) {
  const Case& c = GetParam();
  // Wide enough for several strips (except 1-bit pages, one strip).
  const int32_t width = c.page.format == ox1g ? 1733 : 211;
  // The width 1733 = 216 * 8 + 5, so each 1-bit row ends mid-byte.
  const int32_t height = c.page.format == ox1g ? 300 : 170;
  auto page = oxtest::MakePage(c.page.format, width, height, 99, c.page.alpha);
  ASSERT_TRUE(page);
  const auto file = oxtest::WriteTiff({page.get()}, c.compression.choice);

  oxtest::LibTiffErrors errors;
  oxtest::LibTiffMemory tiff(&file);
  ASSERT_TRUE(tiff.Tiff()) << errors.Text();
  // Exactly one page in the file.
  EXPECT_EQ(TIFFNumberOfDirectories(tiff.Tiff()), 1);
  ExpectPage(tiff.Tiff(), *page, "page");
  EXPECT_EQ(errors.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(AllFormats, TiffWriterLibTiff, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Names such as Grey_LZW.
                           return std::string(info.param.page.name) + "_" + info.param.compression.name;
                         });

TEST(TiffWriterLibTiff, PagesAndBigTIFF) {
  auto bilevel = oxtest::MakePage(ox1g, 640, 480, 1);
  // The RGB page carries alpha.
  auto rgb = oxtest::MakePage(ox24RGB, 120, 90, 2, true);
  auto palette = oxtest::MakePage(ox8p, 33, 21, 3);
  std::vector<TOXBitmap*> pages{bilevel.get(), rgb.get(), palette.get()};
  for (bool big : {false, true}) {
    // The fourth argument selects BigTIFF.
    const auto file = oxtest::WriteTiff(pages, ioTIFF_AUTO, {}, big);
    oxtest::LibTiffErrors errors;
    oxtest::LibTiffMemory tiff(&file);
    ASSERT_TRUE(tiff.Tiff()) << errors.Text();
    EXPECT_EQ(TIFFIsBigTIFF(tiff.Tiff()) != 0, big);
    ASSERT_EQ(TIFFNumberOfDirectories(tiff.Tiff()), 3);
    for (uint16_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(TIFFSetDirectory(tiff.Tiff(), i));
      uint16_t number = 0, count = 0;
      // PageNumber holds the page index, counted from 0, and the total count.
      ASSERT_TRUE(TIFFGetField(tiff.Tiff(), TIFFTAG_PAGENUMBER, &number, &count));
      EXPECT_EQ(number, i);
      EXPECT_EQ(count, 3);
      ExpectPage(tiff.Tiff(), *pages[i], "page " + std::to_string(i));
    }
    // TIFFGetField reads the directory selected last, so this is page 2's resolution.
    float xres = 0;
    EXPECT_TRUE(TIFFGetField(tiff.Tiff(), TIFFTAG_XRESOLUTION, &xres));
    EXPECT_EQ(xres, 300.0f);
    EXPECT_EQ(errors.Text(), "");
  }
}

}  // namespace
