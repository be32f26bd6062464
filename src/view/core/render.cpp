/*
 * Draws a source bitmap rectangle into an ox24RGB destination. It rejects unusable pixel formats
 * and, when source and destination are the same object, draws from a copy. It then clips both
 * rectangles with ClipRender and narrows the region to any lookup tables the caller passed in. A
 * nearest-pixel or a filtered path draws the result. Tables built by the renderer are dropped on
 * the early exits, and after filtering when FreeTables is set; the two wrappers supply fresh
 * tables, or wrap a 24-bit TOXDib first.
 */
#include "view/core/render.h"

#include "image/bitmap.h"
#include "image/dib.h"
#include "view/core/render_filtered.h"
#include "view/core/render_geometry.h"
#include "view/core/render_nearest.h"
#include "view/core/render_tables.h"

namespace ox {

using namespace render_detail;

void RenderToTOXBitmap(TOXBitmap& Source, TOXBitmap& ABitmap, TOXRenderTable& XLUT, TOXRenderTable& YLUT,
                       const TRect* UpdRect, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                       int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc, bool EnableAlpha,
                       bool SolidBackground, int32_t Transparency, TResampleFilter Filter, bool FreeTables,
                       TOXRenderOperation RenderOperation, double Opacity) {
  (void)RenderOperation;  // only the normal copy exists
  // Only tables the renderer built itself (IsBuilt) are cleared, and only with FreeTables, so a
  // caller-supplied table is never touched.
  auto dropBuiltTables = [&] {
    if (FreeTables) {
      if (XLUT.IsBuilt()) XLUT.Reset();
      if (YLUT.IsBuilt()) YLUT.Reset();
    }
  };
  if (ABitmap.PixelFormat() != ox24RGB || Source.PixelFormat() == oxnull ||
      Source.PixelFormat() >= kPixelFormatCount) {
    dropBuiltTables();
    return;
  }
  if (&Source == &ABitmap) {
    // Drawing a bitmap into itself would read rows already overwritten (and,
    // in file storage, rows whose mapping the writes replaced): draw from a
    // copy instead.
    TOXBitmap copy(Source);
    RenderToTOXBitmap(copy, ABitmap, XLUT, YLUT, UpdRect, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc,
                      EnableAlpha, SolidBackground, Transparency, Filter, FreeTables, RenderOperation, Opacity);
    return;
  }

  TRenderGeometry g = ClipRender(ABitmap.Width(), ABitmap.Height(), Source.Width(), Source.Height(), UpdRect,
                                 xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
  // Narrowing happens before the emptiness test, so a caller table that covers none of the clipped
  // columns also ends the call without drawing.
  if (!g.Empty() && IsCallerTable(XLUT)) RestrictToCallerTable(XLUT, xDst, g.xSrc + g.dxSrc, g.x0, g.x1);
  if (!g.Empty() && IsCallerTable(YLUT)) RestrictToCallerTable(YLUT, yDst, g.ySrc + g.dySrc, g.y0, g.y1);
  if (g.Empty()) {
    dropBuiltTables();
    return;
  }

  TNearestRequest r;
  // The request keeps the unclipped rectangles as passed; the clipped ones travel in g.
  r.x = TAxisRequest{xDst, dxDst, xSrc, dxSrc};
  r.y = TAxisRequest{yDst, dyDst, ySrc, dySrc};
  r.enableAlpha = EnableAlpha;
  r.solidBackground = SolidBackground;
  r.transparency = Transparency;
  r.opacity = Opacity;
  r.freeTables = FreeTables;

  // Equal clipped sizes mean a 1:1 copy, so the nearest path draws it even when a filter is set.
  const bool sameSize = g.dxSrc == g.dxDst && g.dySrc == g.dyDst;
  if (Filter == rfNone || sameSize) {
    DrawNearest(Source, ABitmap, g, XLUT, YLUT, r);
  } else {
    DrawFiltered(Source, ABitmap, g, Filter, r);
    // The filtered path draws through its own temporary tables, so any tables built earlier serve
    // no further purpose here; the nearest path receives FreeTables through r instead.
    dropBuiltTables();
  }
}

void RenderToTOXBitmapEx(TOXBitmap& Source, TOXBitmap& ABitmap, int32_t xDst, int32_t yDst, int32_t dxDst,
                         int32_t dyDst, int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc, bool EnableAlpha,
                         bool SolidBackground, int32_t Transparency, TResampleFilter Filter,
                         TOXRenderOperation RenderOperation, double Opacity) {
  // Both tables start with null Data, so the renderer builds them, and FreeTables true clears them
  // before they go out of scope.
  TOXRenderTable x, y;
  RenderToTOXBitmap(Source, ABitmap, x, y, nullptr, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, EnableAlpha,
                    SolidBackground, Transparency, Filter, true, RenderOperation, Opacity);
}

void RenderToTBitmap(TOXBitmap& Source, TOXDib& ABitmap, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                     int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc, bool EnableAlpha,
                     bool SolidBackground, int32_t Transparency, TResampleFilter Filter,
                     TOXRenderOperation RenderOperation, double Opacity) {
  // Any other bit depth or an empty DIB returns without drawing.
  if (ABitmap.BitCount() != 24 || ABitmap.IsEmpty()) return;
  TOXBitmap wrapper;
  wrapper.EncapsulateTBitmap(&ABitmap, false);
  RenderToTOXBitmapEx(Source, wrapper, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, EnableAlpha,
                      SolidBackground, Transparency, Filter, RenderOperation, Opacity);
}

}  // namespace ox
