// The row window that file-stored bitmaps use: the engine sees the same
// pixels through it as through plain row pointers, even when the source hands
// out one short-lived row at a time and the window is kept tiny.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "proc/bit_image.h"
#include "proc/despeck_core.h"
#include "proc/despeck_rows.h"

namespace oxtest {
namespace {

using ox::despeck_detail::DespeckJob;
using ox::despeck_detail::DespeckRowPointers;
using ox::despeck_detail::RunDespeck;
using ox::despeck_detail::ScanLineRowWindow;

// Behaves like file storage: ScanLine writes the open copy back, frees it,
// and hands out a fresh copy of the requested row, so a stale pointer is a
// use after free under the sanitizer.
class OneRowAtATime {
 public:
  explicit OneRowAtATime(BitImage& store) : store_(store) {}
  ~OneRowAtATime() { Close(); }

  uint8_t* ScanLine(int32_t y) {
    Close();
    open_ = std::make_unique<uint8_t[]>(size_t(store_.Stride()));
    std::memcpy(open_.get(), store_.Row(y), size_t(store_.Stride()));
    openRow_ = y;
    ++calls_;
    return open_.get();
  }
  // Writes the open copy back, as the bitmap does when it unmaps it.
  void Close() {
    if (open_) std::memcpy(store_.Row(openRow_), open_.get(), size_t(store_.Stride()));
    open_.reset();
  }
  int64_t Calls() const { return calls_; }

 private:
  BitImage& store_;
  std::unique_ptr<uint8_t[]> open_;
  int32_t openRow_ = -1;
  int64_t calls_ = 0;
};

BitImage ThroughPointers(const BitImage& input, const DespeckJob& job) {
  BitImage image = input;
  std::vector<uint8_t*> rows = image.RowPointers();
  DespeckRowPointers(rows.data(), image.Width(), image.Height(), job, nullptr);
  return image;
}

// poolLimit 0 makes the engine recolour every group with its span fill, which
// reaches back to rows the window may have dropped.
BitImage ThroughWindow(const BitImage& input, const DespeckJob& job, int64_t maxRows, int64_t poolLimit = -1,
                       int64_t* peakRows = nullptr) {
  BitImage store = input;
  {
    OneRowAtATime source(store);
    ScanLineRowWindow<OneRowAtATime> window(source, store.Stride(), maxRows);
    RunDespeck(window, store.Width(), store.Height(), job, nullptr, poolLimit);
    window.Flush();
    if (peakRows) *peakRows = window.PeakRows();
  }
  return store;
}

TEST(DespeckRowWindow, SameResultAsRowPointersForAnyWindowSize) {
  const BitImage picture = BlobsAndSnakes(90, 60, 4);
  for (int32_t size : {1, 5, 20, 300, INT32_MAX}) {
    for (bool diagonals : {false, true}) {
      for (const DespeckJob& rect : {DespeckJob{0, 0, 90, 60}, DespeckJob{20, 25, 50, 35}}) {
        DespeckJob job = rect;
        job.PixelsCount = size;
        job.CheckDiagonals = diagonals;
        const BitImage expected = ThroughPointers(picture, job);
        ASSERT_NE(expected, picture);
        for (int64_t maxRows : {2, 3, 7, 1000}) {
          for (int64_t poolLimit : {-1, 0}) {
            EXPECT_EQ(ThroughWindow(picture, job, maxRows, poolLimit), expected)
                << "N " << size << " window " << maxRows << " pool " << poolLimit << (diagonals ? " 8" : " 4")
                << "-connected";
          }
        }
      }
    }
  }
}

TEST(DespeckRowWindow, KeepsNoMoreRowsThanAskedBetweenRows) {
  // A picture without big groups: no fill reaches back, so the window never
  // holds more than its limit plus the rows of one group.
  const BitImage picture = RandomImage(64, 200, 5, 8);
  int64_t peak = 0;
  const DespeckJob job{0, 0, 64, 200, 0, 3, true};
  EXPECT_EQ(ThroughWindow(picture, job, 5, -1, &peak), ThroughPointers(picture, job));
  EXPECT_LE(peak, 5 + 4);
}

TEST(DespeckRowWindow, KeepsTheCallersUnsavedRow) {
  // The caller changed the source's open row and has not saved it yet: the
  // window's first ScanLine saves it, so the change is part of the input.
  BitImage store = FromText({"....", ".#..", "....", "...."});
  {
    OneRowAtATime source(store);
    uint8_t* row = source.ScanLine(3);
    row[0] &= uint8_t(~0x10);  // black pixel at (3, 3), unsaved
    ScanLineRowWindow<OneRowAtATime> window(source, store.Stride(), 10);
    RunDespeck(window, 4, 4, DespeckJob{0, 0, 4, 2, 0, 1, false}, nullptr);
    window.Flush();
  }
  // (1, 1) was in the rectangle and went; (3, 3) was outside and stays.
  EXPECT_EQ(ToText(store), "....\n....\n....\n...#\n");
}

TEST(DespeckRowWindow, FlushLeavesTheLastWrittenRowSaved) {
  BitImage store = FromText({"#...", "....", "...#"});
  OneRowAtATime source(store);
  {
    ScanLineRowWindow<OneRowAtATime> window(source, store.Stride(), 10);
    RunDespeck(window, 4, 3, DespeckJob{0, 0, 4, 3, 0, 1, false}, nullptr);
    window.Flush();
  }
  // Without closing the source: every change is already in the store.
  EXPECT_EQ(ToText(store), "....\n....\n....\n");
}

}  // namespace
}  // namespace oxtest
