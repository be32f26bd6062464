// Saving PNG and JPEG: the input component's save against the bare
// libraries the writers stand on, in the same run.
//
// The picture: 3000 x 2000 RGB, smooth gradients with a little
// deterministic noise (so that neither compressor has it too easy).
//
// Contenders per format:
//   ours        TOrvexIO::SaveToFile: row preparation, the writer, and the
//               atomic replacement (temporary file, fsync, rename);
//   bare        libpng (zlib level 6, default filters) or libjpeg
//               (quality 90, 4:4:4 like our default) writing the same rows
//               to a file with stdio;
//   bare+fsync  the same, followed by fsync, which is what a save that
//               survives a crash costs at the least.
// Every contender writes into a private temporary folder removed at the
// end. The summary compares ours with bare+fsync (the fair peer: ours
// promises durability) by CPU time, which other jobs on a shared machine
// disturb least; the wall times show what the fsync itself costs.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "io/orvex_io.h"
#include "temp_folder.h"
#include "timing_reporter.h"

namespace oxbench {
namespace {

constexpr int32_t kW = 3000, kH = 2000;

// Red, green, blue rows of the picture, top first.
std::vector<uint8_t>& Picture() {
  static std::vector<uint8_t> rgb = [] {
    std::vector<uint8_t> p(size_t(kW) * kH * 3);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = int(seed >> 29) - 4;
        uint8_t* q = &p[(size_t(y) * kW + x) * 3];
        q[0] = uint8_t(std::clamp(x * 255 / kW + noise, 0, 255));
        q[1] = uint8_t(std::clamp(y * 255 / kH + noise, 0, 255));
        q[2] = uint8_t(std::clamp((x + y) * 255 / (kW + kH) + noise, 0, 255));
      }
    return p;
  }();
  return rgb;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_save: %s\n", what.c_str());
  TempFolder::Remove();
  std::exit(1);
}

void FinishFile(std::FILE* f, bool sync) {
  std::fflush(f);
  if (sync && fsync(fileno(f)) != 0) Fail("fsync failed");
  std::fclose(f);
}

void BarePNG(const std::string& path, bool sync) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) Fail("libpng failed");
  png_init_io(png, f);
  png_set_compression_level(png, 6);
  png_set_compression_buffer_size(png, 1 << 17);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < kH; ++y) png_write_row(png, &Picture()[size_t(y) * kW * 3]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  FinishFile(f, sync);
}

void BareJPEG(const std::string& path, bool sync) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot create " + path);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  for (int32_t y = 0; y < kH; ++y) {
    JSAMPROW row = &Picture()[size_t(y) * kW * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  FinishFile(f, sync);
}

ox::TOrvexIO& Component() {
  static ox::TOrvexIO io;
  static bool filled = [] {
    if (!io.OXBitmap()->Allocate(kW, kH, ox::ox24RGB)) Fail("cannot allocate the picture");
    for (int32_t y = 0; y < kH; ++y) {
      uint8_t* row = io.OXBitmap()->ScanLine(y);
      const uint8_t* src = &Picture()[size_t(y) * kW * 3];
      for (int32_t x = 0; x < kW; ++x) {
        row[3 * x] = src[3 * x + 2];
        row[3 * x + 1] = src[3 * x + 1];
        row[3 * x + 2] = src[3 * x];
      }
    }
    io.Params().JPEG_Quality = 90;
    io.Params().PNG_Compression = 6;
    return true;
  }();
  (void)filled;
  return io;
}

void BM_Ours(benchmark::State& state, const char* ext) {
  ox::TOrvexIO& io = Component();
  const std::string path = TempFolder::Path() + "/ours." + ext;
  for (auto _ : state)
    if (!io.SaveToFile(path)) state.SkipWithError(io.LastError().c_str());
  unlink(path.c_str());
}

void BM_Bare(benchmark::State& state, bool jpeg, bool sync) {
  const std::string path = TempFolder::Path() + (jpeg ? "/bare.jpg" : "/bare.png");
  for (auto _ : state) jpeg ? BareJPEG(path, sync) : BarePNG(path, sync);
  unlink(path.c_str());
}

class SummaryReporter : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSaving %d x %d RGB, ms (wall / CPU); overhead = (ours - bare+fsync) / bare+fsync, CPU time\n",
                kW, kH);
    std::printf("%-6s %17s %17s %17s %10s\n", "format", "ours", "bare", "bare+fsync", "overhead");
    for (const char* f : {"png", "jpeg"}) {
      const std::string o = std::string("ours/") + f, b = std::string("bare/") + f,
                        s = std::string("bare+fsync/") + f;
      const Times to = Get(o), ts = Get(s);
      std::string over = "-";
      if (to.n && ts.n && ts.cpu > 0) {
        char t[16];
        std::snprintf(t, sizeof t, "%+.1f %%", (to.cpu - ts.cpu) / ts.cpu * 100.0);
        over = t;
      }
      std::printf("%-6s %17s %17s %17s %10s\n", f, Shown(to, o).c_str(), Shown(Get(b), b).c_str(),
                  Shown(ts, s).c_str(), over.c_str());
    }
    std::fflush(stdout);
  }
};

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!oxbench::TempFolder::Create("oxbench-save")) {
    std::fprintf(stderr, "bench_save: cannot create a temporary folder\n");
    return 1;
  }
  oxbench::Picture();
  oxbench::Component();
  for (const char* f : {"png", "jpeg"}) {
    const bool jpeg = std::string(f) == "jpeg";
    benchmark::RegisterBenchmark((std::string("ours/") + f).c_str(), oxbench::BM_Ours, jpeg ? "jpg" : "png")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("bare/") + f).c_str(), oxbench::BM_Bare, jpeg, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("bare+fsync/") + f).c_str(), oxbench::BM_Bare, jpeg, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  oxbench::TempFolder::Remove();
  return 0;
}
