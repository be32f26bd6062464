// Pixel-format conversion speed on a scanner-sized colour page: a 24-bit A4
// page at 300 dpi (2480 x 3508) reduced to black and white (ox1g, threshold
// at the grey of the mean colour, what the despeck frame does to a colour
// image) and to a 256-colour palette (ox8p, NeuQuant). Each run converts a
// fresh copy of the page; copying and freeing are outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "image/bitmap.h"

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;

// A deterministic stand-in for a photograph: smooth colour gradients and
// soft blobs (so that the palette quantizer has real work), a little
// sensor-like noise from a fixed linear congruential generator, and a few
// hard-edged dark bands like text or frames.
ox::TOXBitmap& Page() {
  static std::unique_ptr<ox::TOXBitmap> page = [] {
    auto p = std::make_unique<ox::TOXBitmap>(kWidth, kHeight, ox::ox24RGB);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < kHeight; ++y) {
      uint8_t* row = p->ScanLine(y);
      const double fy = double(y) / kHeight;
      for (int32_t x = 0; x < kWidth; ++x) {
        const double fx = double(x) / kWidth;
        seed = seed * 1664525u + 1013904223u;
        const int noise = int((seed >> 24) & 15) - 8;
        double r = 128 + 90 * std::sin(6.0 * fx + 2.0 * fy) + 30 * std::cos(25.0 * fx * fy);
        double g = 120 + 80 * std::sin(4.0 * fy - 3.0 * fx + 1.0) + 25 * std::sin(40.0 * fx);
        double b = 110 + 100 * std::cos(5.0 * fx * fx + 3.0 * fy);
        if ((y / 40) % 25 == 3 && (x / 8) % 7 != 0) r = g = b = 20;  // dark bands
        auto put = [&](int i, double v) { row[x * 3 + i] = uint8_t(std::clamp(int(v) + noise, 0, 255)); };
        put(0, b);
        put(1, g);
        put(2, r);
      }
    }
    return p;
  }();
  return *page;
}

void BM_ConvertPage(benchmark::State& state, ox::TOXPixelFormat target) {
  ox::TOXBitmap& page = Page();
  for (auto _ : state) {
    state.PauseTiming();
    auto work = std::make_unique<ox::TOXBitmap>(page);
    state.ResumeTiming();
    work->SetPixelFormat(target);
    state.PauseTiming();
    if (work->PixelFormat() != target) state.SkipWithError("the conversion did not happen");
    work.reset();
    state.ResumeTiming();
  }
  state.counters["Mpx"] = double(kWidth) * kHeight / 1e6;
}

BENCHMARK_CAPTURE(BM_ConvertPage, A4_300dpi_24_to_ox1g, ox::ox1g)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConvertPage, A4_300dpi_24_to_ox8p, ox::ox8p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
