// Damaged icons and cursors: bad directories, offsets, headers and short
// data fail through Aborting (keeping what was decoded) or load; none
// crashes or reads outside the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/icocur/ico_test_util.h"
#include "support/ico_builder.h"

namespace {

using oxtest::Grey;
using oxtest::IcoKind;

oxtest::IconDib Square(int32_t size, uint32_t level, int bits = 8) {
  oxtest::IconDib d;
  d.width = d.height = size;
  d.bitCount = bits;
  d.pixels.assign(size_t(size), std::vector<uint32_t>(size_t(size), level));
  return d;
}

oxtest::IcoFile OneIcon(const oxtest::IconDib& d) {
  oxtest::IcoFile f;
  f.entries.push_back(oxtest::IconEntryFor(d));
  return f;
}

struct BadCase {
  std::string name;
  std::vector<uint8_t> file;
  IcoKind kind;
  bool aborting;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t keep) {
  v.resize(keep);
  return v;
}

std::vector<BadCase> BadCases() {
  std::vector<BadCase> c;
  const oxtest::IcoFile good = OneIcon(Square(8, 3));
  const std::vector<uint8_t> goodBytes = oxtest::BuildIco(good);
  for (IcoKind kind : {IcoKind::Icon, IcoKind::Cursor}) {
    const std::string k = kind == IcoKind::Icon ? "icon: " : "cursor: ";
    c.push_back({k + "empty file", {}, kind, true});
    c.push_back({k + "three bytes", {0, 0, 1}, kind, true});
    c.push_back({k + "directory without entries", {0, 0, 1, 0, 0, 0}, kind, true});
    c.push_back({k + "directory cut inside the entry", Cut(goodBytes, 14), kind, true});
    {
      oxtest::IcoFile f = good;
      f.countField = 1000;
      c.push_back({k + "count far above the entries held", oxtest::BuildIco(f), kind, false});
    }
    {
      oxtest::IcoFile f = good;
      f.countField = 2;
      // Index 0 is there; the count only claims a second one.
      c.push_back({k + "count one above", oxtest::BuildIco(f), kind, false});
    }
    for (uint32_t offset : {0xFFFFFFFFu, 0x7FFFFFFFu, 100000u, uint32_t(goodBytes.size()),
                            uint32_t(goodBytes.size() - 40)}) {
      oxtest::IcoFile f = good;
      f.entries[0].dataOffsetField = offset;
      c.push_back({k + "data offset " + std::to_string(offset), oxtest::BuildIco(f), kind, true});
    }
    {
      oxtest::IcoFile f = good;
      f.entries[0].dataOffsetField = 0;  // the directory read as a header
      c.push_back({k + "data offset 0", oxtest::BuildIco(f), kind, true});
    }
    c.push_back({k + "colour rows cut short", Cut(goodBytes, goodBytes.size() - 32 - 30), kind, true});
    c.push_back({k + "info header cut short", Cut(goodBytes, 22 + 41), kind, true});
    {
      oxtest::IconDib d = Square(8, 3);
      d.headerBitCount = 16;
      c.push_back({k + "16 bits", oxtest::BuildIco(OneIcon(d)), kind, true});
    }
    {
      std::vector<uint8_t> bytes = goodBytes;
      bytes[22] = 7;  // info header size
      c.push_back({k + "info header size 7", bytes, kind, true});
    }
    {
      std::vector<uint8_t> bytes = goodBytes;
      bytes[22] = 0xFF;  // a header longer than the data
      bytes[23] = 0xFF;
      c.push_back({k + "info header size beyond the data", bytes, kind, true});
    }
    {
      // Entry width 0 defers to a header of 2^31 - 1 by 2^30 pixels.
      oxtest::IconDib d = Square(8, 3);
      d.headerWidth = 0x7FFFFFFF;
      d.headerHeight = 0x7FFFFFFE;
      oxtest::IcoFile f = OneIcon(d);
      f.entries[0].width = 0;
      f.entries[0].height = 0;
      c.push_back({k + "huge header size is not allocated", oxtest::BuildIco(f), kind, true});
    }
    {
      oxtest::IconDib d = Square(8, 3);
      d.headerWidth = -5;
      // No size at all: the entry's 8 x 8, which the stored rows have, stands.
      c.push_back({k + "negative header width", oxtest::BuildIco(OneIcon(d)), kind, false});
    }
    {
      oxtest::IconDib d = Square(8, 3);
      d.headerHeight = 1;  // half of it is no row at all
      oxtest::IcoFile f = OneIcon(d);
      f.entries[0].height = 0;
      c.push_back({k + "height 0 after halving", oxtest::BuildIco(f), kind, true});
    }
  }
  return c;
}

class IcoDamage : public testing::TestWithParam<BadCase> {};

TEST_P(IcoDamage, FailsCleanlyOrLoads) {
  const BadCase& c = GetParam();
  oxtest::IcoLoad l;
  EXPECT_NO_THROW(l.Run(c.file, c.kind));
  EXPECT_EQ(l.aborting, c.aborting);
  if (!l.aborting) {
    EXPECT_EQ(l.bitmap.Width(), l.params.Width);
    EXPECT_EQ(l.bitmap.Height(), l.params.Height);
    // Never more images than directory slots the file can hold.
    EXPECT_GE(l.params.ImageCount(), 1);
    EXPECT_LE(l.params.ImageCount(), int32_t((c.file.size() - 6) / 16));
  }
}

INSTANTIATE_TEST_SUITE_P(IcoFiles, IcoDamage, testing::ValuesIn(BadCases()));

// Rows decoded before the data ran out stay; the rest is blank.
TEST(IcoDamage, ShortColourDataKeepsTheRowsRead) {
  const std::vector<uint8_t> full = oxtest::BuildIco(OneIcon(Square(8, 200)));
  // Keep the bottom three stored rows (8 bytes each) of the colour data.
  const size_t colourStart = full.size() - 8 * 8 - 8 * 4;
  oxtest::IcoLoad l;
  l.Run(Cut(full, colourStart + 3 * 8));
  EXPECT_TRUE(l.aborting);
  ASSERT_EQ(l.bitmap.Height(), 8);
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 0, 7), Grey(200));
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 0, 5), Grey(200));
  EXPECT_EQ(oxtest::ShownColour(l.bitmap, 0, 4), Grey(0));
}

// A palette image whose mask rows are cut short uses those that are there.
TEST(IcoDamage, ShortMaskOfAPaletteImageIsUsedAsFarAsItGoes) {
  oxtest::IconDib d = Square(8, 200);
  d.andMask.assign(8, std::vector<uint32_t>(8, 1));
  const std::vector<uint8_t> full = oxtest::BuildIco(OneIcon(d));
  oxtest::IcoLoad l;
  l.Run(Cut(full, full.size() - 4 * 4));  // the top four mask rows missing
  EXPECT_FALSE(l.aborting);
  ASSERT_TRUE(l.bitmap.HasAlphaChannel());
  EXPECT_EQ(l.bitmap.Alpha(0, 7), 0);
  EXPECT_EQ(l.bitmap.Alpha(0, 0), 255);
}

// A true-colour image's mask is all or nothing.
TEST(IcoDamage, PartialMaskOfATrueColourImageIsIgnored) {
  oxtest::IconDib d = Square(8, 0x102030, 24);
  d.andMask.assign(8, std::vector<uint32_t>(8, 1));
  const std::vector<uint8_t> full = oxtest::BuildIco(OneIcon(d));
  oxtest::IcoLoad l;
  l.Run(Cut(full, full.size() - 4));
  EXPECT_FALSE(l.aborting);
  EXPECT_FALSE(l.bitmap.HasAlphaChannel());
}

// Every prefix and every byte of the directory and header set to 0xFF or
// 0: each load ends cleanly, with a bitmap that matches the parameters
// whenever it reports success.
TEST(IcoDamage, TruncationsAndCorruptionsEndCleanly) {
  oxtest::IcoFile f;
  f.entries = {oxtest::IconEntryFor(Square(5, 1, 4)), oxtest::IconEntryFor(Square(7, 0x112233, 32))};
  f.entries[1].data = oxtest::BuildIconDib([] {
    oxtest::IconDib d = Square(7, 0x80112233u, 32);
    return d;
  }());
  const std::vector<uint8_t> file = oxtest::BuildIco(f);
  std::vector<std::vector<uint8_t>> variants;
  for (size_t n = 0; n < file.size(); ++n) variants.push_back(Cut(file, n));
  for (size_t i = 0; i < 6 + 32 + 60; ++i) {
    for (uint8_t v : {uint8_t(0), uint8_t(0xFF)}) {
      std::vector<uint8_t> bad = file;
      bad[i] = v;
      variants.push_back(bad);
    }
  }
  int loaded = 0;
  for (const std::vector<uint8_t>& v : variants) {
    for (IcoKind kind : {IcoKind::Icon, IcoKind::Cursor}) {
      for (int32_t index : {0, 1}) {
        oxtest::IcoLoad l;
        l.params.SetImageIndex(index);
        ASSERT_NO_THROW(l.Run(v, kind));
        if (!l.aborting && !l.bitmap.IsEmpty()) {
          ++loaded;
          ASSERT_EQ(l.bitmap.Width(), l.params.Width);
          ASSERT_EQ(l.bitmap.Height(), l.params.Height);
          if (l.bitmap.HasAlphaChannel()) {
            ASSERT_EQ(l.bitmap.AlphaChannel()->Width(), l.bitmap.Width());
          }
        }
      }
    }
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
