// Load speed: TOrvexIO::LoadFromFile of large BMP and binary PNM files
// against reading the same file's bytes plainly (open, read() into a
// buffer, close), which is the floor any loader stands on. The files are
// written into a private temporary folder when the program starts and
// removed when it ends; the files are hot in the page cache for both.
//
// Files: a 24-bit 6000 x 4000 photo-sized BMP and P6, a 1-bit 4960 x 7016
// page (A4 at 600 dpi) as BMP and P4. Each result carries MB/s of file data
// (bytes_per_second in the table; a summary at the end gives MB/s with
// 1 MB = 10^6 bytes).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "io/orvex_io.h"
#include "temp_folder.h"

namespace oxbench {
namespace {

struct BenchFile {
  std::string label;  // shown in the benchmark name
  std::string path;
  int64_t size = 0;
};


std::vector<BenchFile>& Files() {
  static std::vector<BenchFile> files;
  return files;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "bench_load: %s %s: %s\n", what.c_str(), path.c_str(), std::strerror(errno));
  TempFolder::Remove();
  std::exit(1);
}

// Writes everything or stops the program: a benchmark on a half-written
// file would measure nothing useful.
void WriteAll(int fd, const void* data, size_t n, const std::string& path) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w <= 0) Fail("cannot write", path);
    p += w;
    n -= size_t(w);
  }
}

void PutLE16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutLE32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Scanned-page look: mostly white with short dark runs, deterministic.
bool PageInk(int64_t x, int64_t y) {
  const uint32_t h = uint32_t(x / 7) * 2654435761u ^ uint32_t(y / 11) * 40503u;
  return (h >> 27) == 0 && (x % 7) < 5 && (y % 11) < 8;
}

// Photo-like colours: smooth gradients with a little texture.
void PhotoPixel(int64_t x, int64_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = uint8_t((x * 255) / 6000 + ((x * y) & 7));
  g = uint8_t((y * 255) / 4000);
  b = uint8_t(((x + y) * 255) / 10000 ^ ((x >> 3) & 15));
}

// A BITMAPINFOHEADER BMP, bottom-up rows padded to 4 bytes.
void WriteBmp(const std::string& path, int32_t w, int32_t h, int bits) {
  const int64_t rowBytes = ((int64_t(w) * bits + 31) / 32) * 4;
  const uint32_t paletteBytes = bits == 1 ? 8 : 0;
  const uint32_t offset = 14 + 40 + paletteBytes;
  std::vector<uint8_t> head;
  head.push_back('B');
  head.push_back('M');
  PutLE32(head, uint32_t(offset + rowBytes * h));
  PutLE32(head, 0);
  PutLE32(head, offset);
  PutLE32(head, 40);
  PutLE32(head, uint32_t(w));
  PutLE32(head, uint32_t(h));
  PutLE16(head, 1);
  PutLE16(head, uint16_t(bits));
  PutLE32(head, 0);  // BI_RGB
  PutLE32(head, uint32_t(rowBytes * h));
  PutLE32(head, 23622);  // 600 dpi in pixels per metre
  PutLE32(head, 23622);
  PutLE32(head, bits == 1 ? 2 : 0);
  PutLE32(head, 0);
  if (bits == 1) {
    PutLE32(head, 0x00000000);  // index 0 black
    PutLE32(head, 0x00FFFFFF);  // index 1 white
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) Fail("cannot create", path);
  WriteAll(fd, head.data(), head.size(), path);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  for (int64_t fileRow = 0; fileRow < h; ++fileRow) {
    const int64_t y = h - 1 - fileRow;
    std::fill(row.begin(), row.end(), 0);
    for (int64_t x = 0; x < w; ++x) {
      if (bits == 1) {
        if (!PageInk(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));  // white = index 1
      } else {
        PhotoPixel(x, y, row[size_t(3 * x + 2)], row[size_t(3 * x + 1)], row[size_t(3 * x)]);
      }
    }
    WriteAll(fd, row.data(), row.size(), path);
  }
  close(fd);
}

// Binary P4 (1 = black) or P6 (8-bit RGB).
void WritePnm(const std::string& path, int32_t w, int32_t h, int magic) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) Fail("cannot create", path);
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
  // "literal" + std::string chains.
  std::string head = "P";
  head += std::to_string(magic);
  head += '\n';
  head += std::to_string(w);
  head += ' ';
  head += std::to_string(h);
  head += magic == 6 ? "\n255\n" : "\n";
  WriteAll(fd, head.data(), head.size(), path);
  const int64_t rowBytes = magic == 4 ? (int64_t(w) + 7) / 8 : int64_t(w) * 3;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  for (int64_t y = 0; y < h; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int64_t x = 0; x < w; ++x) {
      if (magic == 4) {
        if (PageInk(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      } else {
        PhotoPixel(x, y, row[size_t(3 * x)], row[size_t(3 * x + 1)], row[size_t(3 * x + 2)]);
      }
    }
    WriteAll(fd, row.data(), row.size(), path);
  }
  close(fd);
}

int64_t FileSize(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  const off_t n = lseek(fd, 0, SEEK_END);
  close(fd);
  return int64_t(n);
}

void MakeFiles() {
  if (!TempFolder::Create("ox-bench-load")) Fail("cannot create the folder", "/tmp/ox-bench-load-*");
  const std::string d = TempFolder::Path() + "/";
  WriteBmp(d + "photo24.bmp", 6000, 4000, 24);
  WriteBmp(d + "page1.bmp", 4960, 7016, 1);
  WritePnm(d + "page.pbm", 4960, 7016, 4);
  WritePnm(d + "photo.ppm", 6000, 4000, 6);
  for (const char* name : {"photo24.bmp", "page1.bmp", "page.pbm", "photo.ppm"})
    Files().push_back({name, d + name, FileSize(d + name)});
}

void SetRate(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  state.counters["file_MB"] = double(bytes) / 1e6;
}

// The console table, then one line per file: plain read and load in MB/s
// (10^6 bytes per second of wall time) and the slowdown, how many times
// longer the load takes than the read.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved run reads cleanly.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) {
        fFailed.insert(r.run_name.function_name);
        continue;
      }
      const auto bps = r.counters.find("bytes_per_second");
      if (bps == r.counters.end()) continue;
      const double mbps = bps->second.value / 1e6;
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate) {
        // With repetitions the library's own mean is the figure to show.
        if (r.aggregate_name == "mean") fMeans[name] = mbps;
        continue;
      }
      Sum& sum = fSums[name];
      sum.total += mbps;
      ++sum.count;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-14s %12s %12s %10s\n", "file", "read MB/s", "load MB/s", "slowdown");
    for (const BenchFile& f : Files()) {
      const std::string read = Shown("ReadBytes/" + f.label);
      const std::string load = Shown("LoadFromFile/" + f.label);
      const double r = Rate("ReadBytes/" + f.label), l = Rate("LoadFromFile/" + f.label);
      const std::string slowdown = r > 0 && l > 0 ? Format(r / l, "%.2f") : "-";
      std::printf("%-14s %12s %12s %10s\n", f.label.c_str(), read.c_str(), load.c_str(), slowdown.c_str());
    }
    std::fflush(stdout);
  }

 private:
  double Rate(const std::string& name) const {
    if (const auto m = fMeans.find(name); m != fMeans.end()) return m->second;
    const auto it = fSums.find(name);
    return it == fSums.end() || it->second.count == 0 ? 0.0 : it->second.total / it->second.count;
  }
  static std::string Format(double v, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
  }
  // The rate, "failed", or "-" for a benchmark left out by a filter.
  std::string Shown(const std::string& name) const {
    if (fFailed.count(name)) return "failed";
    const double rate = Rate(name);
    return rate > 0 ? Format(rate, "%.0f") : "-";
  }
  struct Sum {
    double total = 0;
    int count = 0;
  };
  std::set<std::string> fFailed;
  std::map<std::string, double> fMeans;
  std::map<std::string, Sum> fSums;
};

// The floor: open, read() the whole file into a buffer made beforehand, close.
void BM_ReadBytes(benchmark::State& state, const BenchFile* file) {
  std::vector<uint8_t> buffer(size_t(file->size));
  for (auto _ : state) {
    const int fd = open(file->path.c_str(), O_RDONLY);
    int64_t got = 0;
    while (got < file->size) {
      const ssize_t n = read(fd, buffer.data() + got, size_t(file->size - got));
      if (n <= 0) break;
      got += n;
    }
    close(fd);
    if (got != file->size) {
      state.SkipWithError("short read");
      return;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  SetRate(state, file->size);
}

// The library: one input component loads the file again and again into
// its bitmap, as the demo window reloads into the view's bitmap.
void BM_LoadFromFile(benchmark::State& state, const BenchFile* file) {
  ox::TOrvexIO io;
  for (auto _ : state) {
    if (!io.LoadFromFile(file->path, true)) {
      state.SkipWithError("the load failed");
      return;
    }
    benchmark::DoNotOptimize(io.OXBitmap());
  }
  state.counters["width"] = io.Params().Width;
  state.counters["height"] = io.Params().Height;
  SetRate(state, file->size);
}

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  oxbench::MakeFiles();
  for (const oxbench::BenchFile& f : oxbench::Files()) {
    benchmark::RegisterBenchmark(("ReadBytes/" + f.label).c_str(), oxbench::BM_ReadBytes, &f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("LoadFromFile/" + f.label).c_str(), oxbench::BM_LoadFromFile, &f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  oxbench::TempFolder::Remove();
  return 0;
}
