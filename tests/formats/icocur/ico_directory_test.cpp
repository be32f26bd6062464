// The icon directory: colour counts to depths, entries bounded by the data.
#include "formats/icocur/ico_directory.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ico_builder.h"

namespace {

// Each expected depth is the fewest bits whose power of two reaches the count. For example, 17
// colours need 5 bits because 2^4 = 16 falls short. The mapping is not capped at 8, so 257 gives
// 9, and 0 and 1 both give 0.
TEST(IcoDirectory, BitsForColourCount) {
  const struct {
    uint32_t count;
    int32_t bits;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {16, 4}, {17, 5}, {255, 8}, {256, 8}, {257, 9}};
  for (const auto& c : cases) EXPECT_EQ(ox::ICOBitsForColorCount(c.count), c.bits) << c.count;
}

// The three default entries carry no data, so the file ends with the third 16-byte entry. Cutting
// 1 to 16 bytes loses only that entry, cutting 17 reaches into the second, and cutting 48 leaves
// the 6-byte header alone. A count of 1000 is held to the 3 entries actually present.
TEST(IcoDirectory, OnlyEntriesTheStreamHoldsArePresent) {
  oxtest::IcoFile f;
  f.entries.resize(3);
  const struct {
    uint16_t count;
    size_t cut;  // bytes removed from the end
    int32_t present;
  } cases[] = {{3, 0, 3}, {1000, 0, 3}, {3, 1, 2}, {3, 16, 2}, {3, 17, 1}, {3, 48, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    f.countField = c.count;
    std::vector<uint8_t> bytes = oxtest::BuildIco(f);
    bytes.resize(bytes.size() - c.cut);
    ox::TOXMemoryStream s(bytes);
    ox::TICODirHeader h;
    ASSERT_TRUE(ox::ReadICODirHeader(s, h));
    EXPECT_EQ(ox::ICOEntriesPresent(s, 0, h), c.present) << c.count << " " << c.cut;
    ox::TICODirEntry e;
    // An entry the count claims but the stream does not hold.
    if (c.count > c.present) {
      EXPECT_FALSE(ox::ReadICODirEntry(s, 0, c.present, e));
    }
    if (c.present > 0) {
      // The last entry the stream holds must still read.
      EXPECT_TRUE(ox::ReadICODirEntry(s, 0, c.present - 1, e));
    }
  }
}

// The zero width byte comes back as 256 through FullWidth. DataOffset 22 is the 6-byte header plus
// one 16-byte entry, and DataSize 3 is the length of e.data. Planes 5 and bit count 7 pass through
// unchecked.
TEST(IcoDirectory, EntryFieldsAndHeader) {
  oxtest::IcoFile f;
  f.type = 2;
  oxtest::IcoEntry e;
  e.width = 0;
  e.height = 48;
  e.colorCount = 16;
  e.planes = 5;
  e.bitCount = 7;
  e.data = {1, 2, 3};
  f.entries.push_back(e);
  ox::TOXMemoryStream s(oxtest::BuildIco(f));
  ox::TICODirHeader h;
  ASSERT_TRUE(ox::ReadICODirHeader(s, h));
  EXPECT_EQ(h.Type, 2);
  EXPECT_EQ(h.Count, 1);
  EXPECT_FALSE(h.StartsWithBM);
  ox::TICODirEntry r;
  ASSERT_TRUE(ox::ReadICODirEntry(s, 0, 0, r));
  EXPECT_EQ(r.FullWidth(), 256);
  EXPECT_EQ(r.FullHeight(), 48);
  EXPECT_EQ(r.ColorCount, 16);
  EXPECT_EQ(r.Planes, 5);
  EXPECT_EQ(r.BitCount, 7);
  EXPECT_EQ(r.DataSize, 3u);
  EXPECT_EQ(r.DataOffset, 22u);
  EXPECT_FALSE(ox::ReadICODirEntry(s, 0, -1, r));
}

// Five bytes is one short of the 6-byte header.
TEST(IcoDirectory, ShortHeader) {
  ox::TOXMemoryStream s(std::vector<uint8_t>{0, 0, 1, 0, 1});
  ox::TICODirHeader h;
  EXPECT_FALSE(ox::ReadICODirHeader(s, h));
}

}  // namespace
