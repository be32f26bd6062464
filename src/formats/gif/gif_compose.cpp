/*
 * Routes a GIF load and drives the composition. ComposeGIFFrames indexes the file once, keeping
 * frames 0 through the selected one, stores the header values, checks the frame count and the
 * selection, then has a TGIFComposer draw those frames in order and turn its canvas into Bitmap.
 * Files that fail to index or hold under two frames are read again from the start as a single
 * frame.
 */
#include "formats/gif/gif_compose.h"

#include <algorithm>
#include <string>

#include "formats/common/limits.h"
#include "formats/gif/gif_composer.h"
#include "formats/gif/gif_file_index.h"
#include "formats/gif/gif_frame.h"
#include "formats/gif/gif_reader.h"

namespace ox {

namespace {

// A file of one frame is the frame itself: no canvas.
void ReadSingleFrame(TOXStream& Stream, int64_t Start, TOXBitmap& Bitmap, TIOParams& Params,
                     TProgressRec& Progress) {
  Stream.Seek(Start, soBeginning);
  std::unique_ptr<TOXBitmap> mask;
  int32_t frames = 0;
  GIFReadStream(Stream, Bitmap, frames, Params, Progress, false, mask, false);
  // The transparency mask becomes the alpha channel only when it matches the bitmap's size.
  if (mask && !Bitmap.IsEmpty() && mask->Width() == Bitmap.Width() && mask->Height() == Bitmap.Height())
    Bitmap.ReplaceAlphaChannel(std::move(mask));
}

}  // namespace

int32_t ComposeGIFFrames(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& Params, TProgressRec& Progress) {
  const int64_t start = Stream.Position();
  const int32_t selected = Params.GIF_ImageIndex;
  TGIFFileIndex index;
  // Selection 2 keeps frames 0 to 2; a negative one keeps none, and every frame is still counted.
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

  TGIFComposer composer;
  if (!composer.Start(index, selected, Params, Progress)) return index.FrameCount;

  // Only a load of the first frame shows the frame's own progress; longer
  // compositions report per frame.
  TProgressRec quiet;
  quiet.Aborting = Progress.Aborting;
  quiet.ErrorText = Progress.ErrorText;
  TProgressRec& frameProgress = selected < 1 ? Progress : quiet;
  Progress.Report(0);
  // Stops on an abort or a frame that fails to decode; Result below still turns what was drawn
  // into the image.
  for (int32_t i = 0; i <= selected && !Progress.IsAborting(); ++i) {
    if (selected < 1) Progress.Report(30);
    if (!composer.DrawNext(Stream, Params, frameProgress)) break;
    if (selected < 1) Progress.Report(70);
    // Selection 3 reports 25, 50, 75 and 100.
    if (selected >= 1) Progress.Report((i + 1) * 100 / (selected + 1));
  }
  // Sized through the selected frame even when the loop stopped early.
  if (!composer.Result(Bitmap, Params, selected, selected)) Progress.Fail("out of memory for the composed image");
  if (selected < 1 && !Progress.IsAborting()) Progress.Report(100);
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
