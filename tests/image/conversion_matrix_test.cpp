// Every pair of pixel formats, converted with CopyAndConvertFormat from a
// known set of pixels, against values worked out here from the conversion
// rules (gray8, the 16-bit and float grey formulas, the CMYK formulas, the
// via-24 rule, the mean threshold and the palette of first appearance).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "conversion_test_util.h"
#include "image/bitmap.h"
#include "image/color_formulas.h"
#include "image/conversion.h"

namespace ox {
namespace {

using Raw = std::array<uint8_t, 6>;
constexpr int32_t kW = 5, kH = 2;

const char* Name(TOXPixelFormat f) {
  static const char* names[] = {"oxnull", "ox1g",    "ox8p",   "ox8g",     "ox16g",  "ox24RGB",
                                "ox32f",  "oxCMYK",  "ox48RGB", "oxCIELab", "ox32RGB"};
  return names[f];
}

const TRGB kPalette[kW * kH] = {{0, 0, 0},     {255, 255, 255}, {10, 20, 30},  {200, 100, 50}, {0, 255, 0},
                                {40, 40, 40},  {255, 0, 0},     {0, 0, 255},   {90, 180, 45},  {17, 33, 99}};

template <typename T>
Raw Pack(const T& v) {
  Raw r{};
  std::memcpy(r.data(), &v, sizeof(T));
  return r;
}
template <typename T>
T Unpack(const Raw& r) {
  T v;
  std::memcpy(&v, r.data(), sizeof(T));
  return v;
}

// The source pixels of each format, row-major (kW x kH).
std::vector<Raw> SourcePixels(TOXPixelFormat f) {
  std::vector<Raw> px;
  for (int i = 0; i < kW * kH; ++i) {
    switch (f) {
      case ox1g:
        px.push_back(Raw{uint8_t((0b1011001101 >> i) & 1)});
        break;
      case ox8p:
        px.push_back(Raw{uint8_t(i)});
        break;
      case ox8g:
        px.push_back(Raw{std::array<uint8_t, 10>{0, 37, 128, 200, 255, 1, 64, 99, 254, 180}[size_t(i)]});
        break;
      case ox16g:
        px.push_back(Pack(std::array<uint16_t, 10>{0, 1000, 32768, 50000, 65535, 255, 256, 40000, 12345, 65280}[size_t(i)]));
        break;
      case ox24RGB:
      case ox32RGB: {
        const TRGB c = kPalette[(i * 3) % 10];
        if (f == ox24RGB)
          px.push_back(Pack(c));
        else
          px.push_back(Pack(TRGBA{c.b, c.g, c.r, uint8_t(i * 25)}));
        break;
      }
      case ox32f:
        px.push_back(Pack(std::array<float, 10>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.1f, 0.9f, 0.6f, 0.3f, 0.05f}[size_t(i)]));
        break;
      case oxCMYK:
        px.push_back(Pack(std::array<TCMYK, 10>{TCMYK{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 128, 0, 200},
                                                {10, 20, 30, 255}, {128, 128, 128, 128}, {255, 255, 255, 0},
                                                {0, 255, 255, 255}, {200, 150, 100, 50}, {1, 2, 3, 4},
                                                {250, 240, 230, 220}}[size_t(i)]));
        break;
      case ox48RGB:
        px.push_back(Pack(std::array<TRGB48, 10>{TRGB48{0, 0, 0}, {65535, 65535, 65535}, {1000, 30000, 60000},
                                                 {65280, 255, 256}, {12345, 54321, 33333}, {500, 500, 500},
                                                 {40000, 0, 20000}, {1, 2, 3}, {65534, 100, 9000},
                                                 {30000, 30000, 31000}}[size_t(i)]));
        break;
      case oxCIELab:
        px.push_back(Pack(std::array<TCIELab, 10>{TCIELab{0, 0, 0}, {255, 0, 0}, {135, 80, 67}, {223, -86, 83},
                                                  {82, 79, -107}, {128, 0, 0}, {60, 20, -30}, {200, -10, 40},
                                                  {30, 5, 5}, {170, 30, 10}}[size_t(i)]));
        break;
      default:
        break;
    }
  }
  return px;
}

int G8(int r, int g, int b) { return (r * 21 + g * 71 + b * 8) / 100; }
TRGB Grey(int v) { return TRGB{uint8_t(v), uint8_t(v), uint8_t(v)}; }

// The source pixel as an 8-bit colour (the rule of each format to ox24RGB).
TRGB Ref24(TOXPixelFormat f, const Raw& v) {
  switch (f) {
    case ox1g:
      return Grey(v[0] ? 255 : 0);
    case ox8p:
      return kPalette[v[0]];
    case ox8g:
      return Grey(v[0]);
    case ox16g:
      return Grey(Unpack<uint16_t>(v) >> 8);
    case ox24RGB:
      return Unpack<TRGB>(v);
    case ox32f:
      return Grey(int(std::trunc(double(Unpack<float>(v)) * 255.0)));
    case oxCMYK: {
      const TCMYK c = Unpack<TCMYK>(v);
      return TRGB{uint8_t(c.y * c.k / 255), uint8_t(c.m * c.k / 255), uint8_t(c.c * c.k / 255)};
    }
    case ox48RGB: {
      const TRGB48 c = Unpack<TRGB48>(v);
      return TRGB{uint8_t(c.b >> 8), uint8_t(c.g >> 8), uint8_t(c.r >> 8)};
    }
    case oxCIELab:
      // Lab formulas are checked against published values in
      // conversion_color_test.cpp; here only the routing matters.
      return LabToRGB(Unpack<TCIELab>(v));
    case ox32RGB: {
      const TRGBA c = Unpack<TRGBA>(v);
      return TRGB{c.b, c.g, c.r};
    }
    default:
      return Grey(0);
  }
}

Raw From24(TOXPixelFormat to, TRGB c) {
  switch (to) {
    case ox8g:
      return Raw{uint8_t(G8(c.r, c.g, c.b))};
    case ox16g:
      return Pack(uint16_t((c.r * 54484 + c.g * 183241 + c.b * 19275) / 1000));
    case ox24RGB:
      return Pack(c);
    case ox32f:
      return Pack(float((0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255.0));
    case oxCMYK: {
      const int k = std::max({c.r, c.g, c.b});
      if (k == 0) return Pack(TCMYK{255, 255, 255, 0});
      return Pack(TCMYK{uint8_t(c.r * 255 / k), uint8_t(c.g * 255 / k), uint8_t(c.b * 255 / k), uint8_t(k)});
    }
    case ox48RGB:
      return Pack(TRGB48{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)});
    case oxCIELab:
      return Pack(RGBToLab(c));
    case ox32RGB:
      return Pack(TRGBA{c.b, c.g, c.r, 255});
    default:
      return Raw{};
  }
}

// Expected destination pixel for the pairs that are per pixel.
Raw Expected(TOXPixelFormat from, TOXPixelFormat to, const Raw& v) {
  if (from == to) return v;
  switch (from) {
    case ox1g:
      if (to == ox32f) return Pack(v[0] ? 1.0f : 0.0f);
      break;
    case ox8g:
      if (to == ox32f) return Pack(float(v[0] / 255.0));
      break;
    case ox16g: {
      const uint16_t g = Unpack<uint16_t>(v);
      if (to == ox32f) return Pack(float(g / 65535.0));
      if (to == ox48RGB) return Pack(TRGB48{g, g, g});
      break;
    }
    case ox32f: {
      const double f = Unpack<float>(v);
      const uint16_t w = uint16_t(std::trunc(f * 65535.0));
      if (to == ox16g) return Pack(w);
      if (to == ox48RGB) return Pack(TRGB48{w, w, w});
      break;
    }
    case ox48RGB: {
      const TRGB48 c = Unpack<TRGB48>(v);
      if (to == ox16g) return Pack(uint16_t((c.r * 212 + c.g * 713 + c.b * 75) / 1000));
      if (to == ox32f)
        return Pack(float(std::min(1.0, (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 256.0 / 255.0)));
      break;
    }
    default:
      break;
  }
  return From24(to, Ref24(from, v));
}

TOXBitmap* MakeSource(TOXBitmap& b, TOXPixelFormat f, const std::vector<Raw>& px) {
  EXPECT_TRUE(b.Allocate(kW, kH, f));
  if (f == ox8p)
    for (int i = 0; i < 10; ++i) b.SetPalette(i, kPalette[i]);
  for (int i = 0; i < kW * kH; ++i) {
    const int32_t x = i % kW, y = i / kW;
    if (f == ox1g)
      b.SetPixels_ox1g(x, y, px[size_t(i)][0] != 0);
    else
      test::PutRaw(b, x, y, px[size_t(i)].data(), kPixelFormatBits[f] / 8);
  }
  return &b;
}

class ConversionMatrix : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override { OXGlobalSettings().SetUseCMYKProfile(false); }
  test::ConversionSettingsGuard guard_;
};

TEST_P(ConversionMatrix, CopyAndConvertFormatFollowsTheRules) {
  const TOXPixelFormat from = TOXPixelFormat(std::get<0>(GetParam()));
  const TOXPixelFormat to = TOXPixelFormat(std::get<1>(GetParam()));
  SCOPED_TRACE(std::string(Name(from)) + " -> " + Name(to));
  const std::vector<Raw> px = SourcePixels(from);
  TOXBitmap src;
  MakeSource(src, from, px);
  TOXBitmap dst(kW, kH, to);
  CopyAndConvertFormat(dst, src);
  ASSERT_EQ(dst.PixelFormat(), to);

  if (to == ox1g) {
    // Mean threshold: row means of each channel, averaged over the rows.
    int64_t sum[3] = {0, 0, 0};
    for (int y = 0; y < kH; ++y) {
      int64_t r = 0, g = 0, b = 0;
      for (int x = 0; x < kW; ++x) {
        const TRGB c = Ref24(from, px[size_t(y * kW + x)]);
        r += c.r, g += c.g, b += c.b;
      }
      sum[0] += r / kW, sum[1] += g / kW, sum[2] += b / kW;
    }
    const int t = G8(int(sum[0] / kH), int(sum[1] / kH), int(sum[2] / kH));
    for (int i = 0; i < kW * kH; ++i) {
      const TRGB c = Ref24(from, px[size_t(i)]);
      const bool white = from == ox1g ? px[size_t(i)][0] != 0 : G8(c.r, c.g, c.b) >= t;
      EXPECT_EQ(dst.Pixels_ox1g(i % kW, i / kW), white) << "pixel " << i << " threshold " << t;
    }
    return;
  }
  if (to == ox8p) {
    for (int i = 0; i < kW * kH; ++i) {
      const int32_t x = i % kW, y = i / kW;
      const uint8_t index = dst.Pixels_ox8(x, y);
      const TRGB got = dst.Palette(index);
      TRGB want = Ref24(from, px[size_t(i)]);
      if (from == ox8g || from == ox16g || from == ox32f || from == ox1g) {
        // Indexes come straight from the grey (identity ramp) or the bit.
        const int expectIndex = from == ox1g ? px[size_t(i)][0] : want.g;
        EXPECT_EQ(index, expectIndex) << "pixel " << i;
      }
      EXPECT_EQ(got, want) << "pixel " << i << " index " << int(index);
    }
    return;
  }
  const int bpp = kPixelFormatBits[to] / 8;
  for (int i = 0; i < kW * kH; ++i) {
    Raw got{};
    test::GetRaw(dst, i % kW, i / kW, got.data(), bpp);
    const Raw want = Expected(from, to, px[size_t(i)]);
    if (to == ox32f) {
      EXPECT_NEAR(Unpack<float>(got), Unpack<float>(want), 1e-6) << "pixel " << i;
    } else {
      for (int k = 0; k < bpp; ++k) EXPECT_EQ(int(got[size_t(k)]), int(want[size_t(k)])) << "pixel " << i << " byte " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPairs, ConversionMatrix,
                         ::testing::Combine(::testing::Range(1, kPixelFormatCount), ::testing::Range(1, kPixelFormatCount)),
                         [](const auto& info) {
                           return std::string(Name(TOXPixelFormat(std::get<0>(info.param)))) + "_to_" +
                                  Name(TOXPixelFormat(std::get<1>(info.param)));
                         });

// oxnull on either side converts nothing.
TEST(ConversionMatrixNull, NullFormatsCopyNothing) {
  TOXBitmap src(kW, kH, ox8g);
  src.Fill(77);
  TOXBitmap dst(kW, kH, ox8g);
  dst.Fill(5);
  TOXBitmap empty;
  CopyAndConvertFormat(dst, empty);
  EXPECT_EQ(dst.Pixels_ox8(0, 0), 5);
}

}  // namespace
}  // namespace ox
