// The canvas an animation is composed on: colours and coverage (alpha) of
// the logical screen, with the disposal operations frames ask for.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap.h"
#include "image/types.h"

namespace ox {

struct TGIFFrameIndices;

class TGIFCanvas {
 public:
  // Allocates the canvas filled with Background, fully transparent.
  bool Allocate(int32_t Width, int32_t Height, TRGB Background);
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }

  // Draws a frame's indices at (Left, Top): opaque pixels replace the
  // canvas's and become opaque; TransparentIndex (-1: none) leaves it.
  void Draw(const TGIFFrameIndices& Frame, int32_t Left, int32_t Top, int32_t TransparentIndex);
  // "Restore to background": the rectangle gets Background, transparent.
  void Clear(const TRect& Area, TRGB Background);
  // "Restore previous": keeps the rectangle's content, and puts it back.
  void Save(const TRect& Area);
  void Restore();

  // The canvas's top left Width x Height pixels (at most the whole of it)
  // as a bitmap of Format (ox1g by a grey threshold, ox8p exactly when at
  // most 256 colours are used), with an alpha channel unless every pixel
  // is opaque.
  bool ToBitmap(TOXBitmap& Bitmap, TOXPixelFormat Format, int32_t Width, int32_t Height) const;

 private:
  // Area clipped to the canvas; false when nothing is left.
  bool Clip(TRect& Area) const;

  int32_t fWidth = 0, fHeight = 0;
  std::vector<TRGB> fPixels;
  std::vector<uint8_t> fAlpha;
  TRect fSavedArea;  // right and bottom exclusive
  bool fHasSaved = false;
  std::vector<TRGB> fSavedPixels;
  std::vector<uint8_t> fSavedAlpha;
};

}  // namespace ox
