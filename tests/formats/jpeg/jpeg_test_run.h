// Runs the JPEG reader on bytes in memory and keeps what it produced.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/jpeg/jpeg_reader.h"
#include "image/bitmap.h"
#include "io/io_params.h"

namespace oxtest {

// Results of one read: the bitmap and parameters the reader filled, the abort flag the progress
// record points at, the value ReadJPEGStream returned, and every progress percentage in the order
// it was reported.
struct JpegRun {
  ox::TOXBitmap Bitmap;
  ox::TIOParams Params;
  bool Aborting = false;
  int32_t Rows = 0;
  std::vector<int> Progress;
};

// Prefix bytes go into the stream ahead of the JPEG bytes. Tables, when set, is handed to the
// reader as a second stream. LinesToRead is passed through unchanged.
struct JpegRunOptions {
  bool Preview = false;
  bool Native = false;
  bool RawRGB = false;
  bool InvertCMYK = false;
  int32_t LinesToRead = -1;
  std::vector<uint8_t> Prefix;
  const std::vector<uint8_t>* Tables = nullptr;
};

inline std::unique_ptr<JpegRun> RunJpeg(const std::vector<uint8_t>& bytes, const JpegRunOptions& o = {},
                                        std::function<void(ox::TIOParams&)> setup = nullptr) {
  // The run lives on the heap, so the addresses given to the progress record (Aborting and r)
  // belong to the object the caller gets back.
  auto run = std::make_unique<JpegRun>();
  std::vector<uint8_t> data = o.Prefix;
  data.insert(data.end(), bytes.begin(), bytes.end());
  ox::TOXMemoryStream stream(std::move(data));
  // An empty tables stream is built even without Tables, but it is only passed when Tables is set;
  // otherwise the reader gets nullptr.
  ox::TOXMemoryStream tables(o.Tables ? *o.Tables : std::vector<uint8_t>());
  run->Params.IsNativePixelFormat = o.Native;
  // setup runs after IsNativePixelFormat is set, so a test's callback sees that value and can
  // override it.
  if (setup) setup(run->Params);
  ox::TProgressRec progress;
  progress.Aborting = &run->Aborting;
  JpegRun* r = run.get();
  progress.fOnProgress = [r](ox::TOXObject*, int per) { r->Progress.push_back(per); };
  run->Rows = ox::ReadJPEGStream(stream, o.Tables ? &tables : nullptr, run->Bitmap, run->Params, progress, o.Preview,
                                 o.RawRGB, true, o.InvertCMYK, true, true, o.LinesToRead, o.Native);
  return run;
}

// Mean absolute difference of the bitmap's bytes (blue, green, red for
// ox24RGB) to the expected bytes of each pixel.
inline double MeanDiff(ox::TOXBitmap& b, int bytesPerPixel,
                       const std::function<uint8_t(int x, int y, int byte)>& expected) {
  // n counts every byte compared: a 2 x 2 bitmap at 3 bytes a pixel gives n = 12. An empty bitmap
  // returns 0 instead of dividing by zero.
  double sum = 0;
  int64_t n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      for (int k = 0; k < bytesPerPixel; ++k, ++n)
        sum += std::abs(int(b.ScanLine(y)[x * bytesPerPixel + k]) - int(expected(x, y, k)));
  return n ? sum / double(n) : 0;
}

}  // namespace oxtest
