/*
 * Maps destination positions to source indexes along one axis. A caller table is read directly,
 * after RestrictToCallerTable has narrowed the drawn range to the positions it covers and trimmed
 * trailing entries at or past srcEnd. Otherwise ResolveAxis computes the mapping, reusing the copy
 * kept in the table when its key matches. Unless told to free tables, it stores a new mapping back
 * into the table. Table positions are relative to the requested destination origin plus the
 * table's Start.
 */
#include "view/core/render_tables.h"

#include <algorithm>
#include <limits>

#include "view/core/render_math.h"

namespace ox::render_detail {

namespace {

// Index into the table of destination position x (may lie outside it).
int64_t TableIndex(const TOXRenderTable& t, int32_t requestDst, int32_t x) {
  // For example, requestDst 100, Start 5 and x 107 give index 2.
  return int64_t(x) - requestDst - t.Start;
}

}  // namespace

void RestrictToCallerTable(const TOXRenderTable& t, int32_t requestDst, int32_t srcEnd, int32_t& first,
                           int32_t& last) {
  // A table without data or length empties the range.
  if (!t.Data || t.Length <= 0) {
    last = first - 1;
    return;
  }
  const int64_t covFirst = int64_t(requestDst) + t.Start;
  // Coverage in destination coordinates. For example, requestDst 100, Start 5 and Length 10 cover
  // 105 to 114.
  const int64_t covLast = covFirst + t.Length - 1;
  int64_t f = std::max<int64_t>(first, covFirst);
  int64_t l = std::min<int64_t>(last, covLast);
  while (l >= f && t.Data[TableIndex(t, requestDst, int32_t(l))] >= srcEnd) --l;
  // Nothing left after trimming means nothing to draw, so the range is emptied.
  if (l < f) {
    last = first - 1;
    return;
  }
  first = int32_t(f);
  last = int32_t(l);
}

std::vector<int32_t> ResolveAxis(TOXRenderTable& t, const TAxisRequest& request, int32_t dst, int32_t ddst,
                                 int32_t src, int32_t dsrc, int32_t srcSize, int32_t first, int32_t last,
                                 bool freeTables) {
  std::vector<int32_t> map;
  if (last < first || srcSize <= 0) return map;
  map.resize(size_t(int64_t(last) - first + 1));
  const int32_t hi = srcSize - 1;

  if (IsCallerTable(t)) {
    for (int32_t x = first; x <= last; ++x) {
      const int64_t k = TableIndex(t, request.dst, x);
      // The drawn range was narrowed to the table beforehand; a position it
      // does not cover still reads nothing outside it.
      const int32_t v = (k >= 0 && k < t.Length) ? t.Data[k] : 0;
      // Entries are still clamped, so a negative or oversized entry reads an edge pixel.
      map[size_t(x - first)] = std::clamp(v, 0, hi);
    }
    return map;
  }

  const TOXRenderTable::Key key{request.dst, request.ddst, request.src, request.dsrc, srcSize, first, last};
  // The kept mapping is reused only for the same request, source size and drawn range; the size
  // check also bounds the copy.
  if (t.IsBuilt() && t.BuiltFor == key && int64_t(t.Built.size()) == int64_t(map.size())) {
    std::copy(t.Built.begin(), t.Built.end(), map.begin());
  } else {
    const double ratio = double(dsrc) / double(ddst);
    // For example, dst 0, ddst 200, src 10 and dsrc 100 give ratio 0.5, so x 7 maps to trunc(3.5 +
    // 10) = 13.
    for (int32_t x = first; x <= last; ++x)
      map[size_t(x - first)] = ClampI32(Trunc(double(int64_t(x) - dst) * ratio + src), 0, hi);
  }

  // Start is stored as int32. A start outside that range cannot be recorded, so the table is reset
  // instead of kept.
  const int64_t start = int64_t(first) - request.dst;
  const bool fits = start >= std::numeric_limits<int32_t>::min() && start <= std::numeric_limits<int32_t>::max();
  if (freeTables || !fits) {
    if (t.IsBuilt()) t.Reset();
  } else if (!(t.IsBuilt() && t.BuiltFor == key)) {
    // Data and Length point into the kept vector. Start records where the mapping begins relative
    // to the request's dst.
    t.Built = map;
    t.Data = t.Built.data();
    t.Length = int32_t(t.Built.size());
    t.Start = int32_t(start);
    t.BuiltFor = key;
  }
  return map;
}

}  // namespace ox::render_detail
