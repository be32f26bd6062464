// Running the icon and cursor readers the way the load pipeline's stream
// step does: the previous alpha removed, a progress record with its own
// abort flag, and a returned mask moved into the bitmap's alpha channel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/icocur/ico_reader.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace oxtest {

enum class IcoKind { Icon, Cursor };

struct IcoLoad {
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  bool aborting = false;
  bool maskReturned = false;
  bool ignoreTransparency = false;

  void Run(const std::vector<uint8_t>& file, IcoKind kind = IcoKind::Icon, bool headerOnly = false) {
    ox::TOXMemoryStream stream(file);
    ox::TProgressRec rec;
    rec.Aborting = &aborting;
    bitmap.RemoveAlphaChannel(false);
    std::unique_ptr<ox::TOXBitmap> mask;
    if (kind == IcoKind::Icon)
      ox::ICOReadStream(stream, bitmap, params, rec, headerOnly, ignoreTransparency, mask);
    else
      ox::CURReadStream(stream, bitmap, params, rec, headerOnly, ignoreTransparency, mask);
    maskReturned = mask != nullptr;
    if (mask) bitmap.ReplaceAlphaChannel(std::move(mask));
  }
};

inline ox::TRGB Rgb(uint8_t r, uint8_t g, uint8_t b) { return ox::TRGB{b, g, r}; }
inline ox::TRGB Grey(uint8_t v) { return ox::TRGB{v, v, v}; }
inline const ox::TRGB kWhite{255, 255, 255};
inline const ox::TRGB kBlack{0, 0, 0};

// The colour shown at a pixel: ox1g as black or white, ox8p through the
// bitmap's palette.
inline ox::TRGB ShownColour(ox::TOXBitmap& b, int32_t x, int32_t y) {
  switch (b.PixelFormat()) {
    case ox::ox1g: return b.Pixels_ox1g(x, y) ? kWhite : kBlack;
    case ox::ox8p: return b.Palette(b.Pixels_ox8(x, y));
    default: return b.Pixels_ox24RGB(x, y);
  }
}

inline std::vector<std::vector<ox::TRGB>> Colours(ox::TOXBitmap& b) {
  std::vector<std::vector<ox::TRGB>> rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    rows.emplace_back();
    for (int32_t x = 0; x < b.Width(); ++x) rows.back().push_back(ShownColour(b, x, y));
  }
  return rows;
}

// The alpha channel row by row; empty when the bitmap has none.
inline std::vector<std::vector<int>> Alphas(ox::TOXBitmap& b) {
  std::vector<std::vector<int>> rows;
  if (!b.HasAlphaChannel()) return rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    rows.emplace_back();
    for (int32_t x = 0; x < b.Width(); ++x) rows.back().push_back(b.Alpha(x, y));
  }
  return rows;
}

}  // namespace oxtest
