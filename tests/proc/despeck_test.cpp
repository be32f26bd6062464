// DespeckWorker on TOXBitmap: the behaviour's named cases, progress, the
// cases that do nothing, and the same pixels as the straightforward worker
// (run through Pixels_ox1g) in memory and in file storage.
#include "proc/despeck.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "proc/bit_image.h"
#include "proc/despeck_reference.h"

namespace oxtest {
namespace {

using ox::TOXBitmap;
using ox::TOXObject;

// Selects the bitmap backing; File forces file storage through SetMinFileSize(0).
enum class Storage { Memory, File };

std::unique_ptr<TOXBitmap> MakeBitmap(const BitImage& image, Storage storage) {
  auto bitmap = std::make_unique<TOXBitmap>();
  if (storage == Storage::File) bitmap->SetMinFileSize(0);
  EXPECT_TRUE(bitmap->Allocate(image.Width(), image.Height(), ox::ox1g));
  EXPECT_EQ(bitmap->Location(), storage == Storage::File ? ox::oxFile : ox::oxMemory);
  // Row copies use Stride bytes, so the bitmap's row length must match the BitImage's.
  EXPECT_EQ(bitmap->RowLen(), image.Stride());
  for (int32_t y = 0; y < image.Height(); ++y) {
    std::memcpy(bitmap->ScanLine(y), image.Row(y), size_t(image.Stride()));
  }
  return bitmap;
}

BitImage ReadBack(TOXBitmap& bitmap) {
  BitImage image(bitmap.Width(), bitmap.Height());
  for (int32_t y = 0; y < image.Height(); ++y) {
    std::memcpy(image.Row(y), bitmap.ScanLine(y), size_t(image.Stride()));
  }
  return image;
}

// The reference walks the bitmap through its per-pixel accessors.
struct BitmapPixels {
  // Adapts the bitmap to the Image interface that ReferenceDespeck expects, through the per-pixel
  // ox1g accessors rather than scan lines. It holds a reference and must not outlive the bitmap.
  TOXBitmap& bitmap;
  int32_t Width() { return bitmap.Width(); }
  int32_t Height() { return bitmap.Height(); }
  bool Get(int32_t x, int32_t y) { return bitmap.Pixels_ox1g(x, y); }
  void Set(int32_t x, int32_t y, bool v) { bitmap.SetPixels_ox1g(x, y, v); }
};

// The worker's arguments in call order; size is PixelsCount.
struct Call {
  int32_t x1, y1, x2, y2;
  int32_t noise;
  int32_t size;
  bool diagonals;
};

// The picture after the run, the progress values in the order they arrived, and the sender passed
// with each one.
struct Result {
  BitImage image;
  std::vector<int> progress;
  std::vector<TOXObject*> senders;
};

// Runs DespeckWorker with a handler that logs every progress call. Each logged sender must be the
// object passed as the last argument.
Result RunWorker(const BitImage& input, const Call& c, Storage storage = Storage::Memory) {
  auto bitmap = MakeBitmap(input, storage);
  Result r;
  TOXObject sender;
  ox::DespeckWorker(*bitmap, c.x1, c.y1, c.x2, c.y2, c.noise, c.size, c.diagonals,
                    [&](TOXObject* s, int per) {
                      r.progress.push_back(per);
                      r.senders.push_back(s);
                    },
                    &sender);
  for (TOXObject* s : r.senders) EXPECT_EQ(s, &sender);
  r.image = ReadBack(*bitmap);
  return r;
}

// The reference always works in memory, and its progress callback carries no sender, so only
// values are recorded.
Result RunReference(const BitImage& input, const Call& c) {
  auto bitmap = MakeBitmap(input, Storage::Memory);
  Result r;
  BitmapPixels pixels{*bitmap};
  ReferenceDespeck(pixels, c.x1, c.y1, c.x2, c.y2, c.noise, c.size, c.diagonals,
                   [&](int per) { r.progress.push_back(per); });
  r.image = ReadBack(*bitmap);
  return r;
}

// Text rows as FromText reads them; the case names show '#' as black and '.' as white.
struct NamedCase {
  const char* name;
  std::vector<std::string> input;
  Call call;  // x2 / y2 of -1 mean the bitmap's size
  std::vector<std::string> expected;
};

class DespeckNamedCases : public testing::TestWithParam<NamedCase> {};

// Resolves the -1 sizes, then checks both storages against the expected text and against the
// reference on the same input.
TEST_P(DespeckNamedCases, GiveTheExpectedPicture) {
  const NamedCase& c = GetParam();
  const BitImage input = FromText(c.input);
  Call call = c.call;
  if (call.x2 < 0) call.x2 = input.Width();
  if (call.y2 < 0) call.y2 = input.Height();
  for (Storage storage : {Storage::Memory, Storage::File}) {
    const Result ours = RunWorker(input, call, storage);
    EXPECT_EQ(ToText(ours.image), ToText(FromText(c.expected)));
    EXPECT_EQ(ours.image, RunReference(input, call).image);
  }
}

// The rectangle's far edges are exclusive and clipped to the bitmap. Example: (-4,-4)-(2,2) on a
// 3x3 image seeds only x and y 0..1, so only the corner at (0,0) goes. Example: (1,1)-(100,100)
// seeds from (1,1) onward, so only (2,2) goes. A group seeded inside counts its pixels outside
// too: four pixels with size 4 go, five stay.
INSTANTIATE_TEST_SUITE_P(
    Table, DespeckNamedCases,
    testing::Values(
        NamedCase{"SinglePixelGoes", {".....", "..#..", "....."}, {0, 0, -1, -1, 0, 1, false},
                  {".....", ".....", "....."}},
        NamedCase{"GroupOfExactlyNGoes", {"......", ".##...", "..#...", "......"}, {0, 0, -1, -1, 0, 3, false},
                  {"......", "......", "......", "......"}},
        NamedCase{"GroupOfNPlusOneStays", {"......", ".##...", "..##..", "......"}, {0, 0, -1, -1, 0, 3, false},
                  {"......", ".##...", "..##..", "......"}},
        NamedCase{"DiagonalPairIsTwoGroupsWhen4Connected", {"....", ".#..", "..#.", "...."},
                  {0, 0, -1, -1, 0, 1, false}, {"....", "....", "....", "...."}},
        NamedCase{"DiagonalPairIsOneGroupWhen8Connected", {"....", ".#..", "..#.", "...."},
                  {0, 0, -1, -1, 0, 1, true}, {"....", ".#..", "..#.", "...."}},
        NamedCase{"AnyNonZeroNoiseColourRemovesWhite", {"#####", "##.##", "#####"}, {0, 0, -1, -1, 5, 1, true},
                  {"#####", "#####", "#####"}},
        NamedCase{"GroupsOnTheBorderAreOrdinary", {"##..#", "#....", "....#", "#..##"}, {0, 0, -1, -1, 0, 3, true},
                  {".....", ".....", ".....", "....."}},
        NamedCase{"AllBlackWithTwentyStays", {"#######", "#######", "#######", "#######"},
                  {0, 0, -1, -1, 0, 20, true}, {"#######", "#######", "#######", "#######"}},
        NamedCase{"GroupReachingOutOfTheRectangleGoesWhole", {"........", ".####...", "........"},
                  {0, 0, 2, 2, 0, 4, false}, {"........", "........", "........"}},
        NamedCase{"PixelsOutsideTheRectangleCountTowardsTheSize", {"........", ".#####..", "........"},
                  {0, 0, 2, 2, 0, 4, false}, {"........", ".#####..", "........"}},
        NamedCase{"GroupsNotTouchingTheRectangleStay", {"#......#", "........", "#......#"},
                  {2, 0, 6, 3, 0, 1, false}, {"#......#", "........", "#......#"}},
        NamedCase{"NegativeCornerStartsAtTheBitmap", {"#.#", "...", "#.#"}, {-4, -4, 2, 2, 0, 1, false},
                  {"..#", "...", "#.#"}},
        NamedCase{"FarCornerBeyondTheBitmapIsClipped", {"#.#", "...", "#.#"}, {1, 1, 100, 100, 0, 1, false},
                  {"#.#", "...", "#.."}},
        NamedCase{"HugeSizeTakesTheWholeGroup", {"####", "#..#", "####"}, {0, 0, 1, 1, 0, INT32_MAX, true},
                  {"....", "....", "...."}}),
    [](const testing::TestParamInfo<NamedCase>& info) { return std::string(info.param.name); });

// Row k of the rectangle reports int(k * 100 / (lastRow - y1 + 0.5)). For 4 rows the step is
// 100/3.5, giving 28, 57, 85, 114; one row gives 200. Values above 100 are part of the expected
// output.
TEST(DespeckWorker, ProgressValuesFollowTheRowFormula) {
  struct Expect {
    int32_t height;
    std::vector<int> progress;
  };
  for (const Expect& e : {Expect{4, {28, 57, 85, 114}}, Expect{1, {200}},
                          Expect{10, {10, 21, 31, 42, 52, 63, 73, 84, 94, 105}}}) {
    const BitImage input = RandomImage(9, e.height, 30, 2);
    for (Storage storage : {Storage::Memory, Storage::File}) {
      EXPECT_EQ(RunWorker(input, {0, 0, 9, e.height, 0, 5, true}, storage).progress, e.progress)
          << e.height << " rows";
    }
  }
}

TEST(DespeckWorker, ProgressCountsRowsFromAnUnclampedTop) {
  // Rows -2 and -1 do not exist but are reported, with the divisor counting
  // them: 4 rows in all.
  const BitImage input = RandomImage(9, 2, 30, 2);
  // y1 = -2 and lastRow = 1 give a divisor of 3.5, the same as for four real rows.
  const Call call{0, -2, 9, 2, 0, 5, false};
  const Result ours = RunWorker(input, call);
  EXPECT_EQ(ours.progress, (std::vector<int>{28, 57, 85, 114}));
  EXPECT_EQ(ours.progress, RunReference(input, call).progress);
}

// Size zero returns before the row loop, so the image is unchanged and no progress is reported.
TEST(DespeckWorker, NothingAtAllForZeroSize) {
  const BitImage input = RandomImage(20, 5, 30, 3);
  for (Storage storage : {Storage::Memory, Storage::File}) {
    const Result r = RunWorker(input, {0, 0, 20, 5, 0, 0, true}, storage);
    EXPECT_EQ(r.image, input);
    EXPECT_TRUE(r.progress.empty());
  }
}

// An ox8g bitmap in a pattern of 0 and 255 must keep every value and get no progress call.
TEST(DespeckWorker, NothingAtAllForOtherFormats) {
  TOXBitmap bitmap(6, 3, ox::ox8g);
  ASSERT_EQ(bitmap.PixelFormat(), ox::ox8g);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 6; ++x) bitmap.SetPixels_ox8(x, y, uint8_t((x * 7 + y) % 2 ? 255 : 0));
  }
  int calls = 0;
  ox::DespeckWorker(bitmap, 0, 0, 6, 3, 0, 5, true, [&](TOXObject*, int) { ++calls; }, nullptr);
  EXPECT_EQ(calls, 0);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(bitmap.Pixels_ox8(x, y), (x * 7 + y) % 2 ? 255 : 0);
  }
}

// With a negative size the first pixel of any walk already exceeds the limit, so no group is ever
// recoloured. The loop over rows still runs, and INT32_MIN checks that nothing wraps.
TEST(DespeckWorker, NegativeSizeChangesNoPixelButReportsRows) {
  const BitImage input = RandomImage(20, 4, 30, 3);
  for (int32_t size : {-1, -20, INT32_MIN}) {
    const Call call{0, 0, 20, 4, 0, size, true};
    const Result r = RunWorker(input, call);
    EXPECT_EQ(r.image, input);
    EXPECT_EQ(r.progress, (std::vector<int>{28, 57, 85, 114}));
    EXPECT_EQ(r.progress, RunReference(input, call).progress);
  }
}

TEST(DespeckWorker, WithoutProgressHandlerStillWorks) {
  auto bitmap = MakeBitmap(FromText({"...", ".#.", "..."}), Storage::Memory);
  ox::DespeckWorker(*bitmap, 0, 0, 3, 3, 0, 1, false, nullptr, nullptr);
  EXPECT_EQ(ToText(ReadBack(*bitmap)), "...\n...\n...\n");
}

// Noise colour 1 removes the white speck by writing black, and that write must clear the Full flag
// set just before.
TEST(DespeckWorker, WritingBlackClearsFull) {
  auto bitmap = MakeBitmap(FromText({"###", "#.#", "###"}), Storage::Memory);
  bitmap->SetFull(true);
  ox::DespeckWorker(*bitmap, 0, 0, 3, 3, 1, 1, false, nullptr, nullptr);
  EXPECT_FALSE(bitmap->Full());
  EXPECT_EQ(ToText(ReadBack(*bitmap)), "###\n###\n###\n");
}

TEST(DespeckWorker, SameAsReferenceInMemoryAndFileStorage) {
  struct Picture {
    const char* name;
    BitImage image;
  };
  const std::vector<Picture> pictures = {
      {"blobs", BlobsAndSnakes(77, 41, 12)},
      {"random 40%", RandomImage(65, 30, 40, 13)},
  };
  // Includes a rectangle that starts before the bitmap and ends below it, a 1x1 rectangle with an
  // unlimited size, and a zero-width rectangle ({5,5,5,40}) that changes no pixel but still
  // reports rows.
  const std::vector<Call> calls = {
      {0, 0, 77, 41, 0, 5, true},      {0, 0, 77, 41, 0, 20, false},   {10, 5, 40, 30, 1, 3, true},
      {-3, -2, 30, 200, 0, 100, false}, {20, 10, 21, 11, 0, INT32_MAX, true}, {5, 5, 5, 40, 0, 2, true},
  };
  for (const Picture& picture : pictures) {
    for (const Call& call : calls) {
      // The reference runs once per picture and call; both storages must match its pixels and its
      // progress values.
      const Result reference = RunReference(picture.image, call);
      for (Storage storage : {Storage::Memory, Storage::File}) {
        const Result ours = RunWorker(picture.image, call, storage);
        EXPECT_EQ(ours.image, reference.image)
            << picture.name << (storage == Storage::File ? " file" : " memory") << " N " << call.size;
        EXPECT_EQ(ours.progress, reference.progress);
      }
    }
  }
}

TEST(DespeckWorker, FileStorageTakesTheCallersUnsavedRow) {
  // The caller's last ScanLine write is not saved yet when the worker starts:
  // the worker sees it, and its own changes to that row are not undone.
  {
    // The SetPixels_ox1g write is the caller's last unsaved change; the worker must see it and
    // remove it as a single speck along with (1,1).
    auto bitmap = MakeBitmap(FromText({"....", ".#..", "....", "...."}), Storage::File);
    bitmap->SetPixels_ox1g(3, 1, false);
    ox::DespeckWorker(*bitmap, 0, 0, 4, 4, 0, 1, false, nullptr, nullptr);
    EXPECT_EQ(ToText(ReadBack(*bitmap)), "....\n....\n....\n....\n");
  }
  {
    auto bitmap = MakeBitmap(FromText({"....", ".#..", "....", "...."}), Storage::File);
    // Here (3,3) lies below the rectangle (y2 = 2), so it must survive as written, while (1,1)
    // inside the rectangle goes at size 5.
    bitmap->SetPixels_ox1g(3, 3, false);
    ox::DespeckWorker(*bitmap, 0, 0, 4, 2, 0, 5, false, nullptr, nullptr);
    EXPECT_EQ(ToText(ReadBack(*bitmap)), "....\n....\n....\n...#\n");
  }
}

}  // namespace
}  // namespace oxtest
