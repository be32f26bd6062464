/*
 * Walks a GIF stream into an index, stores the header's parameters and checks the frame count
 * against the load's limits. It then either stops after the selected frame's parameters (Preview)
 * or decodes that frame's indices and fills a bitmap in the format its colour table selects. Each
 * failure goes through Progress.Fail and returns early.
 */
#include "formats/gif/gif_reader.h"

#include <string>

#include "formats/common/limits.h"
#include "formats/gif/gif_file_index.h"
#include "formats/gif/gif_frame.h"

namespace ox {

void GIFReadStream(TOXStream& Stream, TOXBitmap& Bitmap, int32_t& FrameCount, TIOParams& IOParams,
                   TProgressRec& Progress, bool Preview, std::unique_ptr<TOXBitmap>& AlphaMask, bool IgnoreAlpha) {
  FrameCount = 0;
  Progress.Report(0);
  const int32_t selected = IOParams.GIF_ImageIndex;
  TGIFFileIndex index;
  // Selecting frame 2 passes 3 to the walk; a negative selection passes 0.
  const TGIFIndexResult walked = ReadGIFFileIndex(Stream, selected < 0 ? 0 : selected + 1, index);
  if (walked == gifIndexNotGIF) {
    Progress.Fail("not a GIF file");
    return;
  }
  StoreGIFHeaderParams(index, IOParams);
  if (walked == gifIndexNoBlocks) {
    IOParams.SetImageCount(0);
    Progress.Fail("the GIF file ends after its header");
    return;
  }
  FrameCount = index.FrameCount;
  IOParams.SetImageCount(index.FrameCount);
  if (!AcceptImageCount(IOParams, Progress, index.FrameCount)) return;
  if (selected < 0 || selected >= index.FrameCount) {
    // Nothing to show: when pixels were asked for, that is a failure.
    if (!Preview)
      Progress.Fail("frame " + std::to_string(selected) + " does not exist (the file holds " +
                    std::to_string(index.FrameCount) + ")");
    return;
  }
  const TGIFFrameInfo& frame = index.Frames[size_t(selected)];
  Progress.Report(30);
  StoreGIFFrameParams(index, frame, IOParams);
  if (Preview) {
    Progress.Report(100);
    return;
  }

  TGIFFrameIndices indices;
  if (!DecodeGIFFrameIndices(Stream, index, frame, IOParams, Progress, indices)) return;
  Progress.Report(70);
  const TOXPixelFormat format = GIFFrameFormat(indices.Table, IOParams.IsNativePixelFormat);
  // When no mask is wanted, -1 and null go down, and the caller's AlphaMask is reset afterwards.
  const bool wantMask = frame.HasTransparency() && !IgnoreAlpha;
  if (!FillGIFBitmap(indices, format, Bitmap, wantMask ? frame.TransparentIndex : -1, wantMask ? &AlphaMask : nullptr)) {
    Progress.Fail("out of memory for the frame's bitmap");
    return;
  }
  if (!wantMask) AlphaMask.reset();
  // Data cut short still yields a bitmap but leaves Progress aborting, so 100 is not reported
  // then.
  if (!Progress.IsAborting()) Progress.Report(100);
}

}  // namespace ox
