// Despeck speed: our worker, the straightforward worker (re-walking groups
// from every pixel, one pixel at a time) and Leptonica's connected-component
// selection doing the same job, on scanned pages from the corpus and on
// synthetic 600-dpi pages. After the runs a summary gives the ratios.
//
// Leptonica's job: pixSelectByArea(page, N, connectivity, L_SELECT_IF_LTE)
// picks the black components of at most N pixels; XOR-ing them out of the
// page removes them, which is our worker with black noise on the whole page.
// Each Leptonica run is checked to give the same page as ours.
#include <allheaders.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "despeck_pages.h"
#include "heap_counter.h"
#include "image/bitmap.h"
#include "proc/despeck.h"
#include "proc/despeck_reference.h"

namespace oxbench {
namespace {

// A function-local static, so LoadPages can fill it before RegisterAll runs. Each registered
// benchmark keeps a pointer to one element, so nothing may be pushed after registration: a
// push_back that grows the vector would move the pages.
std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

// Copies stride bytes of each page row into the matching scan line. The bitmap must be ox1g and as
// large as the page.
void LoadInto(ox::TOXBitmap& bitmap, const Page& page) {
  for (int32_t y = 0; y < page.height; ++y) std::memcpy(bitmap.ScanLine(y), page.Row(y), size_t(page.stride));
}

// Our worker on a bitmap in memory (or, with file, in a temporary file).
void BM_Ours(benchmark::State& state, const Page* page, int32_t n, bool diagonals, bool file) {
  ox::TOXBitmap bitmap;
  if (file) bitmap.SetMinFileSize(0);
  if (!bitmap.Allocate(page->width, page->height, ox::ox1g)) {
    state.SkipWithError("cannot allocate the bitmap");
    return;
  }
  // The largest heap rise seen during the worker call over all iterations. Each rise is measured
  // from the level just before the call, after the peak is reset.
  int64_t work = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The worker changes the bitmap in place, so every iteration reloads the untouched page
    // outside the timing.
    LoadInto(bitmap, *page);
    ResetHeapPeak();
    const int64_t before = HeapBytesNow();
    state.ResumeTiming();
    ox::DespeckWorker(bitmap, 0, 0, page->width, page->height, 0, n, diagonals, nullptr, nullptr);
    state.PauseTiming();
    work = std::max(work, HeapPeak() - before);
    state.ResumeTiming();
  }
  state.counters["Mpx"] = double(page->Pixels()) / 1e6;
  state.counters["work_KiB"] = double(work) / 1024.0;
  // Bytes of working memory per pixel: with 1 MiB of work on the 4960 x 7016 page (34.8 Mpx), this
  // is about 0.03.
  state.counters["work_B_per_px"] = double(work) / double(page->Pixels());
}

// The straightforward worker, pixel by pixel.
void BM_Literal(benchmark::State& state, const Page* page, int32_t n, bool diagonals) {
  for (auto _ : state) {
    state.PauseTiming();
    // ReferenceDespeck changes its page, so each run works on a fresh copy, made outside the
    // timing.
    Page copy = *page;
    state.ResumeTiming();
    oxtest::ReferenceDespeck(copy, 0, 0, copy.width, copy.height, 0, n, diagonals, nullptr);
    benchmark::DoNotOptimize(copy.bits.data());
  }
  state.counters["Mpx"] = double(page->Pixels()) / 1e6;
}

// Leptonica keeps 32-bit words in machine order with 1 = black.
PIX* ToPix(const Page& page) {
  PIX* pix = pixCreate(page.width, page.height, 1);
  const int64_t wplBytes = int64_t(pixGetWpl(pix)) * 4;
  uint8_t* data = reinterpret_cast<uint8_t*>(pixGetData(pix));
  for (int32_t y = 0; y < page.height; ++y) {
    const uint8_t* src = page.Row(y);
    uint8_t* dst = data + y * wplBytes;
    // The bits are inverted because Leptonica wants 1 = black. Per row, no more bytes are copied
    // than both row sizes hold.
    for (int64_t i = 0; i < std::min(wplBytes, page.stride); ++i) dst[i] = uint8_t(~src[i]);
  }
  // The byte swap turns the file-order bytes into the machine-order words Leptonica reads.
  // Afterwards, clearing the pad bits removes the black that inversion gave the bits past the
  // width.
  pixEndianByteSwap(pix);
  pixSetPadBits(pix, 0);
  return pix;
}

bool SamePixels(PIX* pix, const Page& page) {
  for (int32_t y = 0; y < page.height; ++y) {
    for (int32_t x = 0; x < page.width; ++x) {
      l_uint32 black = 0;
      pixGetPixel(pix, x, y, &black);
      // A set bit in Page is white, so equal truth values mean the two pages disagree: Leptonica
      // black with Page set, or Leptonica white with Page clear.
      if ((black != 0) == page.Get(x, y)) return false;
    }
  }
  return true;
}

void BM_Leptonica(benchmark::State& state, const Page* page, int32_t n, bool diagonals) {
  PIX* source = ToPix(*page);
  PIX* work = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    // pixXor changes work in place, so each run starts from a fresh copy. The last run's result
    // stays in work for the check below.
    pixDestroy(&work);
    work = pixCopy(nullptr, source);
    state.ResumeTiming();
    l_int32 changed = 0;
    // Selects the components of at most n pixels, 8-connected with diagonals and 4-connected
    // without. They are a subset of work, so XOR-ing them clears exactly those pixels.
    PIX* small = pixSelectByArea(work, l_float32(n), diagonals ? 8 : 4, L_SELECT_IF_LTE, &changed);
    pixXor(work, work, small);
    pixDestroy(&small);
  }
  // Same job as ours?
  Page ours = *page;
  {
    // Our result is made once, outside the timing, from an unchanged copy of the page.
    ox::TOXBitmap bitmap(page->width, page->height, ox::ox1g);
    LoadInto(bitmap, *page);
    ox::DespeckWorker(bitmap, 0, 0, page->width, page->height, 0, n, diagonals, nullptr, nullptr);
    for (int32_t y = 0; y < page->height; ++y) std::memcpy(ours.Row(y), bitmap.ScanLine(y), size_t(page->stride));
  }
  const bool same = SamePixels(work, ours);
  if (!same) std::fprintf(stderr, "Leptonica and our worker differ on %s N=%d\n", page->name.c_str(), n);
  // Set to 1 when the pages match and 0 when they differ, so a mismatch also shows in the results
  // table.
  state.counters["same_as_ours"] = same ? 1 : 0;
  state.counters["Mpx"] = double(page->Pixels()) / 1e6;
  pixDestroy(&work);
  pixDestroy(&source);
}

std::string Key(const std::string& page, int32_t n, bool diagonals) {
  // For example, "feyn/N20/c8".
  return page + "/N" + std::to_string(n) + "/c" + (diagonals ? "8" : "4");
}

void RegisterAll() {
  const std::vector<int32_t> sizes = {5, 20, 100};
  // Each page gets six combinations (three sizes, two connectivities) for ours and Leptonica. The
  // in-file run is added only for a4_600dpi at N=20. The literal run is added at N=20 on every
  // page but page10000, with a single iteration.
  for (const Page& page : Pages()) {
    const bool literalPage = page.name != "page10000";
    for (int32_t n : sizes) {
      for (bool diagonals : {false, true}) {
        const std::string key = Key(page.name, n, diagonals);
        benchmark::RegisterBenchmark(("ours/" + key).c_str(), BM_Ours, &page, n, diagonals, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("leptonica/" + key).c_str(), BM_Leptonica, &page, n, diagonals)
            ->Unit(benchmark::kMillisecond);
        if (n == 20 && page.name == "a4_600dpi") {
          benchmark::RegisterBenchmark(("ours_file/" + key).c_str(), BM_Ours, &page, n, diagonals, true)
              ->Unit(benchmark::kMillisecond);
        }
        if (n == 20 && literalPage) {
          benchmark::RegisterBenchmark(("literal/" + key).c_str(), BM_Literal, &page, n, diagonals)
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1);
        }
      }
    }
  }
}

void LoadPages() {
  const char* env = std::getenv("OX_CORPUS_DIR");
  // An unset or empty OX_CORPUS_DIR falls back to the build's default folder.
  const std::string corpus = env && *env ? env : OX_DEFAULT_CORPUS_DIR;
  for (const char* name : {"feyn.pbm", "scots-frag.pbm", "shearer.148.pbm"}) {
    Page page;
    std::string error;
    if (ReadPbm(corpus + "/scans/" + name, page, error)) {
      // Drops the four-character extension: "feyn.pbm" gives "feyn".
      page.name = std::string(name).substr(0, std::string(name).size() - 4);
      Pages().push_back(std::move(page));
    } else {
      std::fprintf(stderr, "SKIPPED scan workload %s: %s (set OX_CORPUS_DIR)\n", name, error.c_str());
      // A missing scan registers a benchmark that only reports the error. The miss then appears in
      // the results table and not just on stderr.
      benchmark::RegisterBenchmark((std::string("scan_missing/") + name).c_str(),
                                   [error](benchmark::State& state) {
                                     // The state loop must run before SkipWithError is reported.
                                     for (auto _ : state) {
                                     }
                                     state.SkipWithError(("corpus scan missing: " + error).c_str());
                                   })
          ->Iterations(1);
    }
  }
  Pages().push_back(SyntheticTextPage("a4_600dpi", 4960, 7016, 1));
  Pages().push_back(SyntheticTextPage("page10000", 10000, 10000, 2));
}

// Keeps each run's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Errored runs and aggregates are kept out of the summary.
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      const size_t suffix = name.find("/iterations:");
      // Iterations(1) adds a suffix to the name. For example, "literal/feyn/N20/c4/iterations:1"
      // becomes "literal/feyn/N20/c4", so it matches the ours/ key.
      if (suffix != std::string::npos) name.erase(suffix);
      // CPU time: every contender runs on one thread, and on a shared
      // machine wall time mostly measures the neighbours.
      times_[name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    std::printf("\nCPU time per run\n%-32s %12s %12s %12s %10s %10s\n", "workload", "ours ms", "leptonica ms", "literal ms",
                "lept/ours", "lit/ours");
    for (const auto& [name, ours] : times_) {
      // rfind at position 0 is a prefix test. Names starting with "ours_file/" fail it, so only
      // ours/ rows lead the table.
      if (name.rfind("ours/", 0) != 0) continue;
      const std::string key = name.substr(5);
      const double lept = Find("leptonica/" + key);
      const double lit = Find("literal/" + key);
      std::printf("%-32s %12.2f %12s %12s %10s %10s\n", key.c_str(), ours, Text(lept).c_str(), Text(lit).c_str(),
                  Ratio(lept, ours).c_str(), Ratio(lit, ours).c_str());
    }
  }

 private:
  double Find(const std::string& name) const {
    auto it = times_.find(name);
    // -1 marks a benchmark that did not run, was filtered out or failed. Text and Ratio print it
    // as "-".
    return it == times_.end() ? -1 : it->second;
  }
  static std::string Text(double v) {
    if (v < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
  }
  static std::string Ratio(double a, double b) {
    if (a < 0 || b <= 0) return "-";
    char buf[32];
    // For example, Leptonica at 30 ms against ours at 12 ms gives "2.5x".
    std::snprintf(buf, sizeof buf, "%.1fx", a / b);
    return buf;
  }
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  // Limits Leptonica's messages to errors, so they do not mix into the tables.
  setMsgSeverity(L_SEVERITY_ERROR);
  benchmark::Initialize(&argc, argv);
  // Flags are parsed first, the pages are loaded next, and only then are benchmarks registered,
  // because registration points into the loaded pages.
  oxbench::LoadPages();
  oxbench::RegisterAll();
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Printed after every run has been reported, so all the times are in place.
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
