#include "proc/despeck.h"

#include <algorithm>
#include <array>

#include "proc/despeck_core.h"
#include "proc/despeck_rows.h"

namespace ox {

namespace {

using despeck_detail::DespeckJob;
using despeck_detail::DespeckStats;
using despeck_detail::ProgressFn;

// Rows of a bitmap whose row pointers stay valid (memory, fragments, our
// platform bitmap): GetRow is ScanLine there and maps nothing. The pass and
// the fills come back to the same few rows again and again, so recent row
// pointers are remembered rather than asked for each time.
class StableBitmapRows {
 public:
  explicit StableBitmapRows(TOXBitmap& bitmap) : bitmap_(bitmap) {}
  const uint8_t* Read(int32_t y) { return Row(y); }
  uint8_t* Write(int32_t y) { return Row(y); }
  void Trim(int32_t) {}

 private:
  static constexpr int32_t kSlots = 256;
  struct Slot {
    int32_t y = -1;
    uint8_t* row = nullptr;
  };

  uint8_t* Row(int32_t y) {
    Slot& slot = slots_[size_t(y & (kSlots - 1))];
    if (slot.y != y) {
      slot.y = y;
      slot.row = bitmap_.GetRow(y);
    }
    return slot.row;
  }

  TOXBitmap& bitmap_;
  std::array<Slot, kSlots> slots_{};
};

// File storage keeps row copies; their total is held to a few MiB, and
// never more rows than a removable group can span (plus the row above it).
constexpr int64_t kFileWindowBytes = int64_t(8) << 20;

DespeckStats DespeckFileBitmap(TOXBitmap& bitmap, const DespeckJob& job, const ProgressFn& progress) {
  const int64_t rowBytes = bitmap.RowLen();
  const int64_t byBudget = std::max<int64_t>(2, kFileWindowBytes / std::max<int64_t>(rowBytes, 1));
  const int64_t maxRows = std::min<int64_t>(int64_t(job.PixelsCount) + 2, byBudget);
  despeck_detail::ScanLineRowWindow<TOXBitmap> rows(bitmap, rowBytes, maxRows);
  const DespeckStats stats = despeck_detail::RunDespeck(rows, bitmap.Width(), bitmap.Height(), job, progress);
  rows.Flush();
  return stats;
}

}  // namespace

void DespeckWorker(TOXBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t NoiseColor,
                   int32_t PixelsCount, bool CheckDiagonals, const TOXProgressEvent& OnProgress,
                   TOXObject* Sender, int64_t* RemovedGroups) {
  if (RemovedGroups) *RemovedGroups = 0;
  if (PixelsCount == 0 || bitmap.PixelFormat() != ox1g) return;
  const DespeckJob job{x1, y1, x2, y2, NoiseColor, PixelsCount, CheckDiagonals};
  ProgressFn progress;
  if (OnProgress) progress = [&OnProgress, Sender](int per) { OnProgress(Sender, per); };

  DespeckStats stats;
  if (bitmap.Location() == oxFile) {
    stats = DespeckFileBitmap(bitmap, job, progress);
  } else {
    StableBitmapRows rows(bitmap);
    stats = despeck_detail::RunDespeck(rows, bitmap.Width(), bitmap.Height(), job, progress);
  }
  // Black written into the image means it is no longer all white.
  if (NoiseColor != 0 && stats.recolouredPixels > 0) bitmap.SetFull(false);
  if (RemovedGroups) *RemovedGroups = stats.recolouredGroups;
}

}  // namespace ox
