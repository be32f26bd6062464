// Decompression bombs: a few hundred bytes claiming a huge image. With the
// memory limit out of the way, each reader must still refuse before it
// allocates the claimed image, because the data cannot plausibly fill it;
// the allocation counter proves nothing large was asked for, and the load's
// error text names the shortfall.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "formats/common/bomb_files.h"
#include "formats/common/limits.h"
#include "formats/library/library_startup.h"
#include "image/image_limits.h"
#include "image/stream.h"
#include "io/orvex_io.h"
#include "support/allocation_counter.h"

namespace ox {
namespace {

struct BombCase {
  const char* name;
  int32_t fileType;
  std::function<std::vector<uint8_t>()> build;
  int64_t claimedBytes;  // the image the header asks for, as allocated
};

std::string CaseName(const testing::TestParamInfo<BombCase>& info) { return info.param.name; }

class ReaderBomb : public testing::TestWithParam<BombCase> {
 protected:
  static void SetUpTestSuite() { OXInitializeLibrary(); }
};

const BombCase kBombs[] = {
    {"Png", 8, [] { return oxtest::PngBomb(100000, 100000); }, SizeImageBytes(100000, 100000, ox24RGB)},
    {"TiffGroup4", 1, [] { return oxtest::FaxBomb(100000, 100000); }, SizeImageBytes(100000, 100000, ox1g)},
    {"BmpRle8", 5, [] { return oxtest::BmpRleBomb(100000, 100000); }, SizeImageBytes(100000, 100000, ox24RGB)},
    {"TgaRle", 11, [] { return oxtest::TgaRleBomb(); }, SizeImageBytes(65535, 65535, ox24RGB)},
    {"Jpeg", 3, [] { return oxtest::JpegBomb(65500, 65500); }, SizeImageBytes(65500, 65500, ox24RGB)},
    {"Pnm", 12, [] { return oxtest::PnmBomb(100000, 100000); }, SizeImageBytes(100000, 100000, ox24RGB)},
    {"Wbmp", 16, [] { return oxtest::WbmpBomb(100000, 100000); }, SizeImageBytes(100000, 100000, ox1g)},
};

INSTANTIATE_TEST_SUITE_P(Formats, ReaderBomb, testing::ValuesIn(kBombs), CaseName);

TEST_P(ReaderBomb, FailsWithoutAllocatingTheClaimedImage) {
  const std::vector<uint8_t> file = GetParam().build();
  ASSERT_LT(file.size(), 2048u) << "a bomb is a small file";
  TOrvexIO io;
  // A memory limit that would let the claim through: only the data check
  // may stop it.
  io.Params().Limits.MemoryBudget = int64_t(1) << 40;
  TOXMemoryStream stream(file);
  bool loaded = true;
  int64_t largest = 0;
  {
    oxtest::LargestAllocation watch;
    loaded = io.LoadFromStreamBuiltin(stream, GetParam().fileType);
    largest = watch.Bytes();
  }
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(io.Aborting());
  EXPECT_NE(io.LastError().find("too short"), std::string::npos) << io.LastError();
  EXPECT_LE(largest, TOXImageLimits::kDefaultShortDataBytes)
      << "claimed " << GetParam().claimedBytes << " bytes; largest allocation " << largest;
  EXPECT_GT(GetParam().claimedBytes, 16 * TOXImageLimits::kDefaultShortDataBytes) << "the claim must be large";
}

TEST_P(ReaderBomb, HeaderOnlyStillReportsTheClaimedSize) {
  // Asking for the parameters allocates no image at all, so it may answer.
  const std::vector<uint8_t> file = GetParam().build();
  TOrvexIO io;
  TOXMemoryStream stream(file);
  int64_t largest = 0;
  {
    oxtest::LargestAllocation watch;
    io.ParamsFromStream(stream, GetParam().fileType);
    largest = watch.Bytes();
  }
  EXPECT_GT(io.Params().Width, 60000);
  EXPECT_GT(io.Params().Height, 60000);
  EXPECT_LE(largest, TOXImageLimits::kDefaultShortDataBytes);
}

TEST_P(ReaderBomb, TheDefaultMemoryLimitOrTheDataRefusesIt) {
  // With the limits as shipped the claim fails one way or the other, and
  // the error text says which.
  const std::vector<uint8_t> file = GetParam().build();
  TOrvexIO io;
  TOXMemoryStream stream(file);
  oxtest::LargestAllocation watch;
  EXPECT_FALSE(io.LoadFromStreamBuiltin(stream, GetParam().fileType));
  const std::string& why = io.LastError();
  EXPECT_TRUE(why.find("too short") != std::string::npos || why.find("memory limit") != std::string::npos) << why;
  EXPECT_LE(watch.Bytes(), TOXImageLimits::kDefaultShortDataBytes);
}

// Found by fuzzing (kept as the fuzzer wrote it, 210 bytes): an icon
// directory claiming 4112 entries whose first says "see the header", and a
// 1-bit header of 65535 x 65535 pixels; the images are read as the program
// and the fuzz target read them (parameters, first image, last image). It
// took minutes and gigabytes.
const uint8_t kIconOf4112Entries[] = {
    0x00, 0x00, 0x01, 0x01, 0x10, 0x10, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0xB0, 0x00,
    0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x2B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0xF8,
    0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00, 0x1F, 0xB8, 0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00, 0x9F, 0xF8,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0x10, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00,
    0xB0, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x2B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F,
    0xF8, 0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00, 0x1F, 0xB8, 0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00, 0x9F,
    0xF8, 0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00, 0x1F, 0xF8, 0x1F, 0xF8, 0x00, 0x00, 0x1F, 0xF8, 0x00,
    0x00, 0x1F,
};

TEST(ReaderLimits, AnIconDirectoryOfHugeClaimsStaysSmall) {
  OXInitializeLibrary();
  const std::vector<uint8_t> file(std::begin(kIconOf4112Entries), std::end(kIconOf4112Entries));
  TOrvexIO io;
  oxtest::LargestAllocation watch;
  {
    TOXMemoryStream stream(file);
    io.ParamsFromStream(stream, 6);
  }
  {
    TOXMemoryStream stream(file);
    EXPECT_FALSE(io.LoadFromStreamBuiltin(stream, 6));
  }
  const int32_t count = io.Params().ImageCount();
  for (int32_t index : {1, count - 1}) {
    if (index < 1 || index >= count) continue;
    io.Params().SetImageIndex(index);
    TOXMemoryStream stream(file);
    io.LoadFromStreamBuiltin(stream, 6);
  }
  EXPECT_LT(watch.PeakMemory(), TOXImageLimits::kDefaultShortDataBytes);
}

TEST(ReaderLimits, TheCounterSeesTheImageOfAnHonestFile) {
  // The watcher the bomb tests rely on does see a real image's allocation.
  OXInitializeLibrary();
  const std::vector<uint8_t> file = oxtest::PnmRaw(6, 1000, 1000, 255, std::vector<uint8_t>(3000000, 0x40));
  TOrvexIO io;
  TOXMemoryStream stream(file);
  oxtest::LargestAllocation watch;
  ASSERT_TRUE(io.LoadFromStreamBuiltin(stream, 12)) << io.LastError();
  EXPECT_GE(watch.Bytes(), SizeImageBytes(1000, 1000, ox24RGB));
  EXPECT_GE(watch.PeakMemory(), SizeImageBytes(1000, 1000, ox24RGB));
}

TEST(ReaderLimits, ASideOverTheWidthLimitIsRefusedByName) {
  OXInitializeLibrary();
  TOrvexIO io;
  io.Params().Limits.MaxWidth = 1000;
  const std::vector<uint8_t> file = oxtest::PngBomb(5000, 10, 5000 * 3 * 10 + 10);
  TOXMemoryStream stream(file);
  EXPECT_FALSE(io.LoadFromStreamBuiltin(stream, 8));
  EXPECT_EQ(io.LastError(), "the image width 5000 exceeds the width limit of 1000");
}

TEST(ReaderLimits, AShortFileStillDecodesAsFarAsItGoesWhenTheImageIsSmall) {
  // 64 x 64 claimed, a quarter of the rows present: the rows that are there
  // are shown and the load reports the failure.
  OXInitializeLibrary();
  std::vector<uint8_t> file = oxtest::PnmRaw(6, 64, 64, 255, std::vector<uint8_t>(64 * 3 * 16, 0xFF));
  TOrvexIO io;
  TOXMemoryStream stream(file);
  EXPECT_FALSE(io.LoadFromStreamBuiltin(stream, 12));
  ASSERT_EQ(io.OXBitmap()->Width(), 64);
  ASSERT_EQ(io.OXBitmap()->Height(), 64);
  EXPECT_EQ(io.OXBitmap()->ScanLine(0)[0], 0xFF);
  EXPECT_EQ(io.OXBitmap()->ScanLine(63)[0], 0);
}

}  // namespace
}  // namespace ox
