// An animation composed frame after frame on one canvas. Each frame is
// decoded once, and after any frame the canvas is what the animation shows
// there, so one pass gives every frame of a file as well as the last.
#pragma once

#include <cstdint>

#include "formats/gif/gif_canvas.h"
#include "formats/gif/gif_file_index.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

class TGIFComposer {
 public:
  // Index: a walk that kept frames 0 .. LastFrame (it must outlive the
  // composer). The canvas covers the logical screen and every one of those
  // frames; false, with the reason in Progress, when the limits refuse it
  // or there is no memory for it.
  bool Start(const TGIFFileIndex& Index, int32_t LastFrame, const TIOParams& Params, TProgressRec& Progress);

  // Frames drawn (or found empty) so far; the next frame to draw.
  int32_t Drawn() const { return fDrawn; }

  // Draws the next frame: the previous frame's disposal first, then the
  // frame, with what it covers kept if it asks to be undone. Params take
  // the frame's parameters. False when the frame cannot be decoded (the
  // reason in FrameProgress): then nothing of it is drawn.
  bool DrawNext(TOXStream& Stream, TIOParams& Params, TProgressRec& FrameProgress);

  // The image the animation shows after the last frame drawn, in that
  // frame's pixel format (transparent where nothing was drawn), as large
  // as the logical screen and frames 0 .. SizeFrame. Params describe it as
  // one image of frame ImageIndex.
  bool Result(TOXBitmap& Bitmap, TIOParams& Params, int32_t SizeFrame, int32_t ImageIndex) const;

 private:
  // The logical screen and frames 0 .. Frame, which all start inside the
  // positive quarter: the size of the image up to that frame.
  void SizeThrough(int32_t Frame, int32_t& Width, int32_t& Height) const;

  const TGIFFileIndex* fIndex = nullptr;
  int32_t fLastFrame = -1;
  int64_t fCanvasBytes = 0;
  TGIFCanvas fCanvas;
  int32_t fDrawn = 0;
  TRect fPreviousRect;
  int32_t fPreviousDisposal = 0;
  TOXPixelFormat fFormat = ox24RGB;
};

}  // namespace ox
