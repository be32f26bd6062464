// The lookup tables of the nearest-pixel path: a table passed in by the
// caller bounds the drawn region and maps destination to source; when none
// is passed the renderer builds one (and keeps it for reuse when asked).
#pragma once

#include <cstdint>
#include <vector>

#include "view/core/render.h"
#include "view/core/render_geometry.h"

namespace ox::render_detail {

// The part of an axis given to the table, as the caller passed it (before
// clipping): the key under which a built table may be reused.
struct TAxisRequest {
  int32_t dst = 0, ddst = 0, src = 0, dsrc = 0;
};

// True when the caller passed a table of its own (not one the renderer
// built earlier).
inline bool IsCallerTable(const TOXRenderTable& t) { return t.Data != nullptr && !t.IsBuilt(); }

// Narrows the drawn range [first, last] (destination coordinates) to the
// columns a caller table covers, and drops trailing columns whose entry lies
// at or beyond srcEnd. last < first afterwards means nothing to draw.
void RestrictToCallerTable(const TOXRenderTable& t, int32_t requestDst, int32_t srcEnd, int32_t& first,
                           int32_t& last);

// Source index (clamped into [0, srcSize - 1]) for each destination
// position first .. last, from the caller's table or from a table the
// renderer builds with the clipped rectangle (dst, ddst, src, dsrc):
// trunc((x - dst) * dsrc / ddst + src). A built table is left in t unless
// freeTables.
std::vector<int32_t> ResolveAxis(TOXRenderTable& t, const TAxisRequest& request, int32_t dst, int32_t ddst,
                                 int32_t src, int32_t dsrc, int32_t srcSize, int32_t first, int32_t last,
                                 bool freeTables);

}  // namespace ox::render_detail
