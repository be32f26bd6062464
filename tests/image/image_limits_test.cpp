/*
 * Checks the overflow-checked size helpers and the checks built on them. SizeMul and SizeAdd
 * return kSizeOverflow for any result that does not fit in int64_t or that has a negative operand,
 * and they pass that value on through later steps. SizeRowBytes and SizeImageBytes use these
 * helpers to size bitmap rows and whole images. TOXImageLimits::Resolved fills each zero field
 * from a fallback and then from built-in defaults. ImageLimitViolation and ImageCountViolation
 * return an empty string when a request fits, and otherwise a message that names the limit it
 * breaks.
 */
#include "image/image_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ox {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(SizeArithmetic, ReportsOverflowAndPoisonsLaterSteps) {
  EXPECT_EQ(SizeMul(100000, 100000), 10000000000);
  // kMax / 2 + 1 times 2 is 2^63, one past the largest int64_t, so this is the smallest product
  // that overflows.
  EXPECT_EQ(SizeMul(kMax / 2 + 1, 2), kSizeOverflow);
  // A negative operand counts as an overflow rather than giving a negative size.
  EXPECT_EQ(SizeMul(-1, 5), kSizeOverflow);
  EXPECT_EQ(SizeAdd(kMax, 1), kSizeOverflow);
  // An overflow anywhere in a chain stays an overflow at its end.
  EXPECT_EQ(SizeAdd(SizeMul(kMax, 3), 7), kSizeOverflow);
  // Multiplying the overflow value by zero still gives the overflow value, so a zero later in a
  // chain cannot hide an earlier overflow.
  EXPECT_EQ(SizeMul(SizeMul(kMax, 3), 0), kSizeOverflow);
}

TEST(SizeArithmetic, RowsAndImagesAsTheBitmapAllocatesThem) {
  struct Case {
    int64_t width, bits, align, bytes;
  } cases[] = {
      {1, 1, 1, 1}, {8, 1, 1, 1}, {9, 1, 1, 2}, {9, 1, 4, 4}, {33, 1, 4, 8}, {3, 24, 4, 12}, {0, 24, 4, 0},
  };
  // Bytes are the row's bits rounded up to whole bytes, then up to a multiple of align: 33 one-bit
  // pixels are 33 bits, which is 5 bytes, which becomes 8 at align 4; 3 pixels of 24 bits are 9
  // bytes, which becomes 12.
  for (const Case& c : cases) EXPECT_EQ(SizeRowBytes(c.width, c.bits, c.align), c.bytes) << c.width << "x" << c.bits;
  // One-bit rows are padded to whole 32-bit words: 22930 bits round up to 717 words, which is 2868
  // bytes per row, times 31060 rows.
  EXPECT_EQ(SizeImageBytes(22930, 31060, ox1g), int64_t((22930 + 31) / 32 * 4) * 31060);
  EXPECT_EQ(SizeImageBytes(kMax / 4, kMax / 4, ox24RGB), kSizeOverflow);
}

TEST(ImageLimits, ZeroFieldsTakeTheFallbackThenTheDefaults) {
  TOXImageLimits own;
  own.MaxWidth = 100;
  TOXImageLimits fallback;
  fallback.MaxWidth = 5;
  fallback.MaxHeight = 7;
  const TOXImageLimits r = own.Resolved(fallback);
  EXPECT_EQ(r.MaxWidth, 100);
  EXPECT_EQ(r.MaxHeight, 7);
  EXPECT_EQ(r.MaxImages, TOXImageLimits::kDefaultMaxImages);
  EXPECT_EQ(r.MemoryBudget, TOXImageLimits::DefaultMemoryBudget());
  EXPECT_GE(r.MemoryBudget, int64_t(1) << 30);
}

TEST(ImageLimits, ViolationsNameTheLimit) {
  TOXImageLimits l;
  l.MaxWidth = 1000;
  l.MaxHeight = 2000;
  l.MemoryBudget = 1 << 20;
  l.MaxImages = 3;
  EXPECT_EQ(ImageLimitViolation(l, 1000, 2000, ox1g), "");
  EXPECT_NE(ImageLimitViolation(l, 1001, 10, ox1g).find("width limit of 1000"), std::string::npos);
  EXPECT_NE(ImageLimitViolation(l, 10, 2001, ox1g).find("height limit of 2000"), std::string::npos);
  // At one bit per pixel, 1000 x 2000 fits: 1000 bits pad to 128 bytes per row, giving 256000
  // bytes in all. At 24 bits the same size goes past 1048576 bytes.
  EXPECT_NE(ImageLimitViolation(l, 1000, 2000, ox24RGB).find("memory limit of 1048576"), std::string::npos);
  // Working buffers count against the same budget.
  EXPECT_NE(ImageLimitViolation(l, 10, 10, ox1g, 1 << 20).find("memory limit"), std::string::npos);
  // A zero width is reported even though its byte count would be zero.
  EXPECT_NE(ImageLimitViolation(l, 0, 10, ox1g), "");
  EXPECT_EQ(ImageCountViolation(l, 3), "");
  EXPECT_NE(ImageCountViolation(l, 4).find("limit of 3"), std::string::npos);
}

TEST(ImageLimits, DefaultsAdmitALargeBilevelPage) {
  // A 2-gigapixel 1-bit page is 256 MB: within the default budget of any
  // machine with 1 GiB or more.
  EXPECT_EQ(ImageLimitViolation(TOXImageLimits{}, 50000, 40000, ox1g), "");
}

}  // namespace
}  // namespace ox
