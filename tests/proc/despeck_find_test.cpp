// The find-only despeck: it reports exactly the pixels DespeckWorker then
// recolours (same arguments, memory and file storage), leaves the bitmap as
// it was, and stops when cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "image/bitmap.h"
#include "proc/bit_image.h"
#include "proc/despeck.h"

namespace oxtest {
namespace {

using ox::TOXBitmap;
using ox::TOXPixelRun;

// Copies a BitImage into a new ox1g bitmap, Stride bytes per row. With file set, SetMinFileSize(0)
// pushes the allocation into file storage, and the Location check confirms it, so every case runs
// against both backings.
std::unique_ptr<TOXBitmap> MakeBitmap(const BitImage& image, bool file) {
  auto bitmap = std::make_unique<TOXBitmap>();
  if (file) bitmap->SetMinFileSize(0);
  EXPECT_TRUE(bitmap->Allocate(image.Width(), image.Height(), ox::ox1g));
  EXPECT_EQ(bitmap->Location(), file ? ox::oxFile : ox::oxMemory);
  for (int32_t y = 0; y < image.Height(); ++y) std::memcpy(bitmap->ScanLine(y), image.Row(y), size_t(image.Stride()));
  return bitmap;
}

// Copies the bitmap back out row by row, so results can be compared as BitImages with the original
// input.
BitImage ReadBack(TOXBitmap& bitmap) {
  BitImage image(bitmap.Width(), bitmap.Height());
  for (int32_t y = 0; y < image.Height(); ++y) std::memcpy(image.Row(y), bitmap.ScanLine(y), size_t(image.Stride()));
  return image;
}

// The pixels that differ between two images, as runs.
std::vector<TOXPixelRun> Differences(const BitImage& a, const BitImage& b) {
  // Runs are {row, first x, last x}, produced row by row from left to right, which is the order
  // DespeckFind is expected to report.
  std::vector<TOXPixelRun> runs;
  for (int32_t y = 0; y < a.Height(); ++y) {
    int32_t start = -1;
    // x runs one past the last column, where diff is forced false, so a run touching the right
    // edge still closes. For example, width 5 with pixels 3 and 4 differing pushes {y, 3, 4} at x
    // = 5.
    for (int32_t x = 0; x <= a.Width(); ++x) {
      const bool diff = x < a.Width() && a.Get(x, y) != b.Get(x, y);
      if (diff && start < 0) start = x;
      if (!diff && start >= 0) {
        runs.push_back(TOXPixelRun{y, start, x - 1});
        start = -1;
      }
    }
  }
  return runs;
}

// One call's arguments, passed unchanged to both DespeckFind and DespeckWorker: the work
// rectangle, the noise colour and the size.
struct Case {
  const char* name;
  int32_t width, height;
  int kind;  // 0 random salt, 1 blobs and snakes, 2 inverted blobs
  int32_t x1, y1, x2, y2;
  int32_t noise, size;
  bool diagonals;
};

// The last two rows cover a rectangle that starts before the bitmap and ends past it, and a
// negative size that is expected to remove nothing.
const Case kCases[] = {
    {"salt 8-connected", 157, 93, 0, 0, 0, 157, 93, 0, 5, true},
    {"salt 4-connected", 157, 93, 0, 0, 0, 157, 93, 0, 5, false},
    {"salt size 1", 64, 64, 0, 0, 0, 64, 64, 0, 1, true},
    {"salt size 20", 200, 120, 0, 0, 0, 200, 120, 0, 20, false},
    {"blobs", 301, 211, 1, 0, 0, 301, 211, 0, 12, true},
    {"white specks", 301, 211, 2, 0, 0, 301, 211, 1, 12, true},
    {"work rectangle inside", 180, 140, 0, 40, 30, 120, 90, 0, 8, true},
    {"rectangle beyond the edges", 90, 70, 0, -10, -5, 200, 300, 0, 4, false},
    {"negative size changes nothing", 60, 40, 0, 0, 0, 60, 40, 0, -3, true},
};

class DespeckFindTest : public ::testing::TestWithParam<bool> {};

TEST_P(DespeckFindTest, FindsExactlyWhatTheWorkerRecolours) {
  const bool file = GetParam();
  int checkedWithRemovals = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The random seed includes the size, so salt cases of different sizes get different pictures.
    BitImage image = c.kind == 0   ? RandomImage(c.width, c.height, 22, 7u + uint32_t(c.size))
                     : c.kind == 1 ? BlobsAndSnakes(c.width, c.height, 11)
                                   : Inverted(BlobsAndSnakes(c.width, c.height, 13));
    auto found = MakeBitmap(image, file);
    // The dummy run must be gone afterwards, which shows DespeckFind replaces the vector rather
    // than appending to it.
    std::vector<TOXPixelRun> runs{{1, 2, 3}};  // must be replaced
    int64_t groupsFound = -1;
    ASSERT_TRUE(ox::DespeckFind(*found, c.x1, c.y1, c.x2, c.y2, c.noise, c.size, c.diagonals, runs, nullptr,
                                &groupsFound));
    EXPECT_EQ(ReadBack(*found), image) << "the search changed the image";

    // A separate copy, so the worker's changes cannot affect the image the search result is
    // compared against.
    auto cleaned = MakeBitmap(image, file);
    int64_t groupsRemoved = -1;
    ox::DespeckWorker(*cleaned, c.x1, c.y1, c.x2, c.y2, c.noise, c.size, c.diagonals, nullptr, nullptr,
                      &groupsRemoved);
    const std::vector<TOXPixelRun> expected = Differences(image, ReadBack(*cleaned));
    // Whole-vector equality, so the order of the runs and where they split must match the
    // row-major diff, not just the set of pixels.
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(groupsFound, groupsRemoved);
    if (!expected.empty()) ++checkedWithRemovals;
  }
  // The table must exercise real removals, not only empty results.
  EXPECT_GE(checkedWithRemovals, 7);
}

INSTANTIATE_TEST_SUITE_P(Storage, DespeckFindTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "File" : "Memory"; });

// Cancel is already set at entry: the search answers false, reports no runs and leaves the image
// as it was. After clearing the flag, the same bitmap yields runs.
TEST(DespeckFind, CancelledSearchAnswersFalseWithNoRuns) {
  const BitImage image = RandomImage(120, 80, 20, 3);
  auto bitmap = MakeBitmap(image, false);
  std::atomic<bool> cancel{true};
  std::vector<TOXPixelRun> runs;
  EXPECT_FALSE(ox::DespeckFind(*bitmap, 0, 0, 120, 80, 0, 5, true, runs, &cancel));
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(ReadBack(*bitmap), image);
  cancel = false;
  EXPECT_TRUE(ox::DespeckFind(*bitmap, 0, 0, 120, 80, 0, 5, true, runs, &cancel));
  EXPECT_FALSE(runs.empty());
}

// A grey bitmap and a size of zero both answer true with the prefilled run cleared, so "nothing to
// find" is a success, not a failure.
TEST(DespeckFind, NotBilevelOrSizeZeroFindsNothing) {
  TOXBitmap grey;
  ASSERT_TRUE(grey.Allocate(10, 10, ox::ox8g));
  std::vector<TOXPixelRun> runs{{0, 0, 0}};
  EXPECT_TRUE(ox::DespeckFind(grey, 0, 0, 10, 10, 0, 5, true, runs));
  EXPECT_TRUE(runs.empty());
  auto bitmap = MakeBitmap(RandomImage(30, 30, 30, 5), false);
  runs = {{0, 0, 0}};
  EXPECT_TRUE(ox::DespeckFind(*bitmap, 0, 0, 30, 30, 0, 0, true, runs));
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace oxtest
