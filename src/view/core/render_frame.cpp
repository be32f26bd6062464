/*
 * Paints one view frame into a buffer bitmap. PaintToEx first rejects an empty image or an alpha
 * channel whose size differs from the image's. It draws the background unless the image will cover
 * the whole buffer, then hands the frame's rectangles, lookup tables and filter to
 * RenderToTOXBitmap and calls OnDrawLayer. The helpers treat a negative layer size as the image's
 * own size, decide whether the frame is at natural size and whether real alpha blending happens,
 * and turn the inclusive update rectangle into an exclusive clip. The background goes first to
 * OnDrawBackground and falls back to FillBackground.
 */
#include <algorithm>

#include "image/bitmap.h"
#include "view/core/render.h"

namespace ox {

namespace {

// These helpers dereference Image, so callers check it first, as NaturalSize and PaintToEx do.
int32_t LayerWidth(const TOXViewFrame& f) { return f.LayerWidth < 0 ? f.Image->Width() : f.LayerWidth; }
int32_t LayerHeight(const TOXViewFrame& f) { return f.LayerHeight < 0 ? f.Image->Height() : f.LayerHeight; }

bool NaturalSize(const TOXViewFrame& f) {
  return f.Image && LayerWidth(f) == f.Image->Width() && LayerHeight(f) == f.Image->Height();
}

// True only when blending with a real alpha channel happens: it must be enabled, present and not
// report Full.
bool DrawnWithAlpha(const TOXViewFrame& f) {
  if (!f.EnableAlphaChannel || !f.Image || !f.Image->HasAlphaChannel()) return false;
  const TOXBitmap* a = f.Image->AlphaChannelOpt();
  return a && !a->Full();
}

// The update rectangle (edges included) as a clip rectangle (edges
// excluded), inside the buffer.
TRect ClipOf(TOXBitmap& ABitmap, const TRect* UpdRect) {
  TRect c{0, 0, ABitmap.Width(), ABitmap.Height()};
  if (UpdRect) {
    c.Left = std::max(c.Left, UpdRect->Left);
    c.Top = std::max(c.Top, UpdRect->Top);
    // The +1 is done in 64 bits so that an update rectangle ending at the int32 maximum cannot
    // overflow. For example, an update right of 99 on a 200-wide buffer gives a clip right of 100.
    c.Right = int32_t(std::min<int64_t>(c.Right, int64_t(UpdRect->Right) + 1));
    c.Bottom = int32_t(std::min<int64_t>(c.Bottom, int64_t(UpdRect->Bottom) + 1));
  }
  return c;
}

void DrawBackground(TOXViewFrame& f, TOXBitmap& ABitmap, const TRect* UpdRect) {
  TOXRenderCanvas canvas{&ABitmap, ClipOf(ABitmap, UpdRect)};
  bool handled = false;
  // The callback gets the whole buffer as its rectangle, while the canvas carries the clip.
  // Setting handled skips the default fill.
  if (f.OnDrawBackground) f.OnDrawBackground(f.Sender, canvas, TRect{0, 0, ABitmap.Width(), ABitmap.Height()}, handled);
  if (!handled) FillBackground(ABitmap, &canvas.Clip, f.BackgroundStyle, f.Background, f.HatchBackColor);
}

}  // namespace

TResampleFilter FrameFilter(const TOXViewFrame& Frame) {
  // A delayed filter draws unfiltered (rfNone) for now.
  if (Frame.FilterDelayed) return rfNone;
  // An image at natural size and 100% zoom needs no resampling, whatever ZoomFilter says.
  if (NaturalSize(Frame) && Frame.ZoomX == 100.0 && Frame.ZoomY == 100.0) return rfNone;
  return Frame.ZoomFilter;
}

// The background is skipped only when the image is drawn without alpha, unrotated, at natural
// size, at the buffer origin and at least as large as the buffer.
bool ImageCoversBuffer(const TOXViewFrame& Frame, TOXBitmap& ABitmap) {
  if (!Frame.Image) return false;
  return Frame.LayerX == 0 && Frame.LayerY == 0 && !Frame.LayerRotated && Frame.OffsetX < 1 && Frame.OffsetY < 1 &&
         Frame.DestWidth >= ABitmap.Width() && Frame.DestHeight >= ABitmap.Height() && !DrawnWithAlpha(Frame) &&
         NaturalSize(Frame);
}

bool PaintToEx(TOXViewFrame& Frame, TOXBitmap& ABitmap, const TRect* UpdRect, bool drawBackground,
               bool drawGadgets) {
  (void)drawGadgets;  // no layer boxes, selections or grids to draw
  TOXBitmap* image = Frame.Image;
  // Returning false means nothing was painted, not even the background.
  if (!image || image->Width() <= 0 || image->Height() <= 0) return false;
  if (image->HasAlphaChannel()) {
    TOXBitmap* a = image->AlphaChannelOpt();
    if (!a || a->Width() != image->Width() || a->Height() != image->Height()) return false;
  }

  bool layerDrawn = false;
  // The layer is skipped only when both sides are below MinBitmapSize. For example, with
  // MinBitmapSize 4, a 2x10 layer is still drawn.
  const bool tooSmall = LayerWidth(Frame) < Frame.MinBitmapSize && LayerHeight(Frame) < Frame.MinBitmapSize;
  if (Frame.LayerVisible && !tooSmall) {
    if (drawBackground && !ImageCoversBuffer(Frame, ABitmap)) DrawBackground(Frame, ABitmap, UpdRect);
    TOXRenderTable ownX, ownY;
    // Tables the frame owns are passed with FreeTables false, so a mapping built into them is kept
    // for the next paint. Mappings built into ownX or ownY end with this call.
    TOXRenderTable& xl = Frame.XLUT ? *Frame.XLUT : ownX;
    TOXRenderTable& yl = Frame.YLUT ? *Frame.YLUT : ownY;
    RenderToTOXBitmap(*image, ABitmap, xl, yl, UpdRect, Frame.OffsetX, Frame.OffsetY, Frame.DestWidth,
                      Frame.DestHeight, Frame.SrcLeft, Frame.SrcTop, Frame.SrcWidth, Frame.SrcHeight,
                      Frame.EnableAlphaChannel, Frame.BackgroundStyle == oxbsSolid, 255, FrameFilter(Frame),
                      /*FreeTables=*/false, oxroNormal, 1.0);
    layerDrawn = true;
    if (Frame.OnDrawLayer) Frame.OnDrawLayer(Frame.Sender, ABitmap, 0);
  }
  // A hidden or too-small layer still gets its background when one is asked for.
  if (drawBackground && !layerDrawn) DrawBackground(Frame, ABitmap, UpdRect);
  return true;
}

}  // namespace ox
