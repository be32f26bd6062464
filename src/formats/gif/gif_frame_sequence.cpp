/*
 * Opens a GIF animation once, walks it into an index and feeds its frames to one composer in
 * order, so each frame is decoded a single time. Open must succeed before ReadNext reads anything.
 * The two calls share fParams, the stream, the abort flag and the error text, and the composer's
 * Drawn count picks the next frame.
 */
#include "formats/gif/gif_frame_sequence.h"

#include <exception>
#include <limits>

#include "formats/common/limits.h"
#include "formats/gif/gif_frame.h"
#include "io/file_streams.h"
#include "io/progress_rec.h"

namespace ox {

namespace {

// Sub-blocks are small: the file is read through a buffer.
constexpr int32_t kReadBuffer = 65536;

}  // namespace

TGIFFrameSequence::TGIFFrameSequence() = default;
TGIFFrameSequence::~TGIFFrameSequence() = default;

bool TGIFFrameSequence::Open(const std::string& FileName, const TIOParams& Settings) {
  fAborting = false;
  fError.clear();
  TProgressRec progress;
  progress.Aborting = &fAborting;
  progress.ErrorText = &fError;
  try {
    // The buffered stream reads through fFile, so it is dropped before that file is replaced.
    fStream.reset();
    fFile = std::make_unique<TOXWideFileStream>(FileName, TOXWideFileStream::fmOpenRead |
                                                             TOXWideFileStream::fmShareDenyWrite);
    fStream = std::make_unique<TOXBufferedReadStream>(*fFile, kReadBuffer, false);
    fParams = Settings;
    if (ReadGIFFileIndex(*fStream, std::numeric_limits<int32_t>::max(), fIndex) != gifIndexOK ||
        fIndex.FrameCount < 2) {
      progress.Fail("the file is no animated GIF");
      return false;
    }
    StoreGIFHeaderParams(fIndex, fParams);
    fParams.SetImageCount(fIndex.FrameCount);
    // For five frames, Start is given 4, the last frame's number.
    return AcceptImageCount(fParams, progress, fIndex.FrameCount) &&
           fComposer.Start(fIndex, fIndex.FrameCount - 1, fParams, progress);
  } catch (const std::exception& e) {
    progress.Fail(e.what());
    return false;
  }
}

bool TGIFFrameSequence::ReadNext(TOXBitmap& Bitmap, TIOParams& Params) {
  if (!fStream || fAborting || NextFrame() >= int32_t(fIndex.Frames.size())) return false;
  TProgressRec progress;
  progress.Aborting = &fAborting;
  progress.ErrorText = &fError;
  const int32_t frame = NextFrame();
  try {
    // The frame number was taken before DrawNext moves NextFrame on.
    if (!fComposer.DrawNext(*fStream, fParams, progress)) return false;
    if (!fComposer.Result(Bitmap, fParams, frame, frame)) return false;
  } catch (const std::exception& e) {
    progress.Fail(e.what());
    return false;
  }
  // On failure, Params is left as the caller gave it.
  Params = fParams;
  return true;
}

}  // namespace ox
