// The composed frames of an animated GIF file, one after the other, each
// as a load of that frame alone gives it, but for one frame's decoding
// each: what a strip of every frame's thumbnail needs (loading frame i by
// itself composes frames 0 .. i again).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/gif/gif_composer.h"
#include "formats/gif/gif_file_index.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"

namespace ox {

class TGIFFrameSequence {
 public:
  TGIFFrameSequence();
  ~TGIFFrameSequence();

  // Opens the file and walks it. Settings: the parameters a load would
  // start from (limits, native pixel format, decompressor). False when the
  // file cannot be read, is no animation (fewer than two frames) or its
  // canvas is refused; FailReason() says why.
  bool Open(const std::string& FileName, const TIOParams& Settings);
  int32_t FrameCount() const { return fIndex.FrameCount; }
  // The frame ReadNext composes.
  int32_t NextFrame() const { return fComposer.Drawn(); }
  // Composes the next frame into Bitmap, with the parameters a load of it
  // gives in Params (except what the input component adds: file name and
  // type). False when it cannot be read; the frames after it cannot be
  // either.
  bool ReadNext(TOXBitmap& Bitmap, TIOParams& Params);
  const std::string& FailReason() const { return fError; }

 private:
  std::unique_ptr<TOXStream> fFile;
  std::unique_ptr<TOXStream> fStream;
  TGIFFileIndex fIndex;
  TGIFComposer fComposer;
  TIOParams fParams;
  bool fAborting = false;
  std::string fError;
};

}  // namespace ox
