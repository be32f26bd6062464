// What the window's despeck preview costs after the user moves the track
// bar: a private copy of the page (made once per page state, measured
// here with every search to be safe) and the find-only despeck pass, which
// reports the specks a despeck would remove without changing the page. The
// page is A4 at 600 dpi (4960 x 7016), synthetic text with scanner salt.
//
// Peer in the same run: the despeck itself on a copy of the page (what a
// preview by "despeck a copy and compare" would at least cost).
//
// Goal: the overlay within 100 ms of the last move; the search is what
// takes the time (drawing touches only the runs in the window).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "despeck_pages.h"
#include "image/bitmap.h"
#include "proc/despeck.h"
#include "timing_reporter.h"

namespace oxbench {
namespace {

using namespace ox;

constexpr int32_t kA4W = 4960, kA4H = 7016;

TOXBitmap& ThePage() {
  static std::unique_ptr<TOXBitmap> page = [] {
    const Page src = SyntheticTextPage("a4", kA4W, kA4H, 17);
    auto b = std::make_unique<TOXBitmap>(kA4W, kA4H, ox1g);
    for (int32_t y = 0; y < kA4H; ++y) std::memcpy(b->ScanLine(y), src.Row(y), size_t((kA4W + 7) / 8));
    return b;
  }();
  return *page;
}

void BM_Find(benchmark::State& state) {
  const int32_t size = int32_t(state.range(0));
  TOXBitmap& page = ThePage();
  std::vector<TOXPixelRun> runs;
  int64_t groups = 0;
  for (auto _ : state) {
    TOXBitmap copy;
    copy.Assign(page);
    DespeckFind(copy, 0, 0, kA4W, kA4H, 0, size, true, runs, nullptr, &groups);
    benchmark::DoNotOptimize(runs.data());
  }
  state.counters["groups"] = double(groups);
  state.counters["runs"] = double(runs.size());
}

void BM_DespeckCopy(benchmark::State& state) {
  const int32_t size = int32_t(state.range(0));
  TOXBitmap& page = ThePage();
  int64_t groups = 0;
  for (auto _ : state) {
    TOXBitmap copy;
    copy.Assign(page);
    DespeckWorker(copy, 0, 0, kA4W, kA4H, 0, size, true, nullptr, nullptr, &groups);
    benchmark::DoNotOptimize(copy.ScanLine(0));
  }
  state.counters["groups"] = double(groups);
}

class Summary : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nDespeck preview on A4 600 dpi (%d x %d); ms (wall / cpu)\n", kA4W, kA4H);
    std::printf("%-6s %17s %17s %s\n", "size", "find (preview)", "despeck a copy", "goal < 100 ms");
    for (int size : {1, 5, 20}) {
      const std::string f = "find/" + std::to_string(size), d = "despeck_copy/" + std::to_string(size);
      const Times a = Get(f), b = Get(d);
      std::printf("%-6d %17s %17s %s\n", size, Shown(a, f).c_str(), Shown(b, d).c_str(),
                  a.n ? (a.wall < 100 ? "met" : "MISSED") : "-");
    }
    std::fflush(stdout);
  }
};

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace oxbench;
  for (int size : {1, 5, 20}) {
    benchmark::RegisterBenchmark(("find/" + std::to_string(size)).c_str(), BM_Find)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("despeck_copy/" + std::to_string(size)).c_str(), BM_DespeckCopy)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
