// Drawing an image into the view's back buffer: RenderToTOXBitmap copies a
// source rectangle of a TOXBitmap into a destination rectangle of an ox24RGB
// TOXBitmap, by nearest-pixel lookup or through a resampling filter, with
// optional alpha blending; PaintToEx composes one frame of the view
// (background, then the image layer) from what the viewport computed.
//
// Everything here is plain C++ and runs on the caller's thread (only the
// kernel resampler splits its horizontal pass over worker threads and joins
// them before returning). Nothing is ever read or written outside the two
// bitmaps or outside a lookup table's Length, whatever the rectangles, the
// tables or the zoom: out-of-range values are clipped and clamped.
//
// Rectangle conventions:
//   - UpdRect (the area to update) has its Right and Bottom edges INCLUDED,
//     like the view's paint rectangle: {0, 0, 9, 9} is a 10 x 10 area.
//   - The buffer rectangle handed to OnDrawBackground is {0, 0, width,
//     height}: Right and Bottom EXCLUDED.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image/events.h"
#include "image/types.h"
#include "view/core/render_types.h"

namespace ox {

class TOXBitmap;
class TOXDib;

// One axis' lookup table: destination column (or row) -> source column (or
// row), in absolute source coordinates.
//
// Data[k] is the source index for destination column xDst + Start + k (xDst
// as passed to RenderToTOXBitmap, before any clipping), for k in
// [0, Length). The view passes its screen-to-image window with Start 0
// (window[0] is the column at OffsetX). Destination columns that the table
// does not cover, or whose entry lies at or beyond the end of the source
// rectangle, are not drawn; entries are clamped into the source image.
//
// When Data is null the renderer builds a table itself into Built (Data then
// points into Built). With FreeTables false it leaves it there for the next
// call, which reuses it as long as it was built for the same rectangles and
// source size (it is rebuilt otherwise); with FreeTables true it clears it
// again. A table the caller passed in is never modified.
struct TOXRenderTable {
  const int32_t* Data = nullptr;
  int32_t Length = 0;
  int32_t Start = 0;

  // Storage and key of a table built by the renderer.
  std::vector<int32_t> Built;
  struct Key {
    int32_t dst = 0, ddst = 0, src = 0, dsrc = 0, srcSize = 0, first = 0, last = -1;
    bool operator==(const Key&) const = default;
  } BuiltFor;

  bool IsBuilt() const { return Data != nullptr && !Built.empty() && Data == Built.data(); }
  void Reset() {
    Data = nullptr;
    Length = 0;
    Start = 0;
    Built.clear();
    Built.shrink_to_fit();
    BuiltFor = Key{};
  }
};

// Copies the source rectangle (xSrc, ySrc, dxSrc, dySrc) of Source into the
// destination rectangle (xDst, yDst, dxDst, dyDst) of ABitmap, which must be
// ox24RGB (nothing is drawn otherwise).
//   XLUT, YLUT     lookup tables (see TOXRenderTable); used by the
//                  nearest-pixel path and to bound the drawn region.
//   UpdRect        the part of ABitmap to update (edges included), or null.
//   EnableAlpha    blend with Source's alpha channel when it has one that
//                  is not fully opaque.
//   SolidBackground  allows the copy of the previous destination row when
//                  the source row repeats (nearest path, without blending).
//   Transparency   0 .. 255 (255 = opaque); Opacity 0 .. 1. Both scale the
//                  blend weight; values outside are clamped.
//   Filter         rfNone = nearest pixel; any other filter resamples when
//                  the source and destination sizes differ.
// ABitmap is marked changed when something was drawn.
void RenderToTOXBitmap(TOXBitmap& Source, TOXBitmap& ABitmap, TOXRenderTable& XLUT, TOXRenderTable& YLUT,
                       const TRect* UpdRect, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                       int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc, bool EnableAlpha,
                       bool SolidBackground, int32_t Transparency, TResampleFilter Filter, bool FreeTables,
                       TOXRenderOperation RenderOperation, double Opacity);

// The same without tables and update rectangle (the renderer builds and
// frees its own tables).
void RenderToTOXBitmapEx(TOXBitmap& Source, TOXBitmap& ABitmap, int32_t xDst, int32_t yDst, int32_t dxDst,
                         int32_t dyDst, int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc,
                         bool EnableAlpha = true, bool SolidBackground = false, int32_t Transparency = 255,
                         TResampleFilter Filter = rfNone, TOXRenderOperation RenderOperation = oxroNormal,
                         double Opacity = 1.0);

// The same with a platform bitmap as destination: it is wrapped in a
// TOXBitmap first. Only a 24-bit TOXDib can receive the drawing.
void RenderToTBitmap(TOXBitmap& Source, TOXDib& ABitmap, int32_t xDst, int32_t yDst, int32_t dxDst,
                     int32_t dyDst, int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc,
                     bool EnableAlpha = true, bool SolidBackground = false, int32_t Transparency = 255,
                     TResampleFilter Filter = rfNone, TOXRenderOperation RenderOperation = oxroNormal,
                     double Opacity = 1.0);

// ---------------------------------------------------------------- Frames

// What a background handler draws on: the back buffer and the clip
// rectangle in force (Right and Bottom excluded), which it should respect.
struct TOXRenderCanvas {
  TOXBitmap* Bitmap = nullptr;
  TRect Clip;
};

// OnDrawBackground (Sender, canvas, buffer rectangle, var Handled): setting
// Handled skips the view's own fill.
using TOXDrawBackgroundEvent =
    std::function<void(TOXObject* Sender, TOXRenderCanvas& Canvas, const TRect& ARect, bool& Handled)>;
// OnDrawLayer (Sender, back buffer, layer index): after a layer was drawn.
using TOXDrawLayerEvent = std::function<void(TOXObject* Sender, TOXBitmap& ABitmap, int32_t LayerIndex)>;

// Everything PaintToEx needs from the view for one frame. The view fills it
// after recomputing its image rectangle, render rectangle and lookup tables
// (GetRenderRectangles), then calls PaintToEx.
struct TOXViewFrame {
  TOXObject* Sender = nullptr;  // the view, handed to the events

  // Layer 0: the image (OXBitmap). Null or empty: nothing but background.
  TOXBitmap* Image = nullptr;
  bool LayerVisible = true;
  int32_t LayerX = 0;  // layer position in image pixels (always 0 here)
  int32_t LayerY = 0;
  bool LayerRotated = false;
  // Layer size; -1 means the image's own size (the natural size).
  int32_t LayerWidth = -1;
  int32_t LayerHeight = -1;
  int32_t MinBitmapSize = 2;

  // The render rectangle of the viewport: destination at (OffsetX, OffsetY)
  // of DestWidth x DestHeight screen pixels, source rectangle in image
  // pixels.
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t DestWidth = 0;
  int32_t DestHeight = 0;
  int32_t SrcLeft = 0;
  int32_t SrcTop = 0;
  int32_t SrcWidth = 0;
  int32_t SrcHeight = 0;

  // The screen-to-image lookup windows (Start 0 = column OffsetX / row
  // OffsetY). Null: the renderer builds its own for this frame.
  TOXRenderTable* XLUT = nullptr;
  TOXRenderTable* YLUT = nullptr;

  double ZoomX = 100;  // percent
  double ZoomY = 100;
  TResampleFilter ZoomFilter = rfNone;
  // True while the delayed-filter countdown runs or a mouse button is held
  // with DelayZoomFilter on: the frame is drawn with rfNone.
  bool FilterDelayed = false;
  bool EnableAlphaChannel = true;

  TOXBackgroundStyle BackgroundStyle = oxbsSolid;
  TColor Background = 0xF0F0F0;  // the button-face colour by default
  // Colour between the hatch lines of the hatch styles (the lines are drawn
  // in Background), like a hatch brush on a canvas whose background colour
  // is white.
  TColor HatchBackColor = 0xFFFFFF;

  TOXDrawBackgroundEvent OnDrawBackground;
  TOXDrawLayerEvent OnDrawLayer;
};

// Composes one frame into ABitmap (the ox24RGB back buffer): the background
// where the image does not cover the buffer opaquely (when drawBackground),
// then the image layer. drawGadgets has nothing to draw here (no layer
// boxes, selections or grids). Returns false when the frame was not drawn:
// an image of zero width or height, or an alpha channel whose size differs
// from the image's (ABitmap is then left as it was).
bool PaintToEx(TOXViewFrame& Frame, TOXBitmap& ABitmap, const TRect* UpdRect, bool drawBackground,
               bool drawGadgets);

// The filter a frame draws layer 0 with: rfNone while the filter is delayed
// or when the layer has its natural size and both zooms are exactly 100,
// otherwise ZoomFilter.
TResampleFilter FrameFilter(const TOXViewFrame& Frame);

// True when the image alone covers the whole of ABitmap opaquely, so that
// no background is needed.
bool ImageCoversBuffer(const TOXViewFrame& Frame, TOXBitmap& ABitmap);

// Fills all of ABitmap (ox24RGB) inside Clip (Right and Bottom excluded;
// null = everything) according to Style: solid Background, or for the hatch
// styles HatchBackColor with hatch lines of Background on an 8-pixel grid
// anchored at the buffer's top-left corner. Styles past the hatches fill
// solid.
void FillBackground(TOXBitmap& ABitmap, const TRect* Clip, TOXBackgroundStyle Style, TColor Background,
                    TColor HatchBackColor = 0xFFFFFF);

}  // namespace ox
