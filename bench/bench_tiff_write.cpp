// Group 4 TIFF writing against libtiff, in the same run.
//
// Workload: a synthetic A4 page at 600 dpi (4960 x 7016, text-like: lines
// of blocky glyphs with word gaps and paragraph breaks), written as one
// Group 4 strip into memory.
//
// Contenders:
//   ours     TIFFWriteStream (the registered writer) into a memory stream,
//            from an ox1g bitmap;
//   libtiff  TIFFClientOpen on memory, the page's tags, TIFFWriteScanline
//            of every row (bits already 1 = black, as libtiff wants them),
//            TIFFClose.
// Before timing, both files are decoded by our reader and compared with
// the page, so a fast but wrong encoder cannot pass unnoticed; the summary
// shows both file sizes.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/tiff_reader.h"
#include "formats/tiff/tiff_writer.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/params/tiff_params.h"
#include "io/progress_rec.h"
#include "support/libtiff_memory.h"

#include "timing_reporter.h"

namespace oxbench {
namespace {

constexpr int32_t kPageW = 4960, kPageH = 7016;

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// One row of the page, 1 = black: text lines of 100 px pitch between
// 1-inch margins, glyphs of 5 x 7 cells of 8 x 10 px on a 50 px advance,
// one in six a word gap, every eleventh line a paragraph break.
void BlackRow(int32_t y, uint8_t* row) {
  std::memset(row, 0, size_t((kPageW + 7) / 8));
  const int32_t top = 400, left = 600, right = kPageW - 600;
  if (y < top || y >= kPageH - 400) return;
  const int32_t line = (y - top) / 100, ly = (y - top) % 100;
  if (ly < 15 || ly >= 85 || line % 11 == 10) return;
  const int32_t cellRow = (ly - 15) / 10;
  const int32_t lineEnd = line % 11 == 9 ? left + int32_t(Hash(uint32_t(line), 7) % 2400) + 600 : right;
  for (int32_t gx = left, col = 0; gx + 40 <= lineEnd; gx += 50, ++col) {
    const uint32_t code = Hash(uint32_t(line), uint32_t(col));
    if (code % 6 == 0) continue;
    const uint32_t bits = Hash(code % 64, uint32_t(cellRow), 99);
    for (int32_t c = 0; c < 5; ++c) {
      if (!((bits >> c) & 1)) continue;
      for (int32_t x = gx + c * 8; x < gx + c * 8 + 8; ++x) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
}

struct Page {
  ox::TOXBitmap bitmap;               // ox1g, set = white
  std::vector<uint8_t> black;         // the same rows, 1 = black
  std::string check = "unchecked";
  size_t oursSize = 0, libtiffSize = 0;
};

Page& ThePage() {
  static Page page;
  return page;
}

void BuildPage() {
  Page& p = ThePage();
  const size_t rowBytes = (kPageW + 7) / 8;
  p.bitmap.Allocate(kPageW, kPageH, ox::ox1g);
  p.black.resize(rowBytes * kPageH);
  for (int32_t y = 0; y < kPageH; ++y) {
    uint8_t* b = p.black.data() + rowBytes * size_t(y);
    BlackRow(y, b);
    uint8_t* w = p.bitmap.ScanLine(y);
    for (size_t i = 0; i < rowBytes; ++i) w[i] = uint8_t(~b[i]);
  }
}

std::vector<uint8_t> WriteOurs() {
  ox::TOXMemoryStream stream;
  ox::TIOParams params;
  params.TIFF_Compression = ox::ioTIFF_G4FAX;
  params.SetDpi(600);
  ox::TProgressRec rec;
  ox::TIFFWriteStream(stream, {&ThePage().bitmap}, params, rec);
  return std::move(stream.Data());
}

std::vector<uint8_t> WriteLibtiff() {
  oxtest::LibTiffMemory out(nullptr, "w");
  TIFF* tif = out.Tiff();
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kPageW));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kPageH));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX4));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(kPageH));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 600.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 600.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
  const size_t rowBytes = (kPageW + 7) / 8;
  for (int32_t y = 0; y < kPageH; ++y)
    if (TIFFWriteScanline(tif, ThePage().black.data() + rowBytes * size_t(y), uint32_t(y), 0) != 1) return {};
  out.Close();
  return out.Bytes();
}

// Our reader gives back exactly the page.
bool SamePage(const std::vector<uint8_t>& file) {
  ox::TOXMemoryStream stream(file);
  ox::TOXBitmap back;
  ox::TIOParams params;
  bool aborting = false;
  ox::TProgressRec rec;
  rec.Aborting = &aborting;
  std::unique_ptr<ox::TOXBitmap> alpha;
  ox::TIFFReadBuiltin(stream, back, params, rec, false, alpha);
  if (aborting || back.Width() != kPageW || back.Height() != kPageH || back.PixelFormat() != ox::ox1g) return false;
  for (int32_t y = 0; y < kPageH; ++y)
    if (std::memcmp(back.ScanLine(y), ThePage().bitmap.ScanLine(y), size_t(kPageW / 8)) != 0) return false;
  return true;
}

void BM_Ours(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteOurs());
}

void BM_Libtiff(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteLibtiff());
}

class SummaryReporter : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const Page& p = ThePage();
    const Times ours = Get("ours/g4_a4_600dpi"), peer = Get("libtiff/g4_a4_600dpi");
    std::printf("\nGroup 4 write of an A4 600-dpi page, ms (wall / CPU); ratio = libtiff / ours (> 1: ours faster)\n");
    std::printf("%-10s %10s %10s %15s %15s %8s\n", "check", "ours B", "libtiff B", "ours", "libtiff", "ratio");
    char ratio[16] = "-";
    if (ours.n && peer.n && ours.cpu > 0) std::snprintf(ratio, sizeof ratio, "%.2f", peer.cpu / ours.cpu);
    std::printf("%-10s %10zu %10zu %15s %15s %8s\n", p.check.c_str(), p.oursSize, p.libtiffSize,
                Shown(ours, "ours/g4_a4_600dpi").c_str(), Shown(peer, "libtiff/g4_a4_600dpi").c_str(), ratio);
    std::fflush(stdout);
  }
};

void QuietHandler(const char*, const char*, va_list) {}

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TIFFSetWarningHandler(oxbench::QuietHandler);
  oxbench::BuildPage();
  const auto ours = oxbench::WriteOurs();
  const auto peer = oxbench::WriteLibtiff();
  oxbench::Page& page = oxbench::ThePage();
  page.oursSize = ours.size();
  page.libtiffSize = peer.size();
  const bool ok = oxbench::SamePage(ours) && oxbench::SamePage(peer);
  page.check = ok ? "same" : "DIFFERENT";
  if (!ok) {
    std::fprintf(stderr, "bench_tiff_write: a written page does not read back to the page\n");
    return 1;
  }
  benchmark::RegisterBenchmark("ours/g4_a4_600dpi", oxbench::BM_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("libtiff/g4_a4_600dpi", oxbench::BM_Libtiff)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
