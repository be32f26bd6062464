/*
 * Draws a clipped geometry from any source pixel format into a 3-byte-per-pixel destination by
 * nearest pixel. DrawNearest first settles the blending: with no usable alpha channel, full
 * transparency and full opacity, a same-size ox24RGB source is block-copied. Otherwise ResolveAxis
 * gives one source column per drawn column and one source row per drawn row. FetchNearestRow
 * converts each source row to TRGB, and the row is then either copied or blended with per-pixel
 * weights from BlendWeights. Each draw that reaches its loops ends with D.Changed().
 */
#include "view/core/render_nearest.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/bitmap.h"
#include "view/core/render_math.h"
#include "view/core/render_pixels.h"

namespace ox::render_detail {

int32_t ClampTransparency(int32_t t) { return std::clamp(t, 0, 255); }

// NaN is the only value unequal to itself; it is read as full opacity.
double ClampOpacity(double o) {
  if (!(o == o)) return 1.0;
  return std::clamp(o, 0.0, 1.0);
}

void BlendWeights(int32_t transparency, double opacity, int32_t weights[256]) {
  const int32_t t = ClampTransparency(transparency);
  const double o = ClampOpacity(opacity);
  // For example, transparency 200 and opacity 0.5 give trunc(200 x 0.5) = 100 for alpha 255, and
  // 25 for alpha 50. No weight exceeds the clamped transparency.
  for (int32_t a = 0; a < 256; ++a) weights[a] = int32_t(Trunc(double(std::min(t, a)) * o));
}

TOXBitmap* UsableAlpha(TOXBitmap& S, bool enableAlpha) {
  if (!enableAlpha || !S.HasAlphaChannel()) return nullptr;
  TOXBitmap* a = S.AlphaChannelOpt();
  // A channel reporting Full gives null, so the unblended paths stay open.
  if (!a || a->Full()) return nullptr;
  // The channel is indexed one byte per pixel below, so only an ox8g channel of S's exact size is
  // used.
  if (a->Width() != S.Width() || a->Height() != S.Height() || a->PixelFormat() != ox8g) return nullptr;
  return a;
}

namespace {

// With equal sizes, each destination column takes the next source column, so a drawn row is one
// memcpy of 3 bytes per pixel.
void FastCopy(TOXBitmap& S, TOXBitmap& D, const TRenderGeometry& g) {
  const int32_t n = g.x1 - g.x0 + 1;
  // The source column of the first drawn column. For example, xSrc 10, xDst 5 and x0 8 give 13.
  const int64_t sx = int64_t(g.xSrc) + (g.x0 - g.xDst);
  for (int32_t y = g.y0; y <= g.y1; ++y) {
    const uint8_t* s = S.ScanLine(g.ySrc + (y - g.yDst));
    // A row that cannot be fetched is skipped, leaving the destination row as it was.
    if (!s) continue;
    // The destination row is taken after the source row: in file storage a
    // row pointer lasts only until the next ScanLine of the same bitmap.
    uint8_t* d = D.ScanLine(y);
    if (!d) continue;
    std::memcpy(d + int64_t(g.x0) * 3, s + sx * 3, size_t(n) * 3);
  }
}

}  // namespace

void DrawNearest(TOXBitmap& S, TOXBitmap& D, const TRenderGeometry& g, TOXRenderTable& XLUT,
                 TOXRenderTable& YLUT, const TNearestRequest& r) {
  if (g.Empty()) return;
  const int32_t t = ClampTransparency(r.transparency);
  const double o = ClampOpacity(r.opacity);
  // Transparency below 255 or opacity below 1 blends even without an alpha channel.
  const bool constAlpha = t < 255 || o < 1.0;
  TOXBitmap* alpha = UsableAlpha(S, r.enableAlpha);
  const bool blending = alpha != nullptr || constAlpha;

  // The block copy needs no blending, an ox24RGB source and a 1:1 scale on both axes.
  if (!blending && S.PixelFormat() == ox24RGB && g.dxSrc == g.dxDst && g.dySrc == g.dyDst) {
    FastCopy(S, D, g);
    D.Changed();
    return;
  }

  const std::vector<int32_t> xmap =
      ResolveAxis(XLUT, r.x, g.xDst, g.dxDst, g.xSrc, g.dxSrc, S.Width(), g.x0, g.x1, r.freeTables);
  const std::vector<int32_t> ymap =
      ResolveAxis(YLUT, r.y, g.yDst, g.dyDst, g.ySrc, g.dySrc, S.Height(), g.y0, g.y1, r.freeTables);
  // An empty map means no drawn range. The destination is left untouched and is not marked
  // changed.
  if (xmap.empty() || ymap.empty()) return;

  const int32_t n = int32_t(xmap.size());
  TPixelSource ps;
  ps.format = S.PixelFormat();
  // Only ox8p reads a palette. A missing palette gets length 0, so its pixels read black.
  if (ps.format == ox8p) {
    ps.palette = S.PaletteBuffer();
    ps.paletteLen = ps.palette ? S.PaletteLength() : 0;
  }
  std::vector<TRGB> line(static_cast<size_t>(n));
  int32_t weights[256];
  BlendWeights(t, o, weights);
  // Without an alpha channel, every pixel keeps the weight for alpha 255, which is the constant
  // one.
  std::vector<int32_t> w(size_t(n), weights[255]);

  int32_t prevRow = -1;
  for (int32_t y = g.y0; y <= g.y1; ++y) {
    const int32_t sy = ymap[size_t(y - g.y0)];
    // Without blending, a repeated source row gives the same destination
    // span: the one already in `line` is copied again.
    const bool reuse = !blending && r.solidBackground && sy == prevRow;
    if (!reuse) {
      const uint8_t* s = S.ScanLine(sy);
      if (!s) {
        // Resetting prevRow makes the next row fetch again instead of reusing a line that does not
        // belong to it.
        prevRow = -1;
        continue;
      }
      FetchNearestRow(ps, s, xmap.data(), n, line.data());
      prevRow = sy;
      if (alpha) {
        const uint8_t* a = alpha->ScanLine(sy);
        // A missing alpha row falls back to the alpha-255 weight across the whole row.
        if (a)
          for (int32_t i = 0; i < n; ++i) w[size_t(i)] = weights[a[xmap[size_t(i)]]];
        else
          std::fill(w.begin(), w.end(), weights[255]);
      }
    }
    uint8_t* d = D.ScanLine(y);
    if (!d) continue;
    d += int64_t(g.x0) * 3;
    if (!blending) {
      std::memcpy(d, line.data(), size_t(n) * 3);
      continue;
    }
    for (int32_t i = 0; i < n; ++i, d += 3) {
      const TRGB sp = line[size_t(i)];
      const int32_t wi = w[size_t(i)];
      // Bytes 0, 1 and 2 of a destination pixel take blue, green and red. A weight of 0 leaves the
      // byte unchanged.
      d[0] = BlendChannel(d[0], sp.b, wi);
      d[1] = BlendChannel(d[1], sp.g, wi);
      d[2] = BlendChannel(d[2], sp.r, wi);
    }
  }
  D.Changed();
}

}  // namespace ox::render_detail
