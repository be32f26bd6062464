// The cursor reader on files built in code: hot spots, image selection,
// the always-present alpha channel and resources.
#include "formats/icocur/ico_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/icocur/ico_test_util.h"
#include "support/ico_builder.h"

namespace {

using oxtest::Grey;
using oxtest::IcoKind;

// Every pixel is level; at 24 bits it is spread over three channels, so 80 becomes 0x505050.
oxtest::IconDib Square(int32_t size, uint32_t level, int bits = 8) {
  oxtest::IconDib d;
  d.width = d.height = size;
  d.bitCount = bits;
  d.pixels.assign(size_t(size), std::vector<uint32_t>(size_t(size), bits == 24 ? level * 0x010101u : level));
  return d;
}

// Three cursors of sizes 16, 32 and 8, depths 8, 24 and 1, with hot spots (5,7), (31,0) and (0,8).
oxtest::IcoFile Cursors() {
  oxtest::IcoFile f;
  f.type = 2;
  f.entries.push_back(oxtest::CursorEntryFor(Square(16, 40), 5, 7));
  f.entries.push_back(oxtest::CursorEntryFor(Square(32, 80, 24), 31, 0));
  f.entries.push_back(oxtest::CursorEntryFor(Square(8, 1, 1), 0, 8));
  return f;
}

// The 24-bit entry reports 8 bits and 3 samples, and the other two report one sample each; the
// icon size list is expected to stay at 64 x 64 and 8 bits.
TEST(CurReader, HotSpotAndSizeOfTheChosenEntry) {
  const struct {
    int32_t index;
    int32_t size, hotX, hotY, bitsPerSample, samplesPerPixel;
  } cases[] = {{0, 16, 5, 7, 8, 1}, {1, 32, 31, 0, 8, 3}, {2, 8, 0, 8, 1, 1}};
  const std::vector<uint8_t> file = oxtest::BuildIco(Cursors());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    oxtest::IcoLoad l;
    l.params.SetImageIndex(c.index);
    l.Run(file, IcoKind::Cursor);
    ASSERT_FALSE(l.aborting);
    EXPECT_EQ(l.params.Width, c.size);
    EXPECT_EQ(l.params.Height, c.size);
    EXPECT_EQ(l.params.CUR_XHotSpot, c.hotX);
    EXPECT_EQ(l.params.CUR_YHotSpot, c.hotY);
    EXPECT_EQ(l.params.BitsPerSample, c.bitsPerSample);
    EXPECT_EQ(l.params.SamplesPerPixel, c.samplesPerPixel);
    EXPECT_EQ(l.params.ImageCount(), 3);
    // Cursors always come with an alpha channel, opaque here.
    ASSERT_TRUE(l.bitmap.HasAlphaChannel());
    EXPECT_EQ(l.bitmap.Alpha(0, 0), 255);
    // The icon size list belongs to icons.
    EXPECT_EQ(l.params.ICO_Sizes[0], (ox::TSize{64, 64}));
    EXPECT_EQ(l.params.ICO_BitCount[0], 8);
  }
}

// Index 3 is past the three entries: the load does not abort, but the preset hot spot of 99 and
// the empty bitmap stay as they were.
TEST(CurReader, IndexOutsideTheDirectoryChangesNothing) {
  oxtest::IcoLoad l;
  l.params.SetImageIndex(3);
  l.params.CUR_XHotSpot = 99;
  l.Run(oxtest::BuildIco(Cursors()), IcoKind::Cursor);
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.params.CUR_XHotSpot, 99);
  EXPECT_TRUE(l.bitmap.IsEmpty());
}

// The cursor's bytes 4 to 7 are its hot spot, never a bit count: a header
// without one takes the entry's colour count.
TEST(CurReader, BitCountFromTheHeaderOrTheColourCount) {
  oxtest::IconDib d = Square(4, 9, 4);
  d.headerBitCount = 0;
  oxtest::IcoFile f;
  f.type = 2;
  f.entries.push_back(oxtest::CursorEntryFor(d, 4, 24));  // hot spot y = 24 must not be a depth
  oxtest::IcoLoad l;
  l.Run(oxtest::BuildIco(f), IcoKind::Cursor);
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.BitsPerSample, 4);
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 1, 1), Grey(153));

  // With neither a header bit count nor a colour count, no depth is left, and the load aborts.
  f.entries[0].colorCount = 0;
  oxtest::IcoLoad none;
  none.Run(oxtest::BuildIco(f), IcoKind::Cursor);
  EXPECT_TRUE(none.aborting);
}

// Cursors have no PNG images and no native mode.
TEST(CurReader, NoNativeMode) {
  // The native flag is ignored: even the 8-bit entry comes back as 24-bit RGB.
  oxtest::IcoLoad l;
  l.params.IsNativePixelFormat = true;
  l.params.SetImageIndex(0);
  l.Run(oxtest::BuildIco(Cursors()), IcoKind::Cursor);
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.bitmap.PixelFormat(), ox::ox24RGB);
}

TEST(CurReader, ResourceStartsWithTheHotSpot) {
  oxtest::IconDib d = Square(10, 3, 8);
  oxtest::IcoLoad l;
  l.params.IsResource = true;
  // The resource form holds one image, and the hot spot 3, 9 comes from its leading bytes.
  l.Run(oxtest::BuildCursorResource(d, 3, 9), IcoKind::Cursor);
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.CUR_XHotSpot, 3);
  EXPECT_EQ(l.params.CUR_YHotSpot, 9);
  EXPECT_EQ(l.params.Width, 10);
  EXPECT_EQ(l.params.Height, 10);
  EXPECT_EQ(l.params.ImageCount(), 1);
  EXPECT_TRUE(l.bitmap.HasAlphaChannel());
}

TEST(CurReader, HeaderOnly) {
  oxtest::IcoLoad l;
  l.params.SetImageIndex(1);
  // The third argument reads the header only: entry 1's size and hot spot are filled in, and no
  // pixels and no mask are produced.
  l.Run(oxtest::BuildIco(Cursors()), IcoKind::Cursor, true);
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 32);
  EXPECT_EQ(l.params.CUR_XHotSpot, 31);
  EXPECT_TRUE(l.bitmap.IsEmpty());
  EXPECT_FALSE(l.maskReturned);
}

TEST(CurReader, IgnoringTransparencyReturnsNoMask) {
  oxtest::IcoLoad l;
  // With transparency ignored, the load still succeeds but hands back no mask.
  l.ignoreTransparency = true;
  l.Run(oxtest::BuildIco(Cursors()), IcoKind::Cursor);
  EXPECT_FALSE(l.aborting);
  EXPECT_FALSE(l.maskReturned);
}

}  // namespace
