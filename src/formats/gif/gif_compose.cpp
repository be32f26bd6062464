#include "formats/gif/gif_compose.h"

#include <algorithm>
#include <string>

#include "formats/common/limits.h"
#include "formats/gif/gif_canvas.h"
#include "formats/gif/gif_file_index.h"
#include "formats/gif/gif_frame.h"
#include "formats/gif/gif_reader.h"

namespace ox {

namespace {

TRect FrameRect(const TGIFFrameInfo& f) { return TRect{f.Left, f.Top, f.Left + f.Width, f.Top + f.Height}; }

// A file of one frame is the frame itself: no canvas.
void ReadSingleFrame(TOXStream& Stream, int64_t Start, TOXBitmap& Bitmap, TIOParams& Params,
                     TProgressRec& Progress) {
  Stream.Seek(Start, soBeginning);
  std::unique_ptr<TOXBitmap> mask;
  int32_t frames = 0;
  GIFReadStream(Stream, Bitmap, frames, Params, Progress, false, mask, false);
  if (mask && !Bitmap.IsEmpty() && mask->Width() == Bitmap.Width() && mask->Height() == Bitmap.Height())
    Bitmap.ReplaceAlphaChannel(std::move(mask));
}

}  // namespace

int32_t ComposeGIFFrames(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& Params, TProgressRec& Progress) {
  const int64_t start = Stream.Position();
  const int32_t selected = Params.GIF_ImageIndex;
  TGIFFileIndex index;
  const TGIFIndexResult walked = ReadGIFFileIndex(Stream, selected < 0 ? 0 : selected + 1, index);
  if (walked != gifIndexOK || index.FrameCount < 2) {
    // Not a GIF, no frames, or one frame: the reader says what there is.
    ReadSingleFrame(Stream, start, Bitmap, Params, Progress);
    return index.FrameCount;
  }
  StoreGIFHeaderParams(index, Params);
  Params.SetImageCount(index.FrameCount);
  if (!AcceptImageCount(Params, Progress, index.FrameCount)) return index.FrameCount;
  if (selected < 0 || selected >= index.FrameCount) {
    Progress.Fail("frame " + std::to_string(selected) + " does not exist (the file holds " +
                  std::to_string(index.FrameCount) + ")");
    return index.FrameCount;
  }

  // The canvas covers the logical screen and every frame composed.
  int32_t width = index.ScreenWidth, height = index.ScreenHeight;
  for (int32_t i = 0; i <= selected; ++i) {
    const TGIFFrameInfo& f = index.Frames[size_t(i)];
    width = std::max(width, f.Left + f.Width);
    height = std::max(height, f.Top + f.Height);
  }
  // The canvas (colour and alpha), a saved rectangle at most as large, and
  // the bitmap it becomes.
  const int64_t canvasBytes = SizeMul(SizeMul(width, height), 4);
  if (!AcceptImagePlan(Params, Progress, width, height, ox24RGB, SizeMul(canvasBytes, 2))) return index.FrameCount;
  TGIFCanvas canvas;
  if (!canvas.Allocate(width, height, Params.GIF_Background)) {
    Progress.Fail("out of memory for the " + std::to_string(width) + " x " + std::to_string(height) + " canvas");
    return index.FrameCount;
  }

  // Only a load of the first frame shows the frame's own progress; longer
  // compositions report per frame.
  TProgressRec quiet;
  quiet.Aborting = Progress.Aborting;
  quiet.ErrorText = Progress.ErrorText;
  TProgressRec& frameProgress = selected < 1 ? Progress : quiet;
  Progress.Report(0);

  TOXPixelFormat format = ox24RGB;
  TRect previousRect;
  int32_t previousDisposal = 0;
  for (int32_t i = 0; i <= selected && !Progress.IsAborting(); ++i) {
    const TGIFFrameInfo& frame = index.Frames[size_t(i)];
    StoreGIFFrameParams(index, frame, Params);
    TGIFFrameIndices indices;
    if (selected < 1) Progress.Report(30);
    // A frame without pixels draws nothing but still takes its turn (some
    // writers use one to carry a delay).
    const bool empty = frame.Width == 0 || frame.Height == 0;
    if (!empty &&
        !DecodeGIFFrameIndices(Stream, index, frame, Params, frameProgress, indices, SizeMul(canvasBytes, 2)))
      break;
    if (selected < 1) Progress.Report(70);
    format = GIFFrameFormat(GIFFrameTable(index, frame), Params.IsNativePixelFormat);
    // The previous frame leaves first; then what this one covers is kept
    // if it asks to be undone.
    if (previousDisposal == ioGIF_RestorePrev)
      canvas.Restore();
    else if (previousDisposal == ioGIF_DrawBackground)
      canvas.Clear(previousRect, Params.GIF_Background);
    if (frame.Disposal() == ioGIF_RestorePrev) canvas.Save(FrameRect(frame));
    canvas.Draw(indices, frame.Left, frame.Top, frame.HasTransparency() ? frame.TransparentIndex : -1);
    previousRect = FrameRect(frame);
    previousDisposal = frame.Disposal();
    if (selected >= 1) Progress.Report((i + 1) * 100 / (selected + 1));
  }
  if (!canvas.ToBitmap(Bitmap, format)) Progress.Fail("out of memory for the composed image");
  if (selected < 1 && !Progress.IsAborting()) Progress.Report(100);
  Params.GIF_Action = ioGIF_DrawBackground;
  Params.GIF_XPos = 0;
  Params.GIF_YPos = 0;
  Params.Width = width;
  Params.Height = height;
  Params.SetImageIndex(selected);
  return index.FrameCount;
}

void GIFReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  int32_t frames = 0;
  if (HeaderOnly) {
    GIFReadStream(Stream, Bitmap, frames, IOParams, Progress, true, AlphaMask, true);
  } else if (IOParams.GIF_RAWLoad) {
    GIFReadStream(Stream, Bitmap, frames, IOParams, Progress, false, AlphaMask, false);
  } else {
    ComposeGIFFrames(Stream, Bitmap, IOParams, Progress);
  }
}

}  // namespace ox
