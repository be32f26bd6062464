// Runs the PNG reader on bytes in memory and keeps what it produced:
// bitmap, parameters, Aborting and the progress values reported.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "formats/png/png_reader.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace oxtest {

struct PngRun {
  ox::TOXBitmap Bitmap;
  ox::TIOParams Params;
  bool Aborting = false;
  std::vector<int> Progress;
  std::unique_ptr<ox::TOXBitmap> AlphaMask;
};

struct PngRunOptions {
  bool Native = false;
  bool HeaderOnly = false;
  // Called on every progress report (after it is recorded).
  std::function<void(PngRun&, int)> OnProgress;
  // Prepares the parameters before the read (values of a previous image).
  std::function<void(ox::TIOParams&)> Before;

  PngRunOptions& SetNative(bool v = true) {
    Native = v;
    return *this;
  }
  PngRunOptions& SetHeaderOnly(bool v = true) {
    HeaderOnly = v;
    return *this;
  }
  PngRunOptions& SetOnProgress(std::function<void(PngRun&, int)> f) {
    OnProgress = std::move(f);
    return *this;
  }
  PngRunOptions& SetBefore(std::function<void(ox::TIOParams&)> f) {
    Before = std::move(f);
    return *this;
  }
};

inline void RunPngOn(ox::TOXStream& stream, PngRun& run, const PngRunOptions& o = {}) {
  run.Params.IsNativePixelFormat = o.Native;
  if (o.Before) o.Before(run.Params);
  ox::TProgressRec progress;
  progress.Aborting = &run.Aborting;
  PngRun* r = &run;
  progress.fOnProgress = [r, &o](ox::TOXObject*, int per) {
    r->Progress.push_back(per);
    if (o.OnProgress) o.OnProgress(*r, per);
  };
  ox::PNGReadStream(stream, run.Bitmap, run.Params, progress, o.HeaderOnly, run.AlphaMask);
}

inline std::unique_ptr<PngRun> RunPng(const std::vector<uint8_t>& bytes, const PngRunOptions& o = {}) {
  auto run = std::make_unique<PngRun>();
  ox::TOXMemoryStream stream(bytes);
  RunPngOn(stream, *run, o);
  return run;
}

}  // namespace oxtest
