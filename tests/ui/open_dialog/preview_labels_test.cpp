// The texts of the preview labels.
#include "ui/open_dialog/preview_labels.h"

#include <gtest/gtest.h>

namespace {

using namespace ox;

// Sets only the size and the sample layout, and every other TOXPreviewInfo field keeps its
// default, so each case below varies only these four inputs.
TOXPreviewInfo Info(int w, int h, int spp, int bps) {
  TOXPreviewInfo i;
  i.OriginalWidth = w;
  i.OriginalHeight = h;
  i.SamplesPerPixel = spp;
  i.BitsPerSample = bps;
  return i;
}

// The count is 2^(samples x bits), grouped with the given separator. For example, 1 x 16 gives
// 65,536. Three or four 8-bit samples collapse to "16M" and 3 x 16 to "48 bit", yet 4 x 16 prints
// all of 2^64. Zero samples give 2^0 = 1. 65535 x 64 = 4194240 is too large to print, so it comes
// out as a power.
TEST(PreviewLabels, ColorCounts) {
  EXPECT_EQ(ColorCountText(1, 1, ","), "2");
  EXPECT_EQ(ColorCountText(1, 8, ","), "256");
  EXPECT_EQ(ColorCountText(1, 16, ","), "65,536");
  EXPECT_EQ(ColorCountText(3, 8, ","), "16M");
  EXPECT_EQ(ColorCountText(4, 8, ","), "16M");
  EXPECT_EQ(ColorCountText(3, 16, ","), "48 bit");
  EXPECT_EQ(ColorCountText(4, 16, ","), "18,446,744,073,709,551,616");
  EXPECT_EQ(ColorCountText(1, 4, "."), "16");
  EXPECT_EQ(ColorCountText(2, 16, "."), "4.294.967.296");
  EXPECT_EQ(ColorCountText(0, 8, ","), "1");
  EXPECT_EQ(ColorCountText(65535, 64, ","), "2^4194240");
}

TEST(PreviewLabels, DimensionsOfABilevelFax) {
  // Dimensions appear only when both sides are positive, and the frame count appears only when it
  // is above 1.
  EXPECT_EQ(DimensionsText(Info(1728, 2200, 1, 1), 1, ","), "1728 x 2200 pixels, 2 Colors");
  EXPECT_EQ(DimensionsText(Info(1728, 2200, 1, 1), 3, ","), "1728 x 2200 pixels, 3 frames, 2 Colors");
  EXPECT_EQ(DimensionsText(Info(0, 2200, 3, 8), 1, ","), "16M Colors");
  EXPECT_EQ(DimensionsText(Info(10, -1, 3, 8), 2, ","), "2 frames, 16M Colors");
}

TEST(PreviewLabels, Sizes) {
  EXPECT_EQ(ByteSizeText(0, ","), "0 bytes");
  EXPECT_EQ(ByteSizeText(1023, ","), "1023 bytes");
  // From 1024 bytes on, the size is whole kilobytes, truncated: 2047 is 1 KB, 1900800 / 1024 =
  // 1856.25 gives 1,856, and 5 << 40 gives 5 x 2^30 KB.
  EXPECT_EQ(ByteSizeText(1024, ","), "1 KB");
  EXPECT_EQ(ByteSizeText(2047, ","), "1 KB");
  EXPECT_EQ(ByteSizeText(1900800, ","), "1,856 KB");
  EXPECT_EQ(ByteSizeText(int64_t(5) << 40, "."), "5.368.709.120 KB");
  // 1728 pixels of one bit: 54 words, 216 bytes a row.
  EXPECT_EQ(MemorySize(Info(1728, 2200, 1, 1)), 2200 * 216);
  // A single 8-bit sample still takes 3 bytes per pixel in memory.
  EXPECT_EQ(MemorySize(Info(1728, 2200, 1, 8)), 2200 * 1728 * 3);
  EXPECT_EQ(MemorySize(Info(4, 2, 3, 8)), 24);
  // Rows are padded to whole 4-byte words: 4 x 3 = 12 bytes already fit, so 2 rows give 24, but
  // one 8-bit pixel takes a full 4-byte row.
  EXPECT_EQ(MemorySize(Info(1, 1, 1, 8)), 4);
  EXPECT_EQ(MemorySize(Info(0, 5, 1, 1)), 0);
  // Both sizes are truncated kilobytes: 475262 / 1024 = 464.1 and 2200 x 216 = 475200 / 1024 =
  // 464.06.
  EXPECT_EQ(SizesText(475262, Info(1728, 2200, 1, 1), ","), "464 KB (File), 464 KB (Mem)");
  // Memory is 1728 x 3 x 2200 = 11404800 bytes, and / 1024 = 11137.5 truncates to 11,137.
  EXPECT_EQ(SizesText(2000000, Info(1728, 2200, 3, 8), ","), "1,953 KB (File), 11,137 KB (Mem)");
  EXPECT_EQ(SizesText(78, Info(4, 2, 3, 8), ","), "78 bytes (File), 24 bytes (Mem)");
}

TEST(PreviewLabels, GroupThousands) {
  EXPECT_EQ(GroupThousands("1", ","), "1");
  EXPECT_EQ(GroupThousands("123", ","), "123");
  EXPECT_EQ(GroupThousands("1234", ","), "1,234");
  // A separator of more than one byte is inserted whole between groups of three digits counted
  // from the right.
  EXPECT_EQ(GroupThousands("1234567", "\xC2\xA0"), "1\xC2\xA0" "234\xC2\xA0" "567");
}

}  // namespace
