// Pages whose own sample layout cannot carry alpha back through our reader
// (1-bit, palette, 16-bit grey, 48-bit RGB) keep their alpha channel: they
// are written as 8-bit samples with an unassociated alpha sample, and both
// our reader and libtiff find the same colours and alpha in the file.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "image/exceptions.h"
#include "io/params/tiff_params.h"
#include "support/libtiff_memory.h"
#include "tiff_writer_test_util.h"

namespace {

using namespace ox;

struct FormatCase {
  const char* name;
  TOXPixelFormat format;
  uint16_t spp;  // samples a pixel in the file: grey + alpha or RGBA
};

const FormatCase kFormats[] = {
    {"Bilevel", ox1g, 2},
    {"Palette", ox8p, 4},
    {"Grey16", ox16g, 2},
    {"RGB48", ox48RGB, 4},
};

struct CompressionCase {
  const char* name;
  int32_t choice;
};

const CompressionCase kCompressions[] = {
    {"None", ioTIFF_UNCOMPRESSED}, {"LZW", ioTIFF_LZW},   {"PackBits", ioTIFF_PACKBITS},
    {"Deflate", ioTIFF_DEFLATE},   {"Auto", ioTIFF_AUTO},
};

// Red, green, blue and alpha that pixel (x, y) of Page must become in the
// file: 16-bit samples keep their high byte, a set bit is white.
std::array<uint8_t, 4> ExpectedRGBA(TOXBitmap& page, int32_t x, int32_t y) {
  const uint8_t a = page.Alpha(x, y);
  const uint8_t* row = page.ScanLine(y);
  switch (page.PixelFormat()) {
    case ox1g: {
      const uint8_t g = page.Pixels_ox1g(x, y) ? 255 : 0;
      return {g, g, g, a};
    }
    case ox8p: {
      const TRGB c = page.Palette(row[x]);
      return {c.r, c.g, c.b, a};
    }
    case ox16g: {
      const uint8_t g = uint8_t(page.Pixels_ox16g(x, y) >> 8);
      return {g, g, g, a};
    }
    case ox48RGB: {
      uint16_t w[3];
      std::memcpy(w, row + 6 * int64_t(x), 6);
      return {uint8_t(w[0] >> 8), uint8_t(w[1] >> 8), uint8_t(w[2] >> 8), a};
    }
    default: return {0, 0, 0, 0};
  }
}

// A page with alpha whose pixels use the whole range of the format: the
// 16-bit samples get low bytes that differ from their high bytes.
std::unique_ptr<TOXBitmap> AlphaPage(TOXPixelFormat format, int32_t w, int32_t h, uint32_t seed) {
  auto page = oxtest::MakePage(format, w, h, seed, true);
  if (page && format == ox48RGB)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t i = 0; i < 3 * w; ++i) {
        const uint16_t v = uint16_t(i * 523 + y * 97 + seed);
        std::memcpy(page->ScanLine(y) + 2 * int64_t(i), &v, 2);
      }
  if (page && format == ox16g)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) page->SetPixels_ox16g(x, y, uint16_t(x * 331 + y * 71 + seed));
  return page;
}

struct Case {
  FormatCase format;
  CompressionCase compression;
  int32_t width, height;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const FormatCase& f : kFormats)
    for (const CompressionCase& c : kCompressions) {
      cases.push_back({f, c, 37, 23});
      cases.push_back({f, c, 301, 150});  // several strips
    }
  return cases;
}

class TiffWriterAlpha : public ::testing::TestWithParam<Case> {};

TEST_P(TiffWriterAlpha, OurReaderGetsColoursAndAlphaBack) {
  const Case& c = GetParam();
  auto page = AlphaPage(c.format.format, c.width, c.height, uint32_t(c.width + c.height));
  ASSERT_TRUE(page);
  const auto file = oxtest::WriteTiff({page.get()}, c.compression.choice);
  oxtest::TiffReadBack back(file);
  ASSERT_FALSE(back.aborting) << back.error;
  ASSERT_EQ(back.bitmap.PixelFormat(), ox24RGB);
  ASSERT_EQ(back.bitmap.Width(), c.width);
  ASSERT_EQ(back.bitmap.Height(), c.height);
  ASSERT_TRUE(back.alpha) << "the alpha channel was lost";
  for (int32_t y = 0; y < c.height; ++y) {
    const uint8_t* out = back.bitmap.ScanLine(y);
    const uint8_t* alpha = back.alpha->ScanLine(y);
    for (int32_t x = 0; x < c.width; ++x) {
      const auto e = ExpectedRGBA(*page, x, y);
      const std::array<uint8_t, 4> got{out[3 * x + 2], out[3 * x + 1], out[3 * x], alpha[x]};
      ASSERT_EQ(got, e) << "pixel " << x << "," << y;
    }
  }
}

TEST_P(TiffWriterAlpha, LibTiffReadsTheSameSamples) {
  const Case& c = GetParam();
  auto page = AlphaPage(c.format.format, c.width, c.height, uint32_t(c.width * 3 + c.height));
  ASSERT_TRUE(page);
  const auto file = oxtest::WriteTiff({page.get()}, c.compression.choice);

  oxtest::LibTiffErrors errors;
  oxtest::LibTiffMemory tiff(&file);
  ASSERT_TRUE(tiff.Tiff()) << errors.Text();
  TIFF* tif = tiff.Tiff();
  uint16_t bps = 0, spp = 0, photometric = 0, count = 0;
  uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric));
  ASSERT_EQ(bps, 8);
  ASSERT_EQ(spp, c.format.spp);
  EXPECT_EQ(photometric, spp == 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kinds[0], EXTRASAMPLE_UNASSALPHA);

  std::vector<uint8_t> buf(size_t(TIFFScanlineSize(tif)));
  ASSERT_EQ(buf.size(), size_t(c.width) * spp);
  for (int32_t y = 0; y < c.height; ++y) {
    ASSERT_EQ(TIFFReadScanline(tif, buf.data(), uint32_t(y), 0), 1) << errors.Text();
    for (int32_t x = 0; x < c.width; ++x) {
      const auto e = ExpectedRGBA(*page, x, y);
      const uint8_t* s = buf.data() + int64_t(x) * spp;
      const std::array<uint8_t, 4> got =
          spp == 2 ? std::array<uint8_t, 4>{s[0], s[0], s[0], s[1]} : std::array<uint8_t, 4>{s[0], s[1], s[2], s[3]};
      ASSERT_EQ(got, e) << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(errors.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(AllFormats, TiffWriterAlpha, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.format.name) + "_" + info.param.compression.name + "_" +
                                  std::to_string(info.param.width);
                         });

TEST(TiffWriterAlpha, FaxCodingOfABilevelPageWithAlphaIsRefused) {
  auto page = AlphaPage(ox1g, 64, 16, 5);
  for (int32_t choice : {ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX}) {
    std::string why;
    try {
      oxtest::WriteTiff({page.get()}, choice);
    } catch (const EOXWriteError& e) {
      why = e.what();
    }
    EXPECT_NE(why.find("alpha"), std::string::npos) << "choice " << choice << ": " << why;
  }
}

TEST(TiffWriterAlpha, AnOpaqueAlphaKeepsThePageLayout) {
  // Nothing is lost by leaving an all-255 alpha out, so the page keeps its
  // own samples (1 bit, palette, 16 bits) and reads back exactly.
  for (TOXPixelFormat format : {ox1g, ox8p, ox16g, ox48RGB}) {
    auto page = oxtest::MakePage(format, 45, 19, 8, true);
    page->AlphaChannel()->Fill(255);
    const auto file = oxtest::WriteTiff({page.get()}, ioTIFF_AUTO);
    oxtest::TiffReadBack back(file);
    ASSERT_FALSE(back.aborting) << back.error;
    EXPECT_TRUE(oxtest::SamePixels(*page, back.bitmap)) << "format " << int(format);
    EXPECT_FALSE(back.alpha) << "format " << int(format);
  }
}

}  // namespace
