// The icon reader on files built in code: image selection, PNG entries,
// sizes from entries and headers, the "BM" hand-over, resources, header-only
// reading and the parameters.
#include "formats/icocur/ico_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/icocur/ico_test_util.h"
#include "support/bmp_builder.h"
#include "support/ico_builder.h"
#include "support/png_builder.h"

namespace {

using oxtest::Grey;
using oxtest::IcoKind;
using oxtest::kWhite;
using oxtest::Rgb;

// A square 8-bit image filled with one grey level, so that a test can tell
// which entry was read.
oxtest::IconDib Square(int32_t size, uint32_t level, int bits = 8) {
  // At 24 bits the level is repeated in all three channels, so every depth shows Grey(level).
  oxtest::IconDib d;
  d.width = d.height = size;
  d.bitCount = bits;
  d.pixels.assign(size_t(size), std::vector<uint32_t>(size_t(size), bits == 24 ? level * 0x010101u : level));
  return d;
}

// A PNG image of w x h pixels: opaque red with a transparent top-left pixel.
std::vector<uint8_t> RedPng(uint32_t w, uint32_t h) {
  // RGBA rows of 4 bytes per pixel; only (0, 0) has alpha 0.
  oxtest::PngPicture s;
  s.width = w;
  s.height = h;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (uint32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> row;
    for (uint32_t x = 0; x < w; ++x) {
      const bool clear = x == 0 && y == 0;
      row.insert(row.end(), {255, 0, 0, uint8_t(clear ? 0 : 255)});
    }
    s.rows.push_back(row);
  }
  return oxtest::BuildPng(s);
}

// Sizes of 256 and up are written as 0 in the one-byte size fields.
oxtest::IcoEntry PngEntry(uint32_t size) {
  oxtest::IcoEntry e;
  e.width = uint8_t(size >= 256 ? 0 : size);
  e.height = uint8_t(size >= 256 ? 0 : size);
  e.bitCount = 32;
  e.data = RedPng(size, size);
  return e;
}

// Each grey level equals its entry's size, so the colour read tells which entry was decoded.
oxtest::IcoFile TwoSizes() {
  oxtest::IcoFile f;
  f.entries.push_back(oxtest::IconEntryFor(Square(16, 16)));
  f.entries.push_back(oxtest::IconEntryFor(Square(32, 32)));
  return f;
}

TEST(IcoReader, ImageIndexChoosesTheEntryInDirectoryOrder) {
  // With reverseData the image data is stored in the opposite order to the directory. The index
  // must still follow directory order, not data order.
  for (bool reverseData : {false, true}) {
    oxtest::IcoFile f = TwoSizes();
    f.reverseData = reverseData;
    const std::vector<uint8_t> file = oxtest::BuildIco(f);
    for (int32_t index : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "index " << index << ", data reversed " << reverseData);
      oxtest::IcoLoad l;
      l.params.SetImageIndex(index);
      l.Run(file);
      ASSERT_FALSE(l.aborting);
      const int32_t size = index == 0 ? 16 : 32;
      EXPECT_EQ(l.params.Width, size);
      EXPECT_EQ(l.params.Height, size);
      EXPECT_EQ(l.params.OriginalWidth, size);
      EXPECT_EQ(l.params.ImageCount(), 2);
      EXPECT_EQ(oxtest::ShownColour(l.bitmap, size - 1, size - 1), Grey(uint8_t(size)));
    }
  }
}

// The bitmap and parameters are filled in beforehand, so any write by the reader would show.
// ICO_Sizes[0] staying at its 64 x 64 default shows the sizes are not filled in either, and the
// load still does not abort.
TEST(IcoReader, IndexOutsideTheDirectoryChangesNothing) {
  const std::vector<uint8_t> file = oxtest::BuildIco(TwoSizes());
  for (int32_t index : {2, 100, -1}) {
    SCOPED_TRACE(index);
    oxtest::IcoLoad l;
    l.bitmap.Allocate(5, 4, ox::ox24RGB);
    l.params.Width = 5;
    l.params.SetImageCount(9);
    l.params.SetImageIndex(index);
    l.Run(file);
    EXPECT_FALSE(l.aborting);
    EXPECT_EQ(l.bitmap.Width(), 5);
    EXPECT_EQ(l.params.Width, 5);
    EXPECT_EQ(l.params.ImageCount(), 9);
    EXPECT_EQ(l.params.ICO_Sizes[0], (ox::TSize{64, 64}));
  }
}

// Entries alternate between 4 and 24 bits and grow from 1 to 18 pixels, but only the first 16
// slots are recorded. A bit count of 0 is taken from the colour count (16 gives 4, 3 gives 2), and
// 0 with no colour count gives 24.
TEST(IcoReader, SizesAndBitCountsOfTheFirstSixteenEntries) {
  oxtest::IcoFile f;
  for (int i = 0; i < 18; ++i) f.entries.push_back(oxtest::IconEntryFor(Square(i + 1, 1, i % 2 ? 24 : 4)));
  // The data stays 3 x 3, yet the slot reads 256, so the sizes come from the directory bytes
  // rather than the headers.
  f.entries[2].width = 0;  // 256
  f.entries[2].height = 0;
  f.entries[3].bitCount = 0;  // the colour count gives 4 bits
  f.entries[3].colorCount = 16;
  f.entries[5].bitCount = 0;  // no colour count either: 24
  f.entries[5].colorCount = 0;
  f.entries[7].bitCount = 0;
  f.entries[7].colorCount = 3;  // 2 bits
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildIco(f));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.ImageCount(), 18);
  for (size_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const int32_t size = i == 2 ? 256 : int32_t(i + 1);
    EXPECT_EQ(l.params.ICO_Sizes[i], (ox::TSize{size, size}));
    const int32_t bits = i == 3 ? 4 : i == 5 ? 24 : i == 7 ? 2 : (i % 2 ? 24 : 4);
    EXPECT_EQ(l.params.ICO_BitCount[i], bits);
  }
}

// Slots past the two entries are cleared to a 0 x 0 size and 0 bits.
TEST(IcoReader, FewerThanSixteenEntriesClearTheRest) {
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildIco(TwoSizes()));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.ICO_Sizes[1], (ox::TSize{32, 32}));
  EXPECT_EQ(l.params.ICO_BitCount[1], 8);
  EXPECT_EQ(l.params.ICO_Sizes[2], (ox::TSize{0, 0}));
  EXPECT_EQ(l.params.ICO_BitCount[2], 0);
}

// PNG images first or last in the directory (and in the data); each is
// read by the PNG reader, with its alpha straight in the bitmap.
TEST(IcoReader, PngEntriesFirstAndLast) {
  // The PNG entry is read with its alpha in the bitmap and no separate mask returned. The DIB
  // entries here have all-0 masks, so they get no alpha channel.
  for (bool pngFirst : {true, false}) {
    oxtest::IcoFile f;
    f.entries = {oxtest::IconEntryFor(Square(16, 16)), oxtest::IconEntryFor(Square(32, 32, 24))};
    f.entries.insert(pngFirst ? f.entries.begin() : f.entries.end(), PngEntry(256));
    const std::vector<uint8_t> file = oxtest::BuildIco(f);
    for (int32_t index = 0; index < 3; ++index) {
      SCOPED_TRACE(testing::Message() << "png first " << pngFirst << ", index " << index);
      const bool isPng = index == (pngFirst ? 0 : 2);
      oxtest::IcoLoad l;
      l.params.SetImageIndex(index);
      l.Run(file);
      ASSERT_FALSE(l.aborting);
      EXPECT_EQ(l.params.ImageCount(), 3);
      if (isPng) {
        EXPECT_EQ(l.params.Width, 256);
        EXPECT_EQ(l.params.Height, 256);
        EXPECT_FALSE(l.maskReturned);
        ASSERT_TRUE(l.bitmap.HasAlphaChannel());
        EXPECT_EQ(l.bitmap.Alpha(0, 0), 0);
        EXPECT_EQ(l.bitmap.Alpha(1, 0), 255);
        EXPECT_EQ(oxtest::ShownColour(l.bitmap, 5, 5), Rgb(255, 0, 0));
      } else {
        EXPECT_NE(l.params.Width, 256);
        EXPECT_FALSE(l.bitmap.HasAlphaChannel());
      }
    }
  }
}

// The PNG at index 0 reports its 48-pixel size in header-only mode while nothing is decoded.
TEST(IcoReader, PngEntryHeaderOnly) {
  oxtest::IcoFile f;
  f.entries = {PngEntry(48), oxtest::IconEntryFor(Square(16, 16))};
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildIco(f), IcoKind::Icon, true);
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 48);
  EXPECT_EQ(l.params.ImageCount(), 2);
  EXPECT_TRUE(l.bitmap.IsEmpty());
}

// Which size wins when the directory entry and the info header disagree.
struct SizeCase {
  const char* name;
  uint8_t entryWidth, entryHeight;
  int32_t headerWidth, headerHeight;  // header height counts colour and mask rows
  int32_t width, height;              // the stored rows, and the expected size
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class IcoSizes : public testing::TestWithParam<SizeCase> {};

// The pixel rows are rebuilt for c.height, so the file really stores c.width x c.height pixels
// whatever the entry and header claim.
TEST_P(IcoSizes, EntryAndHeader) {
  const SizeCase& c = GetParam();
  oxtest::IconDib d = Square(c.width, 7);
  d.height = c.height;
  d.pixels.assign(size_t(c.height), std::vector<uint32_t>(size_t(c.width), 7));
  d.headerWidth = c.headerWidth;
  d.headerHeight = c.headerHeight;
  oxtest::IcoEntry e = oxtest::IconEntryFor(d);
  e.width = c.entryWidth;
  e.height = c.entryHeight;
  oxtest::IcoFile f;
  f.entries.push_back(e);
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildIco(f));
  ASSERT_FALSE(l.aborting);
  // Stop on a wrong size: the pixel below lies outside a smaller bitmap.
  ASSERT_EQ(l.params.Width, c.width);
  ASSERT_EQ(l.params.Height, c.height);
  ASSERT_EQ(l.bitmap.Width(), c.width);
  ASSERT_EQ(l.bitmap.Height(), c.height);
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, c.width - 1, c.height - 1), Grey(7));
}

// Traced: header 24 x 48 means 24 x 24 stored. In the last case a 32 x 32 entry gives way to a 16
// x 24 header, read as 16 x 12. In the "entry height" case the 8 x 4 entry keeps height 4 over the
// header's 8.
INSTANTIATE_TEST_SUITE_P(
    IcoRules, IcoSizes,
    testing::Values(SizeCase{"entry and header agree", 24, 24, 24, 48, 24, 24},
                    SizeCase{"zero bytes: the header's size", 0, 0, 20, 40, 20, 20},
                    SizeCase{"zero bytes read as 256 by the header", 0, 0, 256, 512, 256, 256},
                    SizeCase{"a plausible header wins over a wrong entry width", 16, 16, 24, 48, 24, 24},
                    SizeCase{"entry height with the entry's width", 8, 4, 8, 16, 8, 4},
                    // The header's size wins over an entry that disagrees in
                    // height alone: the stored rows are the header's.
                    SizeCase{"entry taller than the header", 8, 8, 8, 8, 8, 4},
                    SizeCase{"entry shorter than the header", 16, 16, 16, 64, 16, 32},
                    SizeCase{"entry of another width and height", 32, 32, 16, 24, 16, 12}));

// A header claiming an absurd size loses to the entry: the file's rows are
// the entry's.
TEST(IcoReader, ImplausibleHeaderSizeLosesToTheEntry) {
  // The stored rows are 16 x 16, so only the entry's size fits the data.
  oxtest::IconDib d = Square(16, 9);
  d.headerWidth = 65535;
  d.headerHeight = 65535;
  oxtest::IcoFile f;
  f.entries.push_back(oxtest::IconEntryFor(d));
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildIco(f));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 16);
  EXPECT_EQ(l.params.Height, 16);
}

// With the header's bit count set to 0, the depth comes from the entry or, failing that, its
// colour count: 16 colours give 4 bits. Both at 0 leaves no depth and aborts. Index 3 in the 4-bit
// palette is grey 51.
TEST(IcoReader, BitCountFromTheEntryOrItsColourCount) {
  const struct {
    uint16_t entryBits;
    uint8_t colorCount;
    bool loads;
  } cases[] = {{4, 0, true}, {0, 16, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entryBits << " " << int(c.colorCount));
    oxtest::IconDib d = Square(4, 3, 4);
    d.headerBitCount = 0;
    oxtest::IcoEntry e = oxtest::IconEntryFor(d);
    e.bitCount = c.entryBits;
    e.colorCount = c.colorCount;
    oxtest::IcoFile f;
    f.entries.push_back(e);
    oxtest::IcoLoad l;
    l.Run(oxtest::BuildIco(f));
    EXPECT_EQ(l.aborting, !c.loads);
    if (c.loads) {
      EXPECT_EQ(l.params.BitsPerSample, 4);
      EXPECT_EQ(oxtest::ShownColour(l.bitmap, 3, 3), Grey(51));
    }
  }
}

// 3780 ppm is about 96 dpi (3780 × 0.0254) and 2835 is about 72 dpi. In these cases 0, 1 and
// negative values all give 300.
TEST(IcoReader, ResolutionFromTheHeader) {
  const struct {
    int32_t ppm;
    int32_t dpi;
  } cases[] = {{3780, 96}, {0, 300}, {1, 300}, {2835, 72}, {-100, 300}};
  for (const auto& c : cases) {
    oxtest::IconDib d = Square(2, 1);
    d.pelsPerMeter = c.ppm;
    oxtest::IcoFile f;
    f.entries.push_back(oxtest::IconEntryFor(d));
    oxtest::IcoLoad l;
    l.Run(oxtest::BuildIco(f));
    ASSERT_FALSE(l.aborting);
    EXPECT_EQ(l.params.DpiX(), c.dpi) << c.ppm;
    EXPECT_EQ(l.params.DpiY(), c.dpi) << c.ppm;
  }
}

// Index 1 selects the 32 x 32 8-bit entry, whose depth gives 256 palette colours. The bitmap stays
// empty and no mask is returned.
TEST(IcoReader, HeaderOnlyFillsTheParametersAlone) {
  oxtest::IcoLoad l;
  l.params.SetImageIndex(1);
  l.Run(oxtest::BuildIco(TwoSizes()), IcoKind::Icon, true);
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 32);
  EXPECT_EQ(l.params.Height, 32);
  EXPECT_EQ(l.params.BitsPerSample, 8);
  EXPECT_EQ(l.params.ColorMapCount(), 256);
  EXPECT_EQ(l.params.ImageCount(), 2);
  EXPECT_TRUE(l.bitmap.IsEmpty());
  EXPECT_FALSE(l.maskReturned);
}

// An .ico that is really a BMP goes to the BMP reader, which keeps 32-bit
// alpha because transparency is not ignored.
TEST(IcoReader, FileStartingWithBMIsReadAsBitmap) {
  // A 32-bit BMP with alpha 0x80 keeps 128 in its alpha channel and is reported as BM3.
  oxtest::BmpSpec s;
  s.width = 2;
  s.height = 1;
  s.bitCount = 32;
  s.pixels = oxtest::PackRows({{0x80102030, 0xFF405060}}, 32);
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildBmp(s));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 2);
  EXPECT_EQ(l.params.BMP_Version, ox::ioBMP_BM3);
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 1, 0), Rgb(0x40, 0x50, 0x60));
  EXPECT_EQ(oxtest::Alphas(l.bitmap), (std::vector<std::vector<int>>{{128, 255}}));

  // When transparency is ignored, the BMP path returns no mask either.
  oxtest::IcoLoad ignoring;
  ignoring.ignoreTransparency = true;
  ignoring.Run(oxtest::BuildBmp(s));
  EXPECT_FALSE(ignoring.aborting);
  EXPECT_FALSE(ignoring.maskReturned);
}

// A resource has no directory, so the requested index 3 is reset to 0 and the count to 1. The
// masked top-left pixel shows the white background with alpha 0, and index 11 is grey 187 (11 ×
// 17).
TEST(IcoReader, ResourceStartsWithTheInfoHeader) {
  oxtest::IconDib d = Square(6, 11, 4);
  d.andMask.assign(6, std::vector<uint32_t>(6, 0));
  d.andMask[0][0] = 1;
  oxtest::IcoLoad l;
  l.params.IsResource = true;
  l.params.SetImageIndex(3);
  l.Run(oxtest::BuildIconResource(d));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 6);
  EXPECT_EQ(l.params.Height, 6);
  EXPECT_EQ(l.params.ImageIndex(), 0);
  EXPECT_EQ(l.params.ICO_ImageIndex, 0);
  EXPECT_EQ(l.params.ImageCount(), 1);
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 0, 0), kWhite);
  EXPECT_EQ(l.bitmap.Alpha(0, 0), 0);
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 5, 5), Grey(187));
}

// A resource may hold PNG data instead of an info header, and it still counts as one image.
TEST(IcoReader, ResourceHoldingAPng) {
  oxtest::IcoLoad l;
  l.params.IsResource = true;
  l.Run(RedPng(3, 2));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 3);
  EXPECT_EQ(l.params.ImageCount(), 1);
}

// SetImageIndex sets the icon and cursor indices together. SetDefaultParams then restores a white
// background, zero hot spots and index 0, sets slot 0 to 64 x 64 at 8 bits, and clears the other
// slots.
TEST(IcoReader, ParameterDefaults) {
  ox::TIOParams p;
  p.ICO_Background = Rgb(1, 2, 3);
  p.CUR_XHotSpot = 4;
  p.ICO_Sizes[0] = ox::TSize{1, 1};
  p.ICO_BitCount[3] = 32;
  p.SetImageIndex(5);
  EXPECT_EQ(p.ICO_ImageIndex, 5);
  EXPECT_EQ(p.CUR_ImageIndex, 5);
  p.SetDefaultParams();
  EXPECT_EQ(p.ICO_Background, kWhite);
  EXPECT_EQ(p.CUR_Background, kWhite);
  EXPECT_EQ(p.CUR_XHotSpot, 0);
  EXPECT_EQ(p.CUR_YHotSpot, 0);
  EXPECT_EQ(p.ICO_Sizes[0], (ox::TSize{64, 64}));
  EXPECT_EQ(p.ICO_Sizes[1], (ox::TSize{0, 0}));
  EXPECT_EQ(p.ICO_BitCount[0], 8);
  EXPECT_EQ(p.ICO_BitCount[3], 0);
  EXPECT_EQ(p.ICO_ImageIndex, 0);
  EXPECT_EQ(p.CUR_ImageIndex, 0);
}

}  // namespace
