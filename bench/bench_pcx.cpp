// PCX load speed: a 24-bit 6000 x 4000 run-length PCX (three planes)
// against our BMP loader on a 24-bit BMP of the same picture, both loaded
// by one input component from memory streams, so that only decoding is
// measured, and then from files, as a user opens them (from the page
// cache: the files were just written). Rates are per byte of decoded image
// (6000 x 4000 x 3 bytes), so the figures compare directly whatever the
// file sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/pcx/pcx_header.h"
#include "formats/pcx/pcx_image_decoder.h"
#include "io/orvex_io.h"
#include "temp_folder.h"

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

// Photo-like colours: smooth gradients with a little texture, and flat
// areas where runs form.
void PhotoPixel(int64_t x, int64_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
  if ((x / 500 + y / 500) % 3 == 0) {
    r = 200, g = 180, b = 40;
    return;
  }
  r = uint8_t((x * 255) / kWidth + ((x * y) & 7));
  g = uint8_t((y * 255) / kHeight);
  b = uint8_t(((x + y) * 255) / 10000 ^ ((x >> 3) & 15));
}

void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Append32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void AppendRle(std::vector<uint8_t>& out, const std::vector<uint8_t>& line) {
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
    if (n > 1 || line[i] >= 0xC0) {
      out.push_back(uint8_t(0xC0 | n));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += n;
  }
}

std::vector<uint8_t> MakePcx() {
  std::vector<uint8_t> f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
  Put16(f, 8, kWidth - 1);
  Put16(f, 10, kHeight - 1);
  Put16(f, 12, 300);
  Put16(f, 14, 300);
  f[65] = 3;
  Put16(f, 66, kWidth);
  std::vector<uint8_t> planes[3];
  for (auto& p : planes) p.resize(kWidth);
  for (int64_t y = 0; y < kHeight; ++y) {
    for (int64_t x = 0; x < kWidth; ++x) PhotoPixel(x, y, planes[0][size_t(x)], planes[1][size_t(x)], planes[2][size_t(x)]);
    for (const auto& p : planes) AppendRle(f, p);
  }
  return f;
}

std::vector<uint8_t> MakeBmp() {
  const int64_t rowBytes = (int64_t(kWidth) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> f = {'B', 'M'};
  Append32(f, uint32_t(54 + rowBytes * kHeight));
  Append32(f, 0);
  Append32(f, 54);
  Append32(f, 40);
  Append32(f, kWidth);
  Append32(f, kHeight);
  f.insert(f.end(), {1, 0, 24, 0});
  Append32(f, 0);
  Append32(f, uint32_t(rowBytes * kHeight));
  Append32(f, 11811);
  Append32(f, 11811);
  Append32(f, 0);
  Append32(f, 0);
  std::vector<uint8_t> row(size_t(rowBytes), 0);
  for (int64_t fileRow = 0; fileRow < kHeight; ++fileRow) {
    const int64_t y = kHeight - 1 - fileRow;
    for (int64_t x = 0; x < kWidth; ++x) PhotoPixel(x, y, row[size_t(3 * x + 2)], row[size_t(3 * x + 1)], row[size_t(3 * x)]);
    f.insert(f.end(), row.begin(), row.end());
  }
  return f;
}

template <bool (ox::TOrvexIO::*Load)(ox::TOXStream&)>
void BM_Load(benchmark::State& state, const std::vector<uint8_t>* file) {
  ox::TOrvexIO io;
  ox::TOXMemoryStream stream(*file);
  for (auto _ : state) {
    stream.SetPosition(0);
    if (!(io.*Load)(stream)) {
      state.SkipWithError("the load failed");
      return;
    }
    benchmark::DoNotOptimize(io.OXBitmap()->ScanLine(kHeight - 1));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
  state.counters["file_MB"] = double(file->size()) / 1e6;
}

// The PCX decoding alone (plane lines and their assembly into pixels) into
// one row that stays in the cache: what the load costs besides moving the
// data and storing the rows.
void BM_DecodeRowsOnly(benchmark::State& state, const std::vector<uint8_t>* file) {
  const ox::TPCXHeader h = ox::ParsePCXHeader(file->data());
  std::vector<uint8_t> row(size_t(kWidth) * 3);
  for (auto _ : state) {
    ox::TPCXImageDecoder decoder(h, file->data() + ox::kPCXHeaderSize, int64_t(file->size()) - ox::kPCXHeaderSize,
                                 nullptr);
    for (int32_t y = 0; y < kHeight; ++y) decoder.DecodeRow(row.data());
    benchmark::DoNotOptimize(row.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void BM_LoadFile(benchmark::State& state, const std::string* path) {
  ox::TOrvexIO io;
  for (auto _ : state) {
    if (!io.LoadFromFile(*path, true)) {
      state.SkipWithError("the load failed");
      return;
    }
    benchmark::DoNotOptimize(io.OXBitmap()->ScanLine(kHeight - 1));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// The file in the benchmark's folder; empty when it cannot be written.
std::string WriteFile(const std::vector<uint8_t>& f, const char* name) {
  const std::string path = oxbench::TempFolder::Path() + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  return out ? path : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static const std::vector<uint8_t> pcx = MakePcx();
  static const std::vector<uint8_t> bmp = MakeBmp();
  benchmark::RegisterBenchmark("LoadPCX24Rle/6000x4000", BM_Load<&ox::TOrvexIO::LoadFromStreamPCX>, &pcx)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DecodePCX24RowsOnly/6000x4000", BM_DecodeRowsOnly, &pcx)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadBMP24/6000x4000", BM_Load<&ox::TOrvexIO::LoadFromStreamBMP>, &bmp)
      ->Unit(benchmark::kMillisecond);
  static std::string pcxPath, bmpPath;
  if (oxbench::TempFolder::Create("bench_pcx")) {
    pcxPath = WriteFile(pcx, "photo.pcx");
    bmpPath = WriteFile(bmp, "photo.bmp");
  }
  if (!pcxPath.empty() && !bmpPath.empty()) {
    benchmark::RegisterBenchmark("LoadFilePCX24Rle/6000x4000", BM_LoadFile, &pcxPath)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadFileBMP24/6000x4000", BM_LoadFile, &bmpPath)->Unit(benchmark::kMillisecond);
  } else {
    std::fprintf(stderr, "bench_pcx: no folder for the files: the file loads are not measured\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  oxbench::TempFolder::Remove();
  benchmark::Shutdown();
  return 0;
}
