#include "formats/gif/gif_composer.h"

#include <algorithm>
#include <string>

#include "formats/common/limits.h"
#include "formats/gif/gif_frame.h"

namespace ox {

namespace {

TRect FrameRect(const TGIFFrameInfo& f) { return TRect{f.Left, f.Top, f.Left + f.Width, f.Top + f.Height}; }

}  // namespace

void TGIFComposer::SizeThrough(int32_t Frame, int32_t& Width, int32_t& Height) const {
  Width = fIndex->ScreenWidth;
  Height = fIndex->ScreenHeight;
  for (int32_t i = 0; i <= Frame && i < int32_t(fIndex->Frames.size()); ++i) {
    const TGIFFrameInfo& f = fIndex->Frames[size_t(i)];
    Width = std::max(Width, f.Left + f.Width);
    Height = std::max(Height, f.Top + f.Height);
  }
}

bool TGIFComposer::Start(const TGIFFileIndex& Index, int32_t LastFrame, const TIOParams& Params,
                         TProgressRec& Progress) {
  fIndex = &Index;
  fLastFrame = std::min(LastFrame, int32_t(Index.Frames.size()) - 1);
  fDrawn = 0;
  fPreviousRect = TRect{};
  fPreviousDisposal = 0;
  fFormat = ox24RGB;
  int32_t width = 0, height = 0;
  SizeThrough(fLastFrame, width, height);
  // The canvas (colour and alpha), a saved rectangle at most as large, and
  // the bitmap it becomes.
  fCanvasBytes = SizeMul(SizeMul(width, height), 4);
  if (!AcceptImagePlan(Params, Progress, width, height, ox24RGB, SizeMul(fCanvasBytes, 2))) return false;
  if (!fCanvas.Allocate(width, height, Params.GIF_Background)) {
    Progress.Fail("out of memory for the " + std::to_string(width) + " x " + std::to_string(height) + " canvas");
    return false;
  }
  return true;
}

bool TGIFComposer::DrawNext(TOXStream& Stream, TIOParams& Params, TProgressRec& FrameProgress) {
  if (!fIndex || fDrawn > fLastFrame) return false;
  const TGIFFrameInfo& frame = fIndex->Frames[size_t(fDrawn)];
  StoreGIFFrameParams(*fIndex, frame, Params);
  TGIFFrameIndices indices;
  // A frame without pixels draws nothing but still takes its turn (some
  // writers use one to carry a delay).
  const bool empty = frame.Width == 0 || frame.Height == 0;
  if (!empty &&
      !DecodeGIFFrameIndices(Stream, *fIndex, frame, Params, FrameProgress, indices, SizeMul(fCanvasBytes, 2)))
    return false;
  fFormat = GIFFrameFormat(GIFFrameTable(*fIndex, frame), Params.IsNativePixelFormat);
  // The previous frame leaves first; then what this one covers is kept if
  // it asks to be undone.
  if (fPreviousDisposal == ioGIF_RestorePrev)
    fCanvas.Restore();
  else if (fPreviousDisposal == ioGIF_DrawBackground)
    fCanvas.Clear(fPreviousRect, Params.GIF_Background);
  if (frame.Disposal() == ioGIF_RestorePrev) fCanvas.Save(FrameRect(frame));
  fCanvas.Draw(indices, frame.Left, frame.Top, frame.HasTransparency() ? frame.TransparentIndex : -1);
  fPreviousRect = FrameRect(frame);
  fPreviousDisposal = frame.Disposal();
  ++fDrawn;
  return true;
}

bool TGIFComposer::Result(TOXBitmap& Bitmap, TIOParams& Params, int32_t SizeFrame, int32_t ImageIndex) const {
  if (!fIndex) return false;
  int32_t width = 0, height = 0;
  SizeThrough(SizeFrame, width, height);
  Params.GIF_Action = ioGIF_DrawBackground;
  Params.GIF_XPos = 0;
  Params.GIF_YPos = 0;
  Params.Width = width;
  Params.Height = height;
  Params.SetImageIndex(ImageIndex);
  // The canvas beyond that size was never drawn on: it is left out.
  return fCanvas.ToBitmap(Bitmap, fFormat, width, height);
}

}  // namespace ox
