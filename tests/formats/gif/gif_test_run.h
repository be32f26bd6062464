// Runs the GIF reader or the component's GIF load on bytes built in code
// and keeps everything a test looks at.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/gif/gif_builder.h"
#include "formats/gif/gif_compose.h"
#include "formats/gif/gif_reader.h"
#include "formats/library/library_startup.h"
#include "image/bitmap.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace oxtest::gif {

struct Run {
  ox::TOXBitmap Bitmap;
  ox::TIOParams Params;
  std::unique_ptr<ox::TOXBitmap> Mask;
  int32_t Frames = -1;
  bool Aborting = false;
  std::string Error;
  std::vector<int> Progress;
  ox::TProgressRec Rec;

  Run() {
    ox::OXInitializeLibrary();
    Rec.fOnProgress = [this](ox::TOXObject*, int per) { Progress.push_back(per); };
    Rec.Aborting = &Aborting;
    Rec.ErrorText = &Error;
  }
};

using Setup = std::function<void(ox::TIOParams&)>;

// GIFReadStream on the bytes.
inline std::unique_ptr<Run> ReadGIF(const Bytes& bytes, const Setup& setup = {}, bool preview = false,
                                    bool ignoreAlpha = false) {
  auto run = std::make_unique<Run>();
  if (setup) setup(run->Params);
  ox::TOXMemoryStream s(bytes);
  ox::GIFReadStream(s, run->Bitmap, run->Frames, run->Params, run->Rec, preview, run->Mask, ignoreAlpha);
  return run;
}

// ComposeGIFFrames on the bytes.
inline std::unique_ptr<Run> ComposeGIF(const Bytes& bytes, const Setup& setup = {}) {
  auto run = std::make_unique<Run>();
  if (setup) setup(run->Params);
  ox::TOXMemoryStream s(bytes);
  run->Frames = ox::ComposeGIFFrames(s, run->Bitmap, run->Params, run->Rec);
  return run;
}

// The colour of a pixel whatever the format.
inline ox::TRGB Pixel(ox::TOXBitmap& b, int32_t x, int32_t y) { return b.Pixels(x, y); }

inline ox::TRGB Rgb(uint8_t r, uint8_t g, uint8_t b) { return ox::TRGB{b, g, r}; }

}  // namespace oxtest::gif
