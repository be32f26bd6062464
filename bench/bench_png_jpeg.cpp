// PNG and JPEG loading: our loaders against the bare libraries they stand
// on, in the same run.
//
// The picture: 4000 x 3000 RGB, photo-like (smooth gradients, a few
// soft-edged objects, fine texture and a little sensor-like noise, all
// deterministic). At start it is written with libpng (default zlib level
// and filter choice) and with libjpeg at quality 90 (baseline, and
// progressive with the library's standard scan script) into a private
// temporary folder removed at the end.
//
// Contenders per file:
//   ours       TOrvexIO::LoadFromFile (the input component: detection, the
//              reader, our bitmap);
//   ours_1/8   the same with Params().JPEG_Scale = ioJPEG_EIGHTH (JPEG);
//   libpng     png_read_image of the whole picture into one RGB buffer;
//   libjpeg    jpeg_read_scanlines into one RGB buffer, scale_denom 8 for
//              the 1/8 case.
// The bare libraries open the file themselves too (stdio), so both sides
// pay for the file access; the files are hot in the page cache.
//
// The summary gives milliseconds and our overhead
// (ours - bare) / bare in %. Goal: at most 10 %.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "io/orvex_io.h"
#include "io/params/jpeg_params.h"

#include "timing_reporter.h"
#include "temp_folder.h"

namespace oxbench {
namespace {

constexpr int32_t kW = 4000, kH = 3000;

struct Workload {
  std::string label;  // e.g. "png", "jpeg_base_1/8"
  std::string path;
  bool jpeg = false;
  int scaleDenom = 1;
  int64_t size = 0;
  int32_t outW = 0, outH = 0;  // what our loader produced in the check
  std::string check;
};

std::vector<Workload>& Workloads() {
  static std::vector<Workload> w;
  return w;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_png_jpeg: %s\n", what.c_str());
  TempFolder::Remove();
  std::exit(1);
}

// ------------------------------------------------------------ the picture

uint32_t Hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

uint8_t Clamp8(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// One RGB row: a sky-to-ground gradient with slow waves, three soft discs
// (objects), a fine texture on the ground half and +-4 levels of noise.
void PhotoRow(int32_t y, std::vector<uint8_t>& row) {
  struct Disc {
    double cx, cy, r, R, G, B;
  };
  static const Disc discs[] = {{1100, 1300, 520, 200, 60, 40}, {2700, 1700, 700, 40, 120, 60},
                               {3400, 700, 300, 240, 220, 120}};
  const double fy = double(y) / kH;
  for (int32_t x = 0; x < kW; ++x) {
    const double fx = double(x) / kW;
    const double wave = 18 * std::sin(fx * 9.0 + fy * 4.0) + 10 * std::sin(fx * 23.0 - fy * 17.0);
    double r, g, b;
    if (fy < 0.45) {  // sky
      r = 90 + 100 * fy + wave;
      g = 140 + 80 * fy + wave;
      b = 230 - 40 * fy + 0.5 * wave;
    } else {  // ground with texture
      const double tex = 14 * std::sin(x * 0.35) * std::sin(y * 0.27);
      r = 110 + 40 * fx + wave + tex;
      g = 95 + 30 * fy + wave + tex;
      b = 60 + 20 * fx + 0.5 * wave + tex;
    }
    for (const Disc& d : discs) {
      const double dist = std::hypot(x - d.cx, y - d.cy);
      const double a = std::clamp((d.r - dist) / 12.0, 0.0, 1.0);  // 12-pixel soft edge
      if (a > 0) {
        const double shade = 1.0 - 0.35 * dist / d.r;
        r = r * (1 - a) + d.R * shade * a;
        g = g * (1 - a) + d.G * shade * a;
        b = b * (1 - a) + d.B * shade * a;
      }
    }
    const double n = double(int(Hash(uint32_t(x), uint32_t(y)) % 9) - 4);
    row[size_t(3 * x)] = Clamp8(r + n);
    row[size_t(3 * x + 1)] = Clamp8(g + n);
    row[size_t(3 * x + 2)] = Clamp8(b + n);
  }
}

void WritePng(const std::string& path, const std::vector<uint8_t>& rgb) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) Fail("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) Fail("libpng could not write " + path);
  png_init_io(png, fp);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < kH; ++y) png_write_row(png, rgb.data() + size_t(y) * kW * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(fp);
}

void WriteJpeg(const std::string& path, const std::vector<uint8_t>& rgb, bool progressive) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) Fail("cannot create " + path);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, fp);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(c.next_scanline) * kW * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(fp);
}

int64_t FileSize(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  const off_t n = lseek(fd, 0, SEEK_END);
  close(fd);
  return int64_t(n);
}

// ------------------------------------------------------------ bare decoders

// libpng: the whole picture into `out` (RGB, 8 bits). False on failure.
bool BarePng(const std::string& path, std::vector<uint8_t>& out, std::vector<png_bytep>& rows, int32_t& w,
             int32_t& h) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return false;
  }
  png_init_io(png, fp);
  png_read_info(png, info);
  png_read_update_info(png, info);
  w = int32_t(png_get_image_width(png, info));
  h = int32_t(png_get_image_height(png, info));
  const size_t rowBytes = png_get_rowbytes(png, info);
  if (out.size() < rowBytes * size_t(h)) out.resize(rowBytes * size_t(h));
  rows.resize(size_t(h));
  for (int32_t y = 0; y < h; ++y) rows[size_t(y)] = out.data() + size_t(y) * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(fp);
  return true;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// libjpeg: the picture at 1/scaleDenom into `out` (RGB). False on failure.
bool BareJpeg(const std::string& path, int scaleDenom, std::vector<uint8_t>& out, int32_t& w, int32_t& h) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  jpeg_decompress_struct c;
  JpegError err;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&c);
    std::fclose(fp);
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, fp);
  jpeg_read_header(&c, TRUE);
  c.out_color_space = JCS_RGB;
  c.scale_num = 1;
  c.scale_denom = unsigned(scaleDenom);
  jpeg_start_decompress(&c);
  w = int32_t(c.output_width);
  h = int32_t(c.output_height);
  const size_t rowBytes = size_t(c.output_width) * c.output_components;
  if (out.size() < rowBytes * c.output_height) out.resize(rowBytes * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = out.data() + size_t(c.output_scanline) * rowBytes;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  std::fclose(fp);
  return true;
}

bool OursLoad(ox::TOrvexIO& io, const Workload& wl) {
  // Set before every load: the option belongs to the parameters the
  // component reuses, and a reader may change it.
  io.Params().JPEG_Scale = wl.scaleDenom == 8 ? ox::ioJPEG_EIGHTH : ox::ioJPEG_FULLSIZE;
  return io.LoadFromFile(wl.path, true);
}

// ------------------------------------------------------------ setup

void MakeFiles() {
  if (!TempFolder::Create("ox-bench-pngjpeg"))
    Fail(std::string("cannot create a temporary folder: ") + std::strerror(errno));
  std::vector<uint8_t> rgb(size_t(kW) * kH * 3), row(size_t(kW) * 3);
  for (int32_t y = 0; y < kH; ++y) {
    PhotoRow(y, row);
    std::copy(row.begin(), row.end(), rgb.begin() + ptrdiff_t(size_t(y) * row.size()));
  }
  const std::string d = TempFolder::Path() + "/";
  WritePng(d + "photo.png", rgb);
  WriteJpeg(d + "photo_base.jpg", rgb, false);
  WriteJpeg(d + "photo_prog.jpg", rgb, true);
  auto add = [](const std::string& label, const std::string& path, bool jpeg, int scaleDenom) {
    Workload wl;
    wl.label = label;
    wl.path = path;
    wl.jpeg = jpeg;
    wl.scaleDenom = scaleDenom;
    Workloads().push_back(wl);
  };
  add("png", d + "photo.png", false, 1);
  add("jpeg_baseline", d + "photo_base.jpg", true, 1);
  add("jpeg_baseline_1/8", d + "photo_base.jpg", true, 8);
  add("jpeg_progressive", d + "photo_prog.jpg", true, 1);
  add("jpeg_progressive_1/8", d + "photo_prog.jpg", true, 8);
  // One load each before timing: both sides must succeed and agree on the
  // size, or the comparison means nothing.
  for (Workload& wl : Workloads()) {
    wl.size = FileSize(wl.path);
    ox::TOrvexIO io;
    if (!OursLoad(io, wl)) {
      wl.check = "ours failed";
      continue;
    }
    wl.outW = io.OXBitmap()->Width();
    wl.outH = io.OXBitmap()->Height();
    std::vector<uint8_t> buf;
    std::vector<png_bytep> rows;
    int32_t w = 0, h = 0;
    const bool ok = wl.jpeg ? BareJpeg(wl.path, wl.scaleDenom, buf, w, h) : BarePng(wl.path, buf, rows, w, h);
    if (!ok)
      wl.check = "bare failed";
    else
      wl.check = w == wl.outW && h == wl.outH ? "same size" : "SIZE DIFFERS";
  }
}

// ------------------------------------------------------------ benchmarks

void BM_Ours(benchmark::State& state, const Workload* wl) {
  ox::TOrvexIO io;
  for (auto _ : state) {
    if (!OursLoad(io, *wl)) {
      state.SkipWithError("the load failed");
      return;
    }
    benchmark::DoNotOptimize(io.OXBitmap()->ScanLine(0));
  }
  state.counters["out_w"] = io.OXBitmap()->Width();
  state.counters["out_h"] = io.OXBitmap()->Height();
}

void BM_Bare(benchmark::State& state, const Workload* wl) {
  std::vector<uint8_t> buf;
  std::vector<png_bytep> rows;
  int32_t w = 0, h = 0;
  for (auto _ : state) {
    const bool ok = wl->jpeg ? BareJpeg(wl->path, wl->scaleDenom, buf, w, h) : BarePng(wl->path, buf, rows, w, h);
    if (!ok) {
      state.SkipWithError("the bare library failed");
      return;
    }
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  state.counters["out_w"] = w;
  state.counters["out_h"] = h;
}

// ------------------------------------------------------------ summary

// Per workload the wall and CPU milliseconds (the median with repetitions)
// and the overhead from CPU time: every contender runs on one thread, and
// CPU time is what another job on the machine disturbs least.
class SummaryReporter : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nPNG / JPEG loading, ms (wall / CPU); overhead = (ours - bare) / bare from CPU time\n");
    std::printf("%-22s %10s %10s %-10s %17s %17s %10s %7s\n", "workload", "file_KB", "output", "check", "ours",
                "bare", "overhead", "goal");
    for (const Workload& wl : Workloads()) {
      const std::string bareName = (wl.jpeg ? "libjpeg/" : "libpng/") + wl.label;
      const Times o = Get("ours/" + wl.label), b = Get(bareName);
      std::string over = "-", goal = "-";
      if (o.n && b.n && b.cpu > 0) {
        const double pct = (o.cpu - b.cpu) / b.cpu * 100.0;
        char s[16];
        std::snprintf(s, sizeof s, "%+.1f %%", pct);
        over = s;
        goal = pct <= 10.0 ? "met" : "MISSED";
      }
      const std::string out = std::to_string(wl.outW) + "x" + std::to_string(wl.outH);
      std::printf("%-22s %10.0f %10s %-10s %17s %17s %10s %7s\n", wl.label.c_str(), double(wl.size) / 1e3,
                  out.c_str(), wl.check.c_str(), Shown(o, "ours/" + wl.label).c_str(), Shown(b, bareName).c_str(),
                  over.c_str(), goal.c_str());
    }
    std::printf("goal: overhead <= 10 %%\n");
    std::fflush(stdout);
  }

};

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  oxbench::MakeFiles();
  for (const oxbench::Workload& wl : oxbench::Workloads()) {
    benchmark::RegisterBenchmark(("ours/" + wl.label).c_str(), oxbench::BM_Ours, &wl)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(((wl.jpeg ? "libjpeg/" : "libpng/") + wl.label).c_str(), oxbench::BM_Bare, &wl)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  oxbench::TempFolder::Remove();
  return 0;
}
