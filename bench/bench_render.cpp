// Rendering into a 1920 x 1080 back buffer: an A4 600-dpi bilevel page at
// fit zoom (nearest pixel, and the 1-bit box average), and a 24-bit photo at
// 37 % (fast linear, and the Lanczos3 and triangle kernels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "view/core/render.h"

namespace {

using namespace ox;

// Every render is clamped to this back buffer, so the destination rectangle never exceeds 1920 x
// 1080.
constexpr int32_t kBufW = 1920, kBufH = 1080;

// A 600-dpi A4 page: white, with text-like runs of black on every 30th to
// 50th row band and a frame of thin lines.
std::unique_ptr<TOXBitmap> MakePage() {
  const int32_t w = 4960, h = 7016;
  auto page = std::make_unique<TOXBitmap>(w, h, ox1g);
  page->Fill(1.0);
  uint32_t seed = 12345;
  for (int32_t y = 300; y < h - 300; ++y) {
    // Only 29 rows of every 80 get the random bytes: rows 40 to 68 are drawn, while rows 0 to 39
    // and 69 to 79 are skipped because y / 40 is even or y % 40 is above 28.
    if ((y / 40) % 2 == 0 || (y % 40) > 28) continue;
    uint8_t* row = page->ScanLine(y);
    // Whole bytes from 37 up to, but not including, 582. Each byte holds eight pixels, so this
    // covers roughly x = 296 to 4655.
    for (int32_t b = 300 / 8; b < (w - 300) / 8; ++b) {
      // A fixed seed with this linear congruential step gives the same page in every run. The
      // upper bits (seed >> 16) become the byte.
      seed = seed * 1103515245u + 12345u;
      row[b] = uint8_t(seed >> 16);
    }
  }
  // Two full-height columns at x = 200 and x = w - 201 = 4759, each 200 pixels in from its edge.
  for (int32_t y = 0; y < h; ++y) {
    page->SetPixels_ox1g(200, y, false);
    page->SetPixels_ox1g(w - 201, y, false);
  }
  return page;
}

std::unique_ptr<TOXBitmap> MakePhoto() {
  const int32_t w = 4000, h = 3000;
  auto photo = std::make_unique<TOXBitmap>(w, h, ox24RGB);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = photo->ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      // Red and green ramp from 0 to 254 across and down the picture. Blue is a 64-step XOR
      // texture of multiples of 4, up to 252.
      row[x * 3 + 0] = uint8_t((x * 255) / w);
      row[x * 3 + 1] = uint8_t((y * 255) / h);
      row[x * 3 + 2] = uint8_t(((x ^ y) & 0x3F) * 4);
    }
  }
  return photo;
}

TOXBitmap& Page() {
  static std::unique_ptr<TOXBitmap> page = MakePage();
  return *page;
}
TOXBitmap& Photo() {
  static std::unique_ptr<TOXBitmap> photo = MakePhoto();
  return *photo;
}

void RenderAtZoom(benchmark::State& state, TOXBitmap& src, double zoom, TResampleFilter filter) {
  TOXBitmap buffer(kBufW, kBufH, ox24RGB);
  // Worked case, the photo at 0.37: dw = 1480 and dh = min(1110, 1080) = 1080. Then sw = 4000, sh
  // = int(1080 / 0.37) = 2918, ox = 220 and oy = 0. Only the top 2918 source rows are drawn.
  const int32_t dw = std::min(int32_t(src.Width() * zoom), kBufW);
  const int32_t dh = std::min(int32_t(src.Height() * zoom), kBufH);
  const int32_t sw = std::min(src.Width(), int32_t(dw / zoom));
  const int32_t sh = std::min(src.Height(), int32_t(dh / zoom));
  const int32_t ox = (kBufW - dw) / 2, oy = (kBufH - dh) / 2;
  // Tables kept across frames, as the view keeps its own.
  TOXRenderTable tx, ty;
  for (auto _ : state) {
    RenderToTOXBitmap(src, buffer, tx, ty, nullptr, ox, oy, dw, dh, 0, 0, sw, sh, true, true, 255, filter, false,
                      oxroNormal, 1.0);
    benchmark::DoNotOptimize(buffer.ScanLine(kBufH / 2));
  }
  // For the photo at 0.37 this is 1480 x 1080 = 1,598,400 pixels.
  state.counters["dst_px"] = double(dw) * dh;
}

// The smaller of the two ratios, so both sides fit. For the page that is the height ratio, 1080 /
// 7016.
double FitZoom(TOXBitmap& b) { return std::min(double(kBufW) / b.Width(), double(kBufH) / b.Height()); }

void BM_PageFitNearest(benchmark::State& s) { RenderAtZoom(s, Page(), FitZoom(Page()), rfNone); }
void BM_PageFitBoxAverage(benchmark::State& s) { RenderAtZoom(s, Page(), FitZoom(Page()), rfFastLinear); }
void BM_PageFitProjectBW(benchmark::State& s) { RenderAtZoom(s, Page(), FitZoom(Page()), rfProjectBW); }
void BM_Photo37FastLinear(benchmark::State& s) { RenderAtZoom(s, Photo(), 0.37, rfFastLinear); }
void BM_Photo37Lanczos3(benchmark::State& s) { RenderAtZoom(s, Photo(), 0.37, rfLanczos3); }
void BM_Photo37Triangle(benchmark::State& s) { RenderAtZoom(s, Photo(), 0.37, rfTriangle); }
void BM_Photo37Nearest(benchmark::State& s) { RenderAtZoom(s, Photo(), 0.37, rfNone); }

BENCHMARK(BM_PageFitNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFitBoxAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFitProjectBW)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo37Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo37FastLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo37Triangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo37Lanczos3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
