// The per-axis coordinate lookup tables of the viewport: a screen-to-image
// table and an image-to-screen table covering the whole zoomed image plus
// one destination width, built once per zoom, destination size and image
// size and reused for every paint and conversion. Conversions and rendering
// look through "windows" that start at the current (snapped) view origin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ox {

class TOXAxisTables {
 public:
  // Tables longer than this are not built: conversions and rendering then
  // use the plain formulas (an absurd zoom must not exhaust memory).
  static constexpr int64_t kMaxLength = int64_t(1) << 24;

  // Rebuilds when zoom, destination size or image size differ from the
  // ones the tables were built for. Returns true when it rebuilt.
  bool Ensure(double zoom, int32_t zoomedSize, int32_t destSize, int32_t imageSize);
  // Unconditional build (no tables for a zero destination or image size).
  void Build(double zoom, int32_t zoomedSize, int32_t destSize, int32_t imageSize);
  void Free();

  bool Present() const { return !fScrToBmp.empty() && !fBmpToScr.empty(); }
  const std::vector<int32_t>& ScrToBmp() const { return fScrToBmp; }
  const std::vector<int32_t>& BmpToScr() const { return fBmpToScr; }

  // The first screen coordinate of the image pixel under `view`; `view`
  // itself without tables or beyond them.
  int32_t SnappedOrigin(int32_t view) const;

  // The windows: screen-to-image from the snapped origin, image-to-screen
  // from max(0, ScrToBmp[snapped] - srcStart).
  void SetWindows(int32_t snapped, int32_t srcStart);
  int32_t ScrWindowStart() const { return fScrStart; }
  int32_t BmpWindowStart() const { return fBmpStart; }
  // Entries of the windows, or -1 outside them.
  int32_t ScrWindowLength() const;
  int32_t BmpWindowLength() const;
  const int32_t* ScrWindow() const;

  bool InScrWindow(int64_t d) const { return d >= 0 && d < ScrWindowLength(); }
  bool InBmpWindow(int64_t d) const { return d >= 0 && d < BmpWindowLength(); }
  int32_t ScrAt(int64_t d) const { return fScrToBmp[std::size_t(fScrStart + d)]; }
  int32_t BmpAt(int64_t d) const { return fBmpToScr[std::size_t(fBmpStart + d)]; }

 private:
  std::vector<int32_t> fScrToBmp;
  std::vector<int32_t> fBmpToScr;
  bool fBuilt = false;
  double fZoom = 0;
  int32_t fDest = -1;
  int32_t fImage = -1;
  int32_t fScrStart = 0;
  int32_t fBmpStart = 0;
};

}  // namespace ox
