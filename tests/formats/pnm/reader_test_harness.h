// Runs one of our built-in readers on bytes in memory and keeps everything
// it produced: bitmap, parameters, alpha mask, Aborting and the progress
// values it reported. Shared by the PNM, WBMP and TGA reader tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/builtin_readers.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace oxtest {

struct ReaderRun {
  ox::TOXBitmap Bitmap;
  ox::TIOParams Params;
  std::unique_ptr<ox::TOXBitmap> Alpha;
  bool Aborting = false;
  std::vector<int> Progress;
  int64_t EndPosition = 0;  // where the reader left the stream
};

struct ReaderOptions {
  bool HeaderOnly = false;
  bool Native = false;
  // Bytes in front of the image: readers must work relative to where the
  // stream stood when they were called.
  std::vector<uint8_t> Prefix;
  bool AbortingBefore = false;
};

inline std::unique_ptr<ReaderRun> RunReader(ox::TOXBuiltinReader reader, const std::vector<uint8_t>& bytes,
                                            const ReaderOptions& options = {}) {
  auto run = std::make_unique<ReaderRun>();
  std::vector<uint8_t> data = options.Prefix;
  data.insert(data.end(), bytes.begin(), bytes.end());
  ox::TOXMemoryStream stream(std::move(data));
  stream.SetPosition(int64_t(options.Prefix.size()));
  run->Params.IsNativePixelFormat = options.Native;
  run->Aborting = options.AbortingBefore;
  ox::TProgressRec progress;
  progress.Aborting = &run->Aborting;
  ReaderRun* r = run.get();
  progress.fOnProgress = [r](ox::TOXObject*, int per) { r->Progress.push_back(per); };
  reader(stream, run->Bitmap, run->Params, progress, options.HeaderOnly, run->Alpha);
  run->EndPosition = stream.Position();
  return run;
}

// Displayed value of an ox1g pixel: true = white.
inline bool White(ox::TOXBitmap& b, int32_t x, int32_t y) { return b.Pixels_ox1g(x, y); }

// The bitmap's bilevel rows drawn as text: 'X' black, '.' white.
inline std::vector<std::string> DrawBits(ox::TOXBitmap& b) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::string r;
    for (int32_t x = 0; x < b.Width(); ++x) r.push_back(White(b, x, y) ? '.' : 'X');
    rows.push_back(r);
  }
  return rows;
}

}  // namespace oxtest
