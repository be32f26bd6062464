// Every bit depth of bitmap icons and cursors with their AND masks: what
// transparent, inverting and ordinary pixels become, and when the image
// gets an alpha channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/icocur/ico_test_util.h"
#include "support/ico_builder.h"

namespace {

using oxtest::Grey;
using oxtest::IcoKind;
using oxtest::kBlack;
using oxtest::kWhite;
using oxtest::Rgb;
using Rows = std::vector<std::vector<ox::TRGB>>;
using AlphaRows = std::vector<std::vector<int>>;

// A 3 x 2 image: an odd width, so rows end in padding (and 4-bit rows in a
// spare nibble).
oxtest::IconDib Dib(int bits, std::vector<std::vector<uint32_t>> pixels, std::vector<std::vector<uint32_t>> mask,
                    std::vector<ox::TRGB> palette = {}) {
  oxtest::IconDib d;
  d.width = 3;
  d.height = 2;
  d.bitCount = bits;
  d.pixels = std::move(pixels);
  d.andMask = std::move(mask);
  d.palette = std::move(palette);
  return d;
}

// Cursors get directory type 2 and an entry from CursorEntryFor, so the same DIB can be read as
// either kind.
std::vector<uint8_t> FileOf(const oxtest::IconDib& d, IcoKind kind) {
  oxtest::IcoFile f;
  if (kind == IcoKind::Cursor) {
    f.type = 2;
    f.entries.push_back(oxtest::CursorEntryFor(d, 1, 1));
  } else {
    f.entries.push_back(oxtest::IconEntryFor(d));
  }
  return oxtest::BuildIco(f);
}

// Holds one decoding and its expected outcome. The format defaults to ox24RGB, and an empty alpha
// list means the bitmap must have no alpha channel.
struct PixelCase {
  std::string name;
  oxtest::IconDib dib;
  IcoKind kind = IcoKind::Icon;
  ox::TRGB background = kWhite;
  ox::TOXPixelFormat format = ox::ox24RGB;
  Rows colours;       // top row first
  AlphaRows alpha;    // empty: no alpha channel
};
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

// This background is neither black nor white, which lets the 1-bit cases show how other colours
// are treated.
const ox::TRGB kBg = Rgb(10, 20, 30);
const std::vector<ox::TRGB> kBlackWhite = {kBlack, kWhite};
const std::vector<ox::TRGB> kWhiteBlack = {kWhite, kBlack};
// Colour bits 0 1 0 / 1 0 1 under the mask 1 1 0 / 0 0 1: a transparent
// pixel, an inverting one and an ordinary one in the first row.
const std::vector<std::vector<uint32_t>> kBits = {{0, 1, 0}, {1, 0, 1}};
// Pairing kBits with this mask: in the top row, bit 0 under mask 1 is transparent, bit 1 under
// mask 1 inverts, and bit 0 under mask 0 is ordinary. The bottom row's last pixel, bit 1 under
// mask 1, inverts too.
const std::vector<std::vector<uint32_t>> kBitsMask = {{1, 1, 0}, {0, 0, 1}};
// This masks (1, 0) and (2, 1), which is why kMaskAlpha holds 0 exactly there.
const std::vector<std::vector<uint32_t>> kMask = {{0, 1, 0}, {0, 0, 1}};
const AlphaRows kMaskAlpha = {{255, 0, 255}, {255, 255, 0}};

std::vector<PixelCase> PixelCases() {
  std::vector<PixelCase> c;
  // Traced with the white background: the transparent pixel shows white and the inverting ones
  // show black, both with alpha 0. The ordinary index-0 pixel shows the palette's black.
  c.push_back({"1 bit, white background: transparent white, inverting black",
               Dib(1, kBits, kBitsMask, kBlackWhite), IcoKind::Icon, kWhite, ox::ox1g,
               {{kWhite, kBlack, kBlack}, {kWhite, kBlack, kBlack}}, {{0, 0, 255}, {255, 255, 0}}});
  // On black the two mask cases swap: the transparent pixel is black and both inverting pixels are
  // white.
  c.push_back({"1 bit, black background: transparent black, inverting white",
               Dib(1, kBits, kBitsMask, kBlackWhite), IcoKind::Icon, kBlack, ox::ox1g,
               {{kBlack, kWhite, kBlack}, {kWhite, kBlack, kWhite}}, {{0, 0, 255}, {255, 255, 0}}});
  c.push_back({"1 bit, any other background counts as black",
               Dib(1, kBits, kBitsMask, kBlackWhite), IcoKind::Icon, kBg, ox::ox1g,
               {{kBlack, kWhite, kBlack}, {kWhite, kBlack, kWhite}}, {{0, 0, 255}, {255, 255, 0}}});
  // With the palette reversed, every pixel, masked or not, shows its own palette entry: bit 0 is
  // white and bit 1 is black. The background plays no part, though alpha still follows the mask.
  c.push_back({"1 bit, (white, black) palette shows its colours",
               Dib(1, kBits, kBitsMask, kWhiteBlack), IcoKind::Icon, kWhite, ox::ox1g,
               {{kWhite, kBlack, kWhite}, {kBlack, kWhite, kBlack}}, {{0, 0, 255}, {255, 255, 0}}});
  // The mask is all 0 here, so nothing is transparent and no alpha channel is made.
  c.push_back({"1 bit without transparent pixels: no alpha channel",
               Dib(1, kBits, {}, kBlackWhite), IcoKind::Icon, kWhite, ox::ox1g,
               {{kBlack, kWhite, kBlack}, {kWhite, kBlack, kWhite}}, {}});
  // The expected greys show the builder's 4-bit palette as 17 per index, so 1 gives 17, 3 gives 51
  // and 15 gives 255. Masked pixels such as index 2 at (1, 0) show the background instead.
  c.push_back({"4 bits: transparent pixels take the background",
               Dib(4, {{1, 2, 3}, {15, 0, 7}}, kMask), IcoKind::Icon, kWhite, ox::ox24RGB,
               {{Grey(17), kWhite, Grey(51)}, {Grey(255), Grey(0), kWhite}}, kMaskAlpha});
  c.push_back({"4 bits, coloured background",
               Dib(4, {{1, 2, 3}, {15, 0, 7}}, kMask), IcoKind::Icon, kBg, ox::ox24RGB,
               {{Grey(17), kBg, Grey(51)}, {Grey(255), Grey(0), kBg}}, kMaskAlpha});
  // In the 8-bit palette the grey equals the index. The masked 200 shows kBg, not grey 200.
  c.push_back({"8 bits", Dib(8, {{1, 200, 3}, {255, 0, 7}}, kMask), IcoKind::Icon, kBg, ox::ox24RGB,
               {{Grey(1), kBg, Grey(3)}, {Grey(255), Grey(0), kBg}}, kMaskAlpha});
  c.push_back({"8 bits fully opaque: no alpha channel", Dib(8, {{1, 200, 3}, {255, 0, 7}}, {}), IcoKind::Icon,
               kWhite, ox::ox24RGB, {{Grey(1), Grey(200), Grey(3)}, {Grey(255), Grey(0), Grey(7)}}, {}});
  // Packed as 0xRRGGBB. The colours are kept as stored even under the mask; only the alpha comes
  // from it.
  c.push_back({"24 bits: colours kept, alpha from the mask",
               Dib(24, {{0x102030, 0x405060, 0x708090}, {0xA0B0C0, 0xD0E0F0, 0x010203}}, kMask), IcoKind::Icon,
               kWhite, ox::ox24RGB,
               {{Rgb(0x10, 0x20, 0x30), Rgb(0x40, 0x50, 0x60), Rgb(0x70, 0x80, 0x90)},
                {Rgb(0xA0, 0xB0, 0xC0), Rgb(0xD0, 0xE0, 0xF0), Rgb(1, 2, 3)}},
               kMaskAlpha});
  {
    // omitMask writes no AND rows at all. The image is still read and comes out opaque, with no
    // alpha channel.
    PixelCase p{"24 bits without mask rows: opaque",
                Dib(24, {{0x102030, 0x405060, 0x708090}, {0xA0B0C0, 0xD0E0F0, 0x010203}}, {}), IcoKind::Icon,
                kWhite, ox::ox24RGB,
                {{Rgb(0x10, 0x20, 0x30), Rgb(0x40, 0x50, 0x60), Rgb(0x70, 0x80, 0x90)},
                 {Rgb(0xA0, 0xB0, 0xC0), Rgb(0xD0, 0xE0, 0xF0), Rgb(1, 2, 3)}},
                {}};
    p.dib.omitMask = true;
    c.push_back(p);
  }
  const std::vector<std::vector<uint32_t>> zeroAlpha = {{0x00102030, 0x00405060, 0x00708090},
                                                        {0x00A0B0C0, 0x00D0E0F0, 0x00010203}};
  const Rows zeroAlphaColours = {{Rgb(0x10, 0x20, 0x30), Rgb(0x40, 0x50, 0x60), Rgb(0x70, 0x80, 0x90)},
                                 {Rgb(0xA0, 0xB0, 0xC0), Rgb(0xD0, 0xE0, 0xF0), Rgb(1, 2, 3)}};
  // Any non-zero alpha byte makes the top byte the alpha, so 0x80 gives 128. The AND mask is then
  // ignored, and colours stay unblended even at alpha 0.
  c.push_back({"32 bits with real alpha: the AND mask is ignored",
               Dib(32, {{0xFF102030, 0x80405060, 0x00708090}, {0x01A0B0C0, 0xFFD0E0F0, 0xFE010203}}, kMask),
               IcoKind::Icon, kWhite, ox::ox24RGB, zeroAlphaColours, {{255, 128, 0}, {1, 255, 254}}});
  // With every alpha byte 0, transparency falls back to the AND mask, giving kMaskAlpha.
  c.push_back({"32 bits, alpha all 0: transparency from the AND mask", Dib(32, zeroAlpha, kMask), IcoKind::Icon,
               kWhite, ox::ox24RGB, zeroAlphaColours, kMaskAlpha});
  {
    PixelCase p{"32 bits, alpha all 0 and no mask rows: opaque", Dib(32, zeroAlpha, {}), IcoKind::Icon, kWhite,
                ox::ox24RGB, zeroAlphaColours, {}};
    p.dib.omitMask = true;
    c.push_back(p);
  }
  // Alpha bytes that are all 255 carry no transparency, so no alpha channel is made.
  c.push_back({"32 bits, alpha all 255: no alpha channel",
               Dib(32, {{0xFF102030, 0xFF405060, 0xFF708090}, {0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}}, {}),
               IcoKind::Icon, kWhite, ox::ox24RGB, zeroAlphaColours, {}});
  // Cursors: the same decoding, but the mask is always kept.
  c.push_back({"cursor, 8 bits fully opaque: all-opaque alpha channel", Dib(8, {{1, 200, 3}, {255, 0, 7}}, {}),
               IcoKind::Cursor, kWhite, ox::ox24RGB,
               {{Grey(1), Grey(200), Grey(3)}, {Grey(255), Grey(0), Grey(7)}}, {{255, 255, 255}, {255, 255, 255}}});
  c.push_back({"cursor, 4 bits: transparent pixels take CUR_Background", Dib(4, {{1, 2, 3}, {15, 0, 7}}, kMask),
               IcoKind::Cursor, kBg, ox::ox24RGB, {{Grey(17), kBg, Grey(51)}, {Grey(255), Grey(0), kBg}},
               kMaskAlpha});
  c.push_back({"cursor, 1 bit, black background", Dib(1, kBits, kBitsMask, kBlackWhite), IcoKind::Cursor, kBlack,
               ox::ox1g, {{kBlack, kWhite, kBlack}, {kWhite, kBlack, kWhite}}, {{0, 0, 255}, {255, 255, 0}}});
  c.push_back({"cursor, 32 bits with alpha", Dib(32, {{0xFF102030, 0x80405060, 0x00708090},
                                                       {0x01A0B0C0, 0xFFD0E0F0, 0xFE010203}}, {}),
               IcoKind::Cursor, kWhite, ox::ox24RGB, zeroAlphaColours, {{255, 128, 0}, {1, 255, 254}}});
  return c;
}

class IcoPixels : public testing::TestWithParam<PixelCase> {};

// Both backgrounds are set, so whichever kind is read uses c.background. Every DIB is 3 x 2, which
// the parameters must report.
TEST_P(IcoPixels, DecodesColoursAndTransparency) {
  const PixelCase& c = GetParam();
  oxtest::IcoLoad l;
  l.params.ICO_Background = c.background;
  l.params.CUR_Background = c.background;
  l.Run(FileOf(c.dib, c.kind), c.kind);
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.PixelFormat(), c.format);
  EXPECT_EQ(oxtest::Colours(l.bitmap), c.colours);
  EXPECT_EQ(oxtest::Alphas(l.bitmap), c.alpha);
  EXPECT_EQ(l.params.Width, 3);
  EXPECT_EQ(l.params.Height, 2);
}

INSTANTIATE_TEST_SUITE_P(IcoEveryDepth, IcoPixels, testing::ValuesIn(PixelCases()));

// Depth parameters as the reader reports them, for icons and cursors.
struct DepthCase {
  int bits;
  int bitsPerSample, samplesPerPixel, colorMapCount;
};

// 24- and 32-bit images report 3 and 4 samples of 8 bits, even though the bitmap is ox24RGB with
// alpha kept apart. Palette depths report 2^bits colours, and true colour reports 0.
TEST(IcoPixels, BitDepthParameters) {
  const DepthCase cases[] = {{1, 1, 1, 2}, {4, 4, 1, 16}, {8, 8, 1, 256}, {24, 8, 3, 0}, {32, 8, 4, 0}};
  for (const DepthCase& c : cases) {
    for (IcoKind kind : {IcoKind::Icon, IcoKind::Cursor}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, cursor " << (kind == IcoKind::Cursor));
      oxtest::IcoLoad l;
      l.Run(FileOf(Dib(c.bits, {}, {}), kind), kind);
      ASSERT_FALSE(l.aborting);
      EXPECT_EQ(l.params.BitsPerSample, c.bitsPerSample);
      EXPECT_EQ(l.params.SamplesPerPixel, c.samplesPerPixel);
      EXPECT_EQ(l.params.ColorMapCount(), c.colorMapCount);
    }
  }
}

// When transparency is ignored no mask is returned, yet palette images still paint ICO_Background
// into masked pixels such as (1, 0).
TEST(IcoPixels, IgnoringTransparencyPaintsButReturnsNoMask) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    oxtest::IcoLoad l;
    l.ignoreTransparency = true;
    l.params.ICO_Background = kBg;
    l.Run(FileOf(Dib(bits, {{1, 2, 3}, {3, 2, 1}}, kMask), IcoKind::Icon));
    EXPECT_FALSE(l.aborting);
    EXPECT_FALSE(l.maskReturned);
    // The painting is checked only at 4 and 8 bits; in the 24- and 32-bit cases above, masked
    // pixels keep their own colours.
    if (bits == 4 || bits == 8) {
      EXPECT_EQ(oxtest::ShownColour(l.bitmap, 1, 0), kBg);
    }
  }
}

// Native mode keeps 4- and 8-bit images as ox8p indices instead of expanding them to RGB.
TEST(IcoPixels, NativePaletteImagesKeepTheirIndices) {
  for (int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    oxtest::IcoLoad l;
    l.params.IsNativePixelFormat = true;
    l.Run(FileOf(Dib(bits, {{1, 2, 3}, {15, 0, 7}}, kMask), IcoKind::Icon));
    ASSERT_FALSE(l.aborting);
    ASSERT_EQ(l.bitmap.PixelFormat(), ox::ox8p);
    // A transparent pixel keeps its index: the alpha channel hides it.
    const std::vector<std::vector<int>> indices = {{1, 2, 3}, {15, 0, 7}};
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(l.bitmap.Pixels_ox8(x, y), indices[size_t(y)][size_t(x)]);
    // The palette has 16 or 256 entries, and entry 15 is grey 255 at 4 bits (15 × 17) or grey 15
    // at 8 bits.
    EXPECT_EQ(l.bitmap.PaletteUsed(), 1 << bits);
    EXPECT_EQ(l.bitmap.Palette(15), Grey(bits == 4 ? 255 : 15));
    EXPECT_EQ(oxtest::Alphas(l.bitmap), kMaskAlpha);
  }
}

// 1-bit images stay bilevel in native mode, while 32-bit images become ox24RGB with alpha kept
// separately.
TEST(IcoPixels, NativeTrueColourAndBilevelFormats) {
  const struct {
    int bits;
    ox::TOXPixelFormat format;
  } cases[] = {{1, ox::ox1g}, {24, ox::ox24RGB}, {32, ox::ox24RGB}};
  for (const auto& c : cases) {
    oxtest::IcoLoad l;
    l.params.IsNativePixelFormat = true;
    l.Run(FileOf(Dib(c.bits, {}, {}), IcoKind::Icon));
    EXPECT_FALSE(l.aborting);
    EXPECT_EQ(l.bitmap.PixelFormat(), c.format) << c.bits;
  }
}

// A depth the native mode cannot keep is bad data: Aborting, not an
// exception.
TEST(IcoPixels, NativeUnsupportedDepthAbortsWithoutThrowing) {
  // A 2-bit header depth is one that native mode has no format for.
  oxtest::IconDib d = Dib(4, {}, {});
  d.headerBitCount = 2;
  oxtest::IcoLoad l;
  l.params.IsNativePixelFormat = true;
  EXPECT_NO_THROW(l.Run(FileOf(d, IcoKind::Icon)));
  EXPECT_TRUE(l.aborting);
}

// A negative header height stores rows top first. The decoded image must be the same either way,
// so each pass expects identical rows.
TEST(IcoPixels, TopDownRowsWhenTheHeightIsNegative) {
  for (bool topDown : {false, true}) {
    oxtest::IconDib d = Dib(8, {{1, 2, 3}, {4, 5, 6}}, {{1, 0, 0}, {0, 0, 0}});
    d.topDown = topDown;
    oxtest::IcoLoad l;
    l.Run(FileOf(d, IcoKind::Icon));
    ASSERT_FALSE(l.aborting);
    // The masked index 1 at (0, 0) shows the default white background.
    EXPECT_EQ(oxtest::Colours(l.bitmap), (Rows{{kWhite, Grey(2), Grey(3)}, {Grey(4), Grey(5), Grey(6)}}));
    EXPECT_EQ(oxtest::Alphas(l.bitmap), (AlphaRows{{0, 255, 255}, {255, 255, 255}}));
  }
}

// A wider image: mask bits beyond the first byte and 4-bit rows whose
// length is not a multiple of 4 bytes.
TEST(IcoPixels, MaskBitsAcrossBytes) {
  // Eleven 4-bit pixels fill 6 bytes, which pad to 8 per row. The 11 mask bits span 2 bytes,
  // padded to 4, so columns 9 and 10 test bits in the second mask byte.
  oxtest::IconDib d;
  d.width = 11;
  d.height = 3;
  d.bitCount = 4;
  d.pixels.assign(3, std::vector<uint32_t>(11, 5));
  d.andMask.assign(3, std::vector<uint32_t>(11, 0));
  d.andMask[1][9] = 1;
  d.andMask[2][10] = 1;
  oxtest::IcoLoad l;
  l.Run(FileOf(d, IcoKind::Icon));
  ASSERT_FALSE(l.aborting);
  ASSERT_TRUE(l.bitmap.HasAlphaChannel());
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 11; ++x) {
      const bool transparent = (y == 1 && x == 9) || (y == 2 && x == 10);
      EXPECT_EQ(l.bitmap.Alpha(x, y), transparent ? 0 : 255) << x << ", " << y;
      // Index 5 is grey 85 (5 × 17), and masked pixels show the default white background.
      EXPECT_EQ(oxtest::ShownColour(l.bitmap, x, y), transparent ? kWhite : Grey(85)) << x << ", " << y;
    }
  }
}

}  // namespace
