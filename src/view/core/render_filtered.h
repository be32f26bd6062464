// The filtered path of RenderToTOXBitmap: the clipped source rectangle is
// resampled to the clipped destination size into a temporary bitmap (with
// its alpha channel when blending needs it), which is then drawn 1:1.
#pragma once

#include "view/core/render_geometry.h"
#include "view/core/render_nearest.h"
#include "view/core/render_types.h"

namespace ox::render_detail {

void DrawFiltered(TOXBitmap& S, TOXBitmap& D, const TRenderGeometry& g, TResampleFilter filter,
                  const TNearestRequest& r);

}  // namespace ox::render_detail
