// Running the BMP reader the way the load pipeline's stream step does:
// fresh parameters, a progress record with its own abort flag, and the
// returned alpha mask moved into the bitmap's alpha channel.
#pragma once

#include <memory>
#include <vector>

#include "formats/bmp/bmp_reader.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace oxtest {

struct BmpLoad {
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  bool aborting = false;
  std::vector<int> progress;
  bool maskReturned = false;
  // Set to stop the reader from its progress callback once it reports this
  // percentage or more (-1: never).
  int abortAt = -1;

  void Run(const std::vector<uint8_t>& file, bool headerOnly = false) {
    ox::TOXMemoryStream stream(file);
    ox::TProgressRec rec;
    rec.Aborting = &aborting;
    rec.fOnProgress = [this](ox::TOXObject*, int per) {
      progress.push_back(per);
      if (abortAt >= 0 && per >= abortAt) aborting = true;
    };
    std::unique_ptr<ox::TOXBitmap> mask;
    ox::BMPReadStream(stream, bitmap, params, rec, headerOnly, mask);
    maskReturned = mask != nullptr;
    if (mask) bitmap.ReplaceAlphaChannel(std::move(mask));
  }
};

inline ox::TRGB Rgb(uint8_t r, uint8_t g, uint8_t b) { return ox::TRGB{b, g, r}; }

}  // namespace oxtest
