// The shared plan-and-data check every reader calls before it allocates.
#include "formats/common/limits.h"

#include <gtest/gtest.h>

#include <string>

namespace ox {
namespace {

struct Outcome {
  bool accepted;
  bool aborting;
  std::string why;
};

Outcome Check(const TIOParams& params, int64_t w, int64_t h, TOXPixelFormat f, int64_t needed, int64_t available) {
  Outcome o{false, false, {}};
  TProgressRec progress;
  progress.Aborting = &o.aborting;
  progress.ErrorText = &o.why;
  o.accepted = AcceptImageData(params, progress, w, h, f, 0, needed, available, "the test rows");
  return o;
}

TEST(AcceptImageData, CompleteDataJustifiesAnySizeWithinTheLimits) {
  TIOParams params;
  params.Limits.MemoryBudget = int64_t(1) << 40;
  const Outcome o = Check(params, 100000, 100000, ox24RGB, 1000, 1000);
  EXPECT_TRUE(o.accepted);
  EXPECT_FALSE(o.aborting);
}

TEST(AcceptImageData, ShortDataIsDecodedOnlyIntoASmallImage) {
  TIOParams params;
  params.Limits.ShortDataBytes = 4096;
  EXPECT_TRUE(Check(params, 32, 32, ox24RGB, 3072, 10).accepted);  // 3072 bytes: within the allowance
  const Outcome o = Check(params, 64, 64, ox24RGB, 12288, 10);
  EXPECT_FALSE(o.accepted);
  EXPECT_TRUE(o.aborting);
  EXPECT_EQ(o.why, "the data (10 bytes) is too short for the test rows (12288 bytes at least)");
}

TEST(AcceptImageData, TheShortDataAllowanceCountsPixelsToo) {
  // 400 million 1-bit pixels fit in 50 MB, but decoding them from a few
  // bytes would take long: the allowance holds pixels as well as bytes.
  TIOParams params;
  EXPECT_LE(SizeImageBytes(20000, 20000, ox1g), TOXImageLimits::kDefaultShortDataBytes);
  const Outcome o = Check(params, 20000, 20000, ox1g, 50000, 40);
  EXPECT_FALSE(o.accepted);
  EXPECT_EQ(o.why, "the data (40 bytes) is too short for the test rows (50000 bytes at least)");
  EXPECT_TRUE(Check(params, 8000, 8000, ox1g, 50000, 40).accepted);
}

TEST(AcceptImageData, TheLimitsComeFirstAndAreNamed) {
  TIOParams params;
  params.Limits.MaxHeight = 100;
  const Outcome o = Check(params, 10, 101, ox1g, 1, 1);
  EXPECT_FALSE(o.accepted);
  EXPECT_EQ(o.why, "the image height 101 exceeds the height limit of 100");
}

TEST(AcceptImageData, AnUncountableNeedOrUnknownLengthBehave) {
  TIOParams params;
  EXPECT_FALSE(Check(params, 100000, 100000, ox1g, kSizeOverflow, 500).accepted);
  // A stream that cannot tell its length is decoded as far as it goes.
  EXPECT_TRUE(Check(params, 1000, 1000, ox1g, 125000, -1).accepted);
}

TEST(SizeCodedAtLeast, RoundsUpAndKeepsOverflow) {
  EXPECT_EQ(SizeCodedAtLeast(1032, 1032), 1);
  EXPECT_EQ(SizeCodedAtLeast(1033, 1032), 2);
  EXPECT_EQ(SizeCodedAtLeast(0, 8), 0);
  EXPECT_EQ(SizeCodedAtLeast(kSizeOverflow, 8), kSizeOverflow);
}

}  // namespace
}  // namespace ox
