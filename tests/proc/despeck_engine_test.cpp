// The fast despeck engine against the straightforward reference on plain
// row buffers: same pixels (padding included) and same progress reports over
// many pictures, sizes, colours, connectivities, sizes of speck and work
// rectangles.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "proc/bit_image.h"
#include "proc/despeck_core.h"
#include "proc/despeck_reference.h"
#include "proc/despeck_rows.h"

namespace oxtest {
namespace {

using ox::despeck_detail::DespeckJob;
using ox::despeck_detail::DespeckRowPointers;
using ox::despeck_detail::PointerRows;
using ox::despeck_detail::RunDespeck;

struct Outcome {
  BitImage image;
  std::vector<int> progress;
};

Outcome RunEngine(const BitImage& input, const DespeckJob& job) {
  Outcome out{input, {}};
  std::vector<uint8_t*> rows = out.image.RowPointers();
  DespeckRowPointers(rows.data(), input.Width(), input.Height(), job,
                     [&](int per) { out.progress.push_back(per); });
  return out;
}

// The engine with a given limit on its run pool: groups that find the pool
// full are recoloured by the span fill instead (0: always the fill).
Outcome RunEngineWithPool(const BitImage& input, const DespeckJob& job, int64_t poolLimit) {
  Outcome out{input, {}};
  std::vector<uint8_t*> rows = out.image.RowPointers();
  PointerRows access(rows.data());
  RunDespeck(access, input.Width(), input.Height(), job, [&](int per) { out.progress.push_back(per); }, poolLimit);
  return out;
}

Outcome RunReference(const BitImage& input, const DespeckJob& job) {
  Outcome out{input, {}};
  ReferenceDespeck(out.image, job.x1, job.y1, job.x2, job.y2, job.NoiseColor, job.PixelsCount, job.CheckDiagonals,
                   [&](int per) { out.progress.push_back(per); });
  return out;
}

std::string Describe(const DespeckJob& job) {
  return "rect (" + std::to_string(job.x1) + "," + std::to_string(job.y1) + ")-(" + std::to_string(job.x2) + "," +
         std::to_string(job.y2) + ") noise " + std::to_string(job.NoiseColor) + " N " +
         std::to_string(job.PixelsCount) + (job.CheckDiagonals ? " 8-connected" : " 4-connected");
}

// Checks the engine as the worker runs it, and with its run pool limited so
// that the span fill does all or part of the recolouring.
void ExpectSameAsReference(const BitImage& input, const DespeckJob& job, const std::string& picture) {
  const Outcome reference = RunReference(input, job);
  for (int64_t poolLimit : {int64_t(-1), int64_t(0), int64_t(7)}) {
    const Outcome ours = poolLimit < 0 ? RunEngine(input, job) : RunEngineWithPool(input, job, poolLimit);
    const std::string what = picture + " " + Describe(job) + " pool " + std::to_string(poolLimit);
    ASSERT_EQ(ours.progress, reference.progress) << what;
    if (ours.image.Bytes() != reference.image.Bytes()) {
      const bool small = input.Width() <= 80 && input.Height() <= 40;
      FAIL() << what
             << (small ? "\ninput:\n" + ToText(input) + "ours:\n" + ToText(ours.image) + "reference:\n" +
                             ToText(reference.image)
                       : std::string());
    }
  }
}

// Work rectangles relative to the picture: inside, on the edges, past the
// far edges, with negative corners, empty or inverted.
std::vector<DespeckJob> Rectangles(int32_t w, int32_t h) {
  return {
      {0, 0, w, h},
      {w / 4, h / 4, 3 * w / 4 + 1, 3 * h / 4 + 1},
      {0, h / 3, w / 2 + 1, h},
      {w / 2, 0, w, h / 2 + 1},
      {w / 3, h / 3, w + 50, h + 7},
      {-5, -3, w / 2 + 1, h / 2 + 1},
      {-100, -40, 3, 2},
      {w / 2, h / 2, w / 2 + 1, h / 2 + 1},
      {5, 5, 5, 9},
      {w, 0, w + 10, h},
      {3, 3, 1, 1},
      {0, h, w, h + 5},
      {-3, -9, 4, -2},
  };
}

struct Picture {
  std::string name;
  BitImage image;
};

std::vector<Picture> Pictures(int32_t w, int32_t h, uint32_t seed) {
  return {
      {"random 8%", RandomImage(w, h, 8, seed)},
      {"random 35%", RandomImage(w, h, 35, seed + 1)},
      {"random 60%", RandomImage(w, h, 60, seed + 2)},
      {"blobs and snakes", BlobsAndSnakes(w, h, seed + 3)},
  };
}

// Every picture with both colours, both connectivities and each speck size;
// the rectangles rotate through the combinations so that each one meets
// every size and colour without running the slow reference on the whole
// cross product.
void CheckPictures(int32_t w, int32_t h, uint32_t seed) {
  const std::vector<int32_t> sizes = {1, 2, 5, 20, 100, INT32_MAX};
  const std::vector<DespeckJob> rects = Rectangles(w, h);
  size_t turn = seed;
  for (const Picture& picture : Pictures(w, h, seed)) {
    for (int32_t noise : {0, 1}) {
      for (bool diagonals : {false, true}) {
        for (int32_t size : sizes) {
          for (int k = 0; k < 2; ++k) {
            DespeckJob job = rects[turn++ % rects.size()];
            // The full rectangle always, plus one of the others.
            if (k == 0) job = rects[0];
            job.NoiseColor = noise;
            job.PixelsCount = size;
            job.CheckDiagonals = diagonals;
            ExpectSameAsReference(picture.image, job,
                                  picture.name + " " + std::to_string(w) + "x" + std::to_string(h));
            if (testing::Test::HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

class DespeckEngineWidths : public testing::TestWithParam<int32_t> {};

TEST_P(DespeckEngineWidths, MatchesReferenceOnEveryPicture) {
  const int32_t w = GetParam();
  CheckPictures(w, 19, uint32_t(w) * 7);
}

TEST_P(DespeckEngineWidths, MatchesReferenceOnSingleRowAndColumn) {
  const int32_t w = GetParam();
  CheckPictures(w, 1, uint32_t(w) * 11);
  CheckPictures(1, w, uint32_t(w) * 13);
}

INSTANTIATE_TEST_SUITE_P(AroundWordBoundaries, DespeckEngineWidths,
                         testing::Values(1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 200));

TEST(DespeckEngine, MatchesReferenceOnLargerPictures) {
  CheckPictures(100, 44, 101);
}

TEST(DespeckEngine, WhiteNoiseOnInvertedPictureMirrorsBlackNoise) {
  const BitImage input = BlobsAndSnakes(150, 50, 9);
  for (bool diagonals : {false, true}) {
    const DespeckJob black{0, 0, 150, 50, 0, 12, diagonals};
    DespeckJob white = black;
    white.NoiseColor = 1;
    const Outcome a = RunEngine(input, black);
    const Outcome b = RunEngine(Inverted(input), white);
    EXPECT_EQ(ToText(a.image), ToText(Inverted(b.image)));
    EXPECT_NE(ToText(a.image), ToText(input)) << "the picture should hold specks";
  }
}

TEST(DespeckEngine, ZeroSizeDoesNothingAtAll) {
  const BitImage input = RandomImage(40, 6, 20, 3);
  const Outcome out = RunEngine(input, DespeckJob{0, 0, 40, 6, 0, 0, true});
  EXPECT_EQ(out.image, input);
  EXPECT_TRUE(out.progress.empty());
}

TEST(DespeckEngine, NegativeSizeChangesNothingButReportsRows) {
  const BitImage input = RandomImage(40, 6, 20, 3);
  for (int32_t size : {-1, -7, INT32_MIN}) {
    const Outcome ours = RunEngine(input, DespeckJob{0, 0, 40, 6, 0, size, true});
    EXPECT_EQ(ours.image, input);
    EXPECT_EQ(ours.progress, (std::vector<int>{18, 36, 54, 72, 90, 109}));
  }
}

TEST(DespeckEngine, HugeNegativeCornerReportsEveryRowWithoutReadingOutside) {
  // 2000 rows above the bitmap are reported; the pixels are only seeds from
  // row 0 on. Under the sanitizers this also proves no read outside.
  const BitImage input = FromText({"#..#", "....", ".##."});
  const DespeckJob job{-3000, -2000, 3, 2, 0, 1, false};
  const Outcome ours = RunEngine(input, job);
  const Outcome reference = RunReference(input, job);
  EXPECT_EQ(ours.progress.size(), 2002u);
  EXPECT_EQ(ours.progress, reference.progress);
  EXPECT_EQ(ToText(ours.image), "...#\n....\n.##.\n");
}

TEST(DespeckEngine, PaddingBitsAreNeverChanged) {
  for (int32_t w : {1, 9, 33, 65}) {
    for (int32_t noise : {0, 1}) {
      const BitImage input = RandomImage(w, 9, 50, uint32_t(w));
      const Outcome out = RunEngine(input, DespeckJob{-1, -1, w + 3, 12, noise, 1000, true});
      const int64_t usedBits = w;
      for (int32_t y = 0; y < 9; ++y) {
        for (int64_t bit = usedBits; bit < input.Stride() * 8; ++bit) {
          const uint8_t mask = uint8_t(0x80 >> (bit & 7));
          ASSERT_EQ(out.image.Row(y)[bit >> 3] & mask, input.Row(y)[bit >> 3] & mask)
              << "width " << w << " row " << y << " bit " << bit;
        }
      }
      EXPECT_NE(out.image, input) << "something should have been removed";
    }
  }
}

TEST(DespeckEngine, AllNoiseImageWithHugeSizeIsRemovedWhole) {
  // One group of every pixel: with a limit beyond its size it goes, with
  // one pixel less it stays.
  BitImage input(70, 30);
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 70; ++x) input.Set(x, y, false);
  }
  const Outcome gone = RunEngine(input, DespeckJob{10, 10, 11, 11, 0, 2100, false});
  EXPECT_EQ(gone.image.CountColour(false), 0);
  const Outcome kept = RunEngine(input, DespeckJob{10, 10, 11, 11, 0, 2099, false});
  EXPECT_EQ(kept.image, input);
}

TEST(DespeckEngine, SmallGroupsJoiningABigOneInOneRun) {
  // The long run of the last row joins two small groups (together just too
  // big) and a big one, in that order from the left.
  const BitImage input = FromText({
      "##.##.######..#",
      "############..#",
      "..............#",
  });
  for (bool diagonals : {false, true}) {
    const DespeckJob job{0, 0, 15, 3, 0, 3, diagonals};
    ExpectSameAsReference(input, job, "joining");
    EXPECT_EQ(ToText(RunEngine(input, job).image), "##.##.######...\n############...\n...............\n");
  }
}

TEST(DespeckEngine, ReportsRecolouredPixelsAndGroups) {
  const BitImage input = FromText({
      "#..##..",
      "...##..",
      ".......",
      "#.#####",
  });
  BitImage image = input;
  std::vector<uint8_t*> rows = image.RowPointers();
  const auto stats = DespeckRowPointers(rows.data(), 7, 4, DespeckJob{0, 0, 7, 4, 0, 4, false}, nullptr);
  EXPECT_EQ(stats.recolouredGroups, 3);
  EXPECT_EQ(stats.recolouredPixels, 6);
  EXPECT_EQ(ToText(image), ".......\n.......\n.......\n..#####\n");
}

}  // namespace
}  // namespace oxtest
