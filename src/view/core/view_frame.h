// Turning the viewport's state into the geometry of one render frame: the
// lookup-table windows and the source/destination rectangles. The view's
// paint and the rendering benchmark compose frames the same way through it.
#pragma once

#include "view/core/render.h"
#include "view/core/viewport.h"

namespace ox {

// Fills Frame's geometry (offsets, destination size, source rectangle, zoom
// and the lookup tables, which point into the viewport's tables through
// XLUT/YLUT) from Viewport, whose render rectangle must be up to date.
void SetFrameGeometry(const TOXViewport& Viewport, TOXRenderTable& XLUT, TOXRenderTable& YLUT, TOXViewFrame& Frame);

}  // namespace ox
