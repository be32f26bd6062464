// The choice of libpng transformations and bitmap format, for every colour
// type and bit depth PNG allows, converted and native.
#include <gtest/gtest.h>

#include <string>

#include "formats/png/png_layout.h"

using namespace ox;

namespace {

struct LayoutCase {
  int colorType, bitDepth;
  bool native;
  TOXPixelFormat format;
  // Expected transformations, one letter each: P palette to RGB, G grey to
  // 8 bits, S strip 16, K packing, R grey to RGB, B BGR, W swap, T tRNS to
  // alpha; '1' marks the 1-bit palette mapping.
  const char* flags;
};

std::string Flags(const TPNGLayout& l) {
  std::string s;
  if (l.PaletteToRGB) s += 'P';
  if (l.GrayTo8) s += 'G';
  if (l.Strip16) s += 'S';
  if (l.Packing) s += 'K';
  if (l.GrayToRGB) s += 'R';
  if (l.BGR) s += 'B';
  if (l.Swap16) s += 'W';
  if (l.TRNSToAlpha) s += 'T';
  if (l.BitsToPalette) s += '1';
  return s;
}

const LayoutCase kCases[] = {
    // Converted.
    {kPNGColorGray, 1, false, ox1g, ""},
    {kPNGColorGray, 2, false, ox24RGB, "GKRBT"},
    {kPNGColorGray, 4, false, ox24RGB, "GKRBT"},
    {kPNGColorGray, 8, false, ox24RGB, "RBT"},
    {kPNGColorGray, 16, false, ox24RGB, "SRBT"},
    {kPNGColorRGB, 8, false, ox24RGB, "BT"},
    {kPNGColorRGB, 16, false, ox24RGB, "SBT"},
    {kPNGColorPalette, 1, false, ox24RGB, "1"},
    {kPNGColorPalette, 2, false, ox24RGB, "PKBT"},
    {kPNGColorPalette, 4, false, ox24RGB, "PKBT"},
    {kPNGColorPalette, 8, false, ox24RGB, "PBT"},
    {kPNGColorGrayAlpha, 8, false, ox24RGB, "RBT"},
    {kPNGColorGrayAlpha, 16, false, ox24RGB, "SRBT"},
    {kPNGColorRGBAlpha, 8, false, ox24RGB, "BT"},
    {kPNGColorRGBAlpha, 16, false, ox24RGB, "SBT"},
    // Native asked for: only 8- and 16-bit grey and 8-bit palette keep it.
    {kPNGColorGray, 1, true, ox1g, ""},
    {kPNGColorGray, 2, true, ox24RGB, "GKRBT"},
    {kPNGColorGray, 4, true, ox24RGB, "GKRBT"},
    {kPNGColorGray, 8, true, ox8g, ""},
    {kPNGColorGray, 16, true, ox16g, "W"},
    {kPNGColorRGB, 8, true, ox24RGB, "BT"},
    {kPNGColorRGB, 16, true, ox24RGB, "SBT"},
    {kPNGColorPalette, 1, true, ox24RGB, "1"},
    {kPNGColorPalette, 2, true, ox24RGB, "PKBT"},
    {kPNGColorPalette, 4, true, ox24RGB, "PKBT"},
    {kPNGColorPalette, 8, true, ox8p, ""},
    {kPNGColorGrayAlpha, 8, true, ox24RGB, "RBT"},
    {kPNGColorGrayAlpha, 16, true, ox24RGB, "SRBT"},
    {kPNGColorRGBAlpha, 8, true, ox24RGB, "BT"},
    {kPNGColorRGBAlpha, 16, true, ox24RGB, "SBT"},
};

TEST(PngLayout, TransformationsAndFormatForEveryColourTypeAndDepth) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE("colour type " + std::to_string(c.colorType) + ", depth " + std::to_string(c.bitDepth) +
                 (c.native ? ", native" : ", converted"));
    const TPNGLayout l = ChoosePNGLayout(c.colorType, c.bitDepth, c.native);
    EXPECT_EQ(l.Format, c.format);
    EXPECT_EQ(Flags(l), c.flags);
    EXPECT_EQ(l.Native, c.format == ox8g || c.format == ox16g || c.format == ox8p);
  }
}

TEST(PngLayout, SamplesPerPixelByColourType) {
  const std::pair<int, int> cases[] = {{kPNGColorGray, 1},      {kPNGColorRGB, 3},      {kPNGColorPalette, 1},
                                       {kPNGColorGrayAlpha, 2}, {kPNGColorRGBAlpha, 4}, {5, 0}};
  for (auto [type, samples] : cases) EXPECT_EQ(PNGSamplesPerPixel(type), samples) << "colour type " << type;
}

}  // namespace
