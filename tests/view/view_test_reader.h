// A tiny image "format" for the view's tests, registered as the reader of
// file type 5 (BMP) so that the input component can load it without the
// format readers: "OXVT", width and height (16-bit little-endian), a colour
// (b, g, r) for the whole image. The reader reports progress per row.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "io/builtin_readers.h"

namespace oxtest {

inline std::vector<uint8_t> ViewTestImage(int w, int h, ox::TRGB c) {
  return {'O', 'X', 'V', 'T', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), c.b, c.g, c.r};
}

inline void ViewTestRead(ox::TOXStream& s, ox::TOXBitmap& bmp, ox::TIOParams& p, ox::TProgressRec& progress,
                         bool headerOnly, std::unique_ptr<ox::TOXBitmap>&) {
  uint8_t head[11];
  if (s.Read(head, 11) != 11 || head[0] != 'O' || head[1] != 'X' || head[2] != 'V' || head[3] != 'T') {
    progress.Abort();
    return;
  }
  p.Width = head[4] | (head[5] << 8);
  p.Height = head[6] | (head[7] << 8);
  if (headerOnly) return;
  bmp.Allocate(p.Width, p.Height, ox::ox24RGB);
  bmp.Fill(ox::TRGB2TColor(ox::TRGB{head[8], head[9], head[10]}));
  for (int y = 0; y < p.Height; ++y) progress.Report(int((y + 1) * 100 / p.Height));
}

inline void RegisterViewTestReader() { ox::RegisterBuiltinReader(5, {&ViewTestRead}); }

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

}  // namespace oxtest
