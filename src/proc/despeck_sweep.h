// The despeck worker's engine: one pass down the rows of the band, labelling
// the runs of noise pixels of each row against those of the row above with
// a union-find over group records. A group whose last row has gone by is
// complete; if it is small enough and touches the work rectangle it is
// recoloured at once. Groups that may still turn out small keep a list of
// their runs, so recolouring is painting those runs; the lists come from a
// pool of bounded size, and a group that found the pool full is recoloured
// instead by a span fill from a pixel remembered for it.
//
// The result is the same as walking every group from every noise pixel of
// the rectangle (the straightforward way): exactly the noise groups of at most
// PixelsCount pixels that hold a pixel of the rectangle change colour, with
// their parts outside the rectangle. Removing a group never changes another
// one, so the order of removals does not matter.
//
// Cost: each row is read once as 64-bit words (words without noise pixels
// are skipped), each run is linked once, and each removed pixel is painted
// once. Working memory is proportional to the band width (run lists of two
// rows, group records recycled as groups complete, the run pool), plus the
// fill's span stack, which is bounded by the runs of the group it removes;
// there is no per-pixel table.
//
// Rows is the row access: Read(y) / Write(y) give row y (0 = top), valid until
// the next Trim(keepFrom), which says that rows above keepFrom are no longer
// needed by the pass (a file-backed source writes them back then).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "proc/despeck_bits.h"
#include "proc/despeck_plan.h"

namespace ox::despeck_detail {

struct DespeckStats {
  int64_t recolouredPixels = 0;
  int64_t recolouredGroups = 0;
};

template <class Rows>
class DespeckSweep {
 public:
  // runPoolLimit: how many runs the groups' run lists may hold in all;
  // negative for the default, a few per column of the band.
  DespeckSweep(Rows& rows, int32_t width, const DespeckPlan& plan, const DespeckJob& job, int64_t runPoolLimit = -1)
      : rows_(rows),
        plan_(plan),
        usedBytes_((int64_t(width) + 7) / 8),
        noiseWhite_(job.NoiseColor != 0),
        flip_(job.NoiseColor != 0 ? 0 : ~0ULL),
        reach_(job.CheckDiagonals ? 1 : 0),
        limit_(job.PixelsCount),
        cap_(uint32_t(job.PixelsCount) + 1u),
        poolLimit_(runPoolLimit >= 0 ? runPoolLimit
                                     : 1024 + 4 * (int64_t(plan.band.x1) - int64_t(plan.band.x0) + 1)) {}

  // Runs the pass, reporting progress as the rows of the rectangle go by.
  DespeckStats Run(const ProgressFn& progress) {
    const ProgressSchedule& schedule = plan_.progress;
    // Rows above the bitmap (a negative y1) have no pixels but are reported.
    schedule.ReportRows(schedule.FirstRow(), -1, progress);
    if (limit_ <= 0 || plan_.rect.Empty()) {
      schedule.ReportRows(0, schedule.LastRow(), progress);
      return stats_;
    }
    // Record 0 stands for every group known to be too big: joining it is
    // cheap and it never completes.
    groups_.assign(1, Group{kBig, cap_, -1, 0, 0, kNone, kNone, false, false});
    prev_.assign(1, kEndOfRow);
    for (int32_t y = plan_.band.y0; y <= plan_.band.y1; ++y) {
      ScanRow(y);
      CompleteGroups(y);
      cur_.push_back(kEndOfRow);
      prev_.swap(cur_);
      // A group completing at a later row r has its pixels in the limit_
      // rows above r; its fill also looks one row above them.
      rows_.Trim(int32_t(std::max<int64_t>(int64_t(y) - limit_, INT32_MIN)));
      if (y >= plan_.rect.y0 && y <= plan_.rect.y1) schedule.ReportRows(y, y, progress);
    }
    for (int32_t g : alive_) Complete(g);
    alive_.clear();
    prev_.clear();
    return stats_;
  }

 private:
  struct RunRec {
    int32_t s, e;   // inclusive columns
    int32_t group;  // group record (a root after CompleteGroups)
  };
  // Closes every row's run list, so that the searches need no bounds test.
  static constexpr RunRec kEndOfRow{INT32_MAX - 1, INT32_MAX - 1, 0};
  static constexpr int32_t kBig = 0;
  static constexpr int32_t kNone = -1;
  struct Group {
    int32_t parent;
    uint32_t size;   // saturates at cap_
    int32_t stamp;   // last row in which the group had a run
    int32_t seedX, seedY;
    int32_t head, tail;  // its runs in the pool, while listed
    bool listed;         // the list holds every run of the group
    bool touchesRect;
  };
  struct PooledRun {
    int32_t y, s, e;
    int32_t next;
  };
  struct Span {
    int32_t y, a, b;
    int8_t from;  // +1: came from the row below, -1: from the row above, 0: the seed
  };

  uint32_t AddSize(uint64_t a, uint64_t b) const { return uint32_t(std::min<uint64_t>(a + b, cap_)); }

  int32_t Find(int32_t g) {
    while (groups_[g].parent != g) {
      groups_[g].parent = groups_[groups_[g].parent].parent;
      g = groups_[g].parent;
    }
    return g;
  }

  // Joins two roots; returns the surviving root.
  int32_t Join(int32_t a, int32_t b) {
    if (a == b) return a;
    if (b == kBig || (a != kBig && groups_[a].size < groups_[b].size)) std::swap(a, b);
    Group& into = groups_[a];
    Group& from = groups_[b];
    from.parent = a;
    into.size = AddSize(into.size, from.size);
    into.touchesRect = into.touchesRect || from.touchesRect;
    if (a != kBig && into.listed && from.listed) {
      if (from.head != kNone) {
        if (into.head == kNone) {
          into.head = from.head;
        } else {
          pool_[size_t(into.tail)].next = from.head;
        }
        into.tail = from.tail;
      }
      from.head = from.tail = kNone;
    } else {
      Unlist(into);
      Unlist(from);
    }
    return a;
  }

  // Gives the group's runs back to the pool; the group is no longer listed.
  void Unlist(Group& group) {
    if (group.head != kNone) {
      pool_[size_t(group.tail)].next = poolFree_;
      poolFree_ = group.head;
    }
    group.head = group.tail = kNone;
    group.listed = false;
  }

  // Adds a run to the group's list; a full pool unlists the group.
  void List(Group& group, int32_t y, int32_t s, int32_t e) {
    int32_t node;
    if (poolFree_ != kNone) {
      node = poolFree_;
      poolFree_ = pool_[size_t(node)].next;
    } else if (int64_t(pool_.size()) < poolLimit_) {
      node = int32_t(pool_.size());
      pool_.emplace_back();
    } else {
      Unlist(group);
      return;
    }
    pool_[size_t(node)] = PooledRun{y, s, e, kNone};
    if (group.head == kNone) {
      group.head = node;
    } else {
      pool_[size_t(group.tail)].next = node;
    }
    group.tail = node;
  }

  int32_t NewGroup(int32_t y, int32_t x) {
    int32_t g;
    if (!free_.empty()) {
      g = free_.back();
      free_.pop_back();
    } else {
      g = int32_t(groups_.size());
      groups_.emplace_back();
    }
    groups_[g] = Group{g, 0, -1, x, y, kNone, kNone, true, false};
    alive_.push_back(g);
    return g;
  }

  void ScanRow(int32_t y) {
    cur_.clear();
    nextPrev_ = 0;
    rowInRect_ = y >= plan_.rect.y0 && y <= plan_.rect.y1;
    const NoiseRow row(rows_.Read(y), usedBytes_, flip_);
    const int64_t bx0 = plan_.band.x0, bx1 = plan_.band.x1;
    int64_t openS = -1, openE = -1;
    for (int64_t k = bx0 >> 6; k <= (bx1 >> 6); ++k) {
      uint64_t w = row.Word(k) & SpanMask(k, bx0, bx1);
      const int64_t base = k * 64;
      while (w != 0) {
        const int lz = std::countl_zero(w);
        const uint64_t gaps = ~w & (~0ULL >> lz);
        const int ez = gaps != 0 ? std::countl_zero(gaps) : 64;
        w = ez == 64 ? 0 : (w & (~0ULL >> ez));
        const int64_t s = base + lz, e = base + ez - 1;
        if (openS >= 0 && openE + 1 == s) {
          openE = e;  // the run goes on from the previous word
        } else {
          if (openS >= 0) AddRun(y, int32_t(openS), int32_t(openE));
          openS = s;
          openE = e;
        }
      }
    }
    if (openS >= 0) AddRun(y, int32_t(openS), int32_t(openE));
  }

  [[gnu::always_inline]] void AddRun(int32_t y, int32_t s, int32_t e) {
    // Runs of the row above that touch [s, e] (diagonally too when asked).
    const RunRec* above = prev_.data() + nextPrev_;
    while (above->e + reach_ < s) ++above;
    nextPrev_ = size_t(above - prev_.data());
    int32_t g = -1;
    for (; above->s <= e + reach_; ++above) {
      const int32_t r = Find(above->group);
      g = g < 0 ? r : Join(g, r);
    }
    if (g < 0) g = NewGroup(y, s);
    if (g != kBig) {
      Group& group = groups_[g];
      group.size = AddSize(group.size, uint64_t(e - s + 1));
      if (rowInRect_ && s <= plan_.rect.x1 && e >= plan_.rect.x0) group.touchesRect = true;
      if (group.size == cap_) {
        g = Join(kBig, g);
      } else if (group.listed) {
        List(group, y, s, e);
      }
    }
    cur_.push_back(RunRec{s, e, g});
  }

  // Groups that had a run above row y but none in row y are complete.
  void CompleteGroups(int32_t y) {
    for (RunRec& run : cur_) {
      run.group = Find(run.group);
      groups_[run.group].stamp = y;
    }
    stillAlive_.clear();
    for (int32_t g : alive_) {
      if (groups_[g].parent != g) {
        free_.push_back(g);  // merged away; no run refers to it any more
      } else if (groups_[g].stamp == y) {
        stillAlive_.push_back(g);
      } else {
        Complete(g);
        free_.push_back(g);
      }
    }
    alive_.swap(stillAlive_);
  }

  void Complete(int32_t g) {
    Group& group = groups_[g];
    if (group.touchesRect && int64_t(group.size) <= int64_t(limit_)) {
      if (group.listed) {
        for (int32_t node = group.head; node != kNone; node = pool_[size_t(node)].next) {
          const PooledRun& run = pool_[size_t(node)];
          PaintSpan(rows_.Write(run.y), run.s, run.e, !noiseWhite_);
          stats_.recolouredPixels += run.e - run.s + 1;
        }
      } else {
        Recolour(group.seedX, group.seedY);
      }
      ++stats_.recolouredGroups;
    }
    Unlist(group);
  }

  // Paints the group holding (x, y) with the other colour, span by span. The
  // group is complete and isolated, so the fill finds exactly its pixels.
  // A span remembers the row it came from: that row is already clean over
  // the span's columns, so only the parts of a run's reach beyond them need
  // looking at there again.
  void Recolour(int32_t x, int32_t y) {
    const int32_t bx0 = plan_.band.x0, bx1 = plan_.band.x1;
    fill_.clear();
    fill_.push_back(Span{y, x, x, 0});
    while (!fill_.empty()) {
      const Span span = fill_.back();
      fill_.pop_back();
      uint8_t* bits = rows_.Write(span.y);
      const NoiseRow row(bits, usedBytes_, flip_);
      int64_t next = span.a;
      while (next <= span.b) {
        const int64_t p = row.FindNoise(next, span.b);
        if (p < 0) break;
        // Only a run met at the left end of the span can reach further left.
        const int64_t s = p == span.a ? row.RunStart(p, bx0) : p;
        const int64_t e = row.RunEnd(p, bx1);
        PaintSpan(bits, s, e, !noiseWhite_);
        stats_.recolouredPixels += e - s + 1;
        const int32_t a = int32_t(std::max<int64_t>(s - reach_, bx0));
        const int32_t b = int32_t(std::min<int64_t>(e + reach_, bx1));
        if (span.from == 0) {
          Push(span.y - 1, a, b, +1);
          Push(span.y + 1, a, b, -1);
        } else {
          const int32_t back = span.y + span.from;  // the row the span came from
          Push(span.y - span.from, a, b, span.from);
          if (a < span.a) Push(back, a, span.a - 1, -span.from);
          if (b > span.b) Push(back, span.b + 1, b, -span.from);
        }
        next = e + 2;
      }
    }
  }

  void Push(int32_t y, int32_t a, int32_t b, int8_t from) {
    if (y >= plan_.band.y0 && y <= plan_.band.y1) fill_.push_back(Span{y, a, b, from});
  }

  Rows& rows_;
  const DespeckPlan& plan_;
  const int64_t usedBytes_;
  const bool noiseWhite_;
  const uint64_t flip_;
  const int32_t reach_;  // 1: diagonal neighbours connect
  const int32_t limit_;
  const uint32_t cap_;
  const int64_t poolLimit_;

  std::vector<RunRec> prev_, cur_;
  size_t nextPrev_ = 0;
  bool rowInRect_ = false;
  std::vector<Group> groups_;
  std::vector<int32_t> free_, alive_, stillAlive_;
  std::vector<Span> fill_;
  std::vector<PooledRun> pool_;
  int32_t poolFree_ = kNone;
  DespeckStats stats_;
};

// Runs the despeck over any row access (see DespeckSweep).
template <class Rows>
DespeckStats RunDespeck(Rows& rows, int32_t width, int32_t height, const DespeckJob& job,
                        const ProgressFn& progress, int64_t runPoolLimit = -1) {
  const DespeckPlan plan = MakeDespeckPlan(width, height, job);
  DespeckSweep<Rows> sweep(rows, width, plan, job, runPoolLimit);
  return sweep.Run(progress);
}

}  // namespace ox::despeck_detail
