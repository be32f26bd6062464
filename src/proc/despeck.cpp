#include "proc/despeck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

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

// Rows for the find-only pass: reads go to the source rows until a row is
// first written; from then on the pass works on a private copy of it, so the
// source is never changed. The copies, compared with the original rows,
// are the recoloured pixels.
template <class Base>
class CopyOnWriteRows {
 public:
  CopyOnWriteRows(Base& base, int64_t rowBytes, int32_t height)
      : base_(base), rowBytes_(rowBytes), slot_(size_t(std::max(height, 0)), -1) {}
  const uint8_t* Read(int32_t y) {
    const int32_t s = slot_[size_t(y)];
    return s >= 0 ? Changed(s) : base_.Read(y);
  }
  uint8_t* Write(int32_t y) {
    int32_t& s = slot_[size_t(y)];
    if (s < 0) {
      // The original and the copy side by side, in blocks that never move
      // (row pointers stay valid, as the pass expects).
      s = int32_t(rows_.size());
      rows_.push_back(y);
      if (size_t(s) / kSlotsPerBlock >= blocks_.size())
        blocks_.push_back(std::make_unique<uint8_t[]>(kSlotsPerBlock * size_t(2 * rowBytes_)));
      std::memcpy(Original(s), base_.Read(y), size_t(rowBytes_));
      std::memcpy(Changed(s), Original(s), size_t(rowBytes_));
    }
    return Changed(s);
  }
  void Trim(int32_t keepFrom) { base_.Trim(keepFrom); }

  // The changed pixels as runs, top row first.
  void CollectRuns(int32_t width, std::vector<TOXPixelRun>& runs) {
    std::vector<int32_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
    std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) { return rows_[size_t(a)] < rows_[size_t(b)]; });
    for (int32_t s : order) {
      const int32_t y = rows_[size_t(s)];
      const uint8_t* original = Original(s);
      const uint8_t* changed = Changed(s);
      int32_t start = -1;
      for (int32_t x = 0; x <= width; ++x) {
        // Whole bytes without a change are skipped.
        if (start < 0 && (x & 7) == 0 && x + 8 <= width && original[x >> 3] == changed[x >> 3]) {
          x += 7;
          continue;
        }
        const bool diff = x < width && ((original[x >> 3] ^ changed[x >> 3]) & (0x80 >> (x & 7))) != 0;
        if (diff && start < 0) start = x;
        if (!diff && start >= 0) {
          runs.push_back(TOXPixelRun{y, start, x - 1});
          start = -1;
        }
      }
    }
  }

 private:
  static constexpr size_t kSlotsPerBlock = 64;
  uint8_t* Original(int32_t s) {
    return blocks_[size_t(s) / kSlotsPerBlock].get() + (size_t(s) % kSlotsPerBlock) * size_t(2 * rowBytes_);
  }
  uint8_t* Changed(int32_t s) { return Original(s) + rowBytes_; }

  Base& base_;
  int64_t rowBytes_;
  std::vector<int32_t> slot_;  // per row: its copy, or -1
  std::vector<int32_t> rows_;  // per copy: its row
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

// Thrown through the pass to stop a search that is no longer wanted.
struct FindCancelled {};

template <class Base>
despeck_detail::DespeckStats FindOver(Base& base, TOXBitmap& bitmap, const DespeckJob& job, const ProgressFn& progress,
                                      std::vector<TOXPixelRun>& runs) {
  CopyOnWriteRows<Base> rows(base, bitmap.RowLen(), bitmap.Height());
  const DespeckStats stats = despeck_detail::RunDespeck(rows, bitmap.Width(), bitmap.Height(), job, progress);
  rows.CollectRuns(bitmap.Width(), runs);
  return stats;
}

// Read-only row access to a file-stored bitmap: a window of row copies
// that is never written to, so it never writes anything back.
class ReadOnlyFileRows {
 public:
  ReadOnlyFileRows(TOXBitmap& bitmap, int64_t maxRows) : window_(bitmap, bitmap.RowLen(), maxRows) {}
  const uint8_t* Read(int32_t y) { return window_.Read(y); }
  void Trim(int32_t keepFrom) { window_.Trim(keepFrom); }

 private:
  despeck_detail::ScanLineRowWindow<TOXBitmap> window_;
};

}  // namespace

bool DespeckFind(TOXBitmap& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t NoiseColor,
                 int32_t PixelsCount, bool CheckDiagonals, std::vector<TOXPixelRun>& Runs,
                 const std::atomic<bool>* Cancel, int64_t* RemovedGroups) {
  Runs.clear();
  if (RemovedGroups) *RemovedGroups = 0;
  if (PixelsCount == 0 || bitmap.PixelFormat() != ox1g) return true;
  const DespeckJob job{x1, y1, x2, y2, NoiseColor, PixelsCount, CheckDiagonals};
  ProgressFn progress;
  if (Cancel)
    progress = [Cancel](int) {
      if (Cancel->load(std::memory_order_relaxed)) throw FindCancelled{};
    };
  try {
    DespeckStats stats;
    if (bitmap.Location() == oxFile) {
      const int64_t rowBytes = bitmap.RowLen();
      const int64_t byBudget = std::max<int64_t>(2, kFileWindowBytes / std::max<int64_t>(rowBytes, 1));
      ReadOnlyFileRows base(bitmap, std::min<int64_t>(int64_t(PixelsCount) + 2, byBudget));
      stats = FindOver(base, bitmap, job, progress, Runs);
    } else {
      StableBitmapRows base(bitmap);
      stats = FindOver(base, bitmap, job, progress, Runs);
    }
    if (RemovedGroups) *RemovedGroups = stats.recolouredGroups;
    return true;
  } catch (const FindCancelled&) {
    Runs.clear();
    return false;
  }
}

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
