// Row access for the despeck pass (see DespeckSweep): plain row pointers for
// images whose rows stay put in memory, and a window of row copies for
// images whose rows only exist one at a time (file storage, where a ScanLine
// pointer dies at the next ScanLine call).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace ox::despeck_detail {

// Rows given as a table of pointers (row 0 at the top).
class PointerRows {
 public:
  explicit PointerRows(uint8_t* const* rows) : rows_(rows) {}
  const uint8_t* Read(int32_t y) { return rows_[y]; }
  uint8_t* Write(int32_t y) { return rows_[y]; }
  void Trim(int32_t) {}

 private:
  uint8_t* const* rows_;
};

// Rows fetched from a source through ScanLine(y), whose pointer is valid only
// until the next ScanLine call. The window copies the rows the pass needs and
// writes changed rows back through ScanLine when they leave the window. Only
// ScanLine is used: it first writes back whatever row the source had open
// (possibly with the caller's own unsaved changes), so the copies start from
// the current pixels, and the copies written back are the last word.
//
// At most maxRows rows are kept between Trim calls; rows needed again after
// being dropped are simply fetched again.
template <class Source>
class ScanLineRowWindow {
 public:
  ScanLineRowWindow(Source& source, int64_t rowBytes, int64_t maxRows)
      : source_(source), rowBytes_(rowBytes), maxRows_(std::max<int64_t>(maxRows, 2)) {}
  ~ScanLineRowWindow() {
    try {
      Flush();
    } catch (...) {
      // Unwinding already; the rows not written back are lost with the error.
    }
  }
  ScanLineRowWindow(const ScanLineRowWindow&) = delete;
  ScanLineRowWindow& operator=(const ScanLineRowWindow&) = delete;

  const uint8_t* Read(int32_t y) { return Fetch(y).data; }
  uint8_t* Write(int32_t y) {
    Entry& entry = Fetch(y);
    entry.dirty = true;
    return entry.data;
  }

  // Drops the rows above keepFrom, and the oldest rows beyond maxRows.
  void Trim(int32_t keepFrom) {
    while (!rows_.empty() &&
           (rows_.begin()->first < keepFrom || int64_t(rows_.size()) > maxRows_)) {
      Drop(rows_.begin());
    }
  }

  // Writes every changed row back and drops all copies.
  void Flush() {
    while (!rows_.empty()) Drop(rows_.begin());
    if (lastWritten_ >= 0) {
      // The last row written back is still the source's open row, unsaved;
      // opening it again saves it and leaves a clean copy open.
      const int32_t y = lastWritten_;
      lastWritten_ = -1;
      source_.ScanLine(y);
    }
  }

  int64_t KeptRows() const { return int64_t(rows_.size()); }
  int64_t PeakRows() const { return peakRows_; }

 private:
  struct Entry {
    uint8_t* data;
    bool dirty;
  };
  using Map = std::map<int32_t, Entry>;

  Entry& Fetch(int32_t y) {
    auto it = rows_.find(y);
    if (it != rows_.end()) return it->second;
    std::unique_ptr<uint8_t[]> buffer;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    } else {
      buffer = std::make_unique<uint8_t[]>(size_t(rowBytes_));
    }
    std::memcpy(buffer.get(), OpenRow(y), size_t(rowBytes_));
    Entry& entry = rows_.emplace(y, Entry{buffer.get(), false}).first->second;
    buffer.release();  // owned by the entry now
    peakRows_ = std::max<int64_t>(peakRows_, int64_t(rows_.size()));
    return entry;
  }

  void Drop(typename Map::iterator it) {
    std::unique_ptr<uint8_t[]> buffer(it->second.data);
    if (it->second.dirty) {
      std::memcpy(OpenRow(it->first), buffer.get(), size_t(rowBytes_));
      lastWritten_ = it->first;
    }
    rows_.erase(it);
    spare_.push_back(std::move(buffer));
  }

  // A row the source cannot map (no memory for the copy) ends the work as
  // out of memory would.
  uint8_t* OpenRow(int32_t y) {
    uint8_t* row = source_.ScanLine(y);
    if (row == nullptr) throw std::bad_alloc();
    return row;
  }

  Source& source_;
  int64_t rowBytes_;
  int64_t maxRows_;
  Map rows_;
  std::vector<std::unique_ptr<uint8_t[]>> spare_;
  int32_t lastWritten_ = -1;
  int64_t peakRows_ = 0;
};

}  // namespace ox::despeck_detail
