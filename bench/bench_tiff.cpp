// Bilevel TIFF decoding against libtiff, in the same run.
//
// Workloads:
//   - the corpus scans (<corpus>/scans/*.tif, Group 4; the corpus is
//     $OX_CORPUS_DIR, else the folder configured at build time; when it is
//     missing the workload is reported as skipped, not silently dropped);
//   - a synthetic A4 page at 600 dpi (4960 x 7016, text-like: lines of
//     blocky glyphs with word gaps and paragraph breaks), written at start
//     with libtiff's own writer as Group 4, Group 3 1-D, Group 3 2-D and
//     uncompressed into a private temporary folder removed at the end.
//
// Contenders per file:
//   ours_file  TOrvexIO::LoadFromFile, the whole input component;
//   ours_mem   the TIFF reader alone (TIFFReadBuiltin) on a memory stream
//              holding the file, which leaves out file access and the
//              component's format detection;
//   libtiff    TIFFOpen + TIFFReadEncodedStrip of every strip into one
//              buffer + TIFFClose (libtiff hands back the stored bits, with
//              no conversion to our "set bits white" convention).
// Before timing, each file is decoded once by both and the pixels are
// compared, so that a fast but wrong decode cannot pass unnoticed.
//
// The summary gives milliseconds of wall time and the ratio
// libtiff / ours (above 1: ours is faster). Goal: Group 4 and Group 3 no
// slower than libtiff (ratio >= 1 against ours_file).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/tiff_reader.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/orvex_io.h"
#include "io/progress_rec.h"

#include "timing_reporter.h"
#include "temp_folder.h"

#ifndef OX_DEFAULT_CORPUS_DIR
#define OX_DEFAULT_CORPUS_DIR ""
#endif

namespace oxbench {
namespace {

struct TiffFile {
  std::string label;  // shown in the benchmark names
  std::string path;
  std::string kind;   // compression, as libtiff reports it
  int32_t width = 0, height = 0, rowsPerStrip = 0;
  int64_t size = 0;
  std::vector<uint8_t> bytes;  // the file, for the memory-stream reader
  std::string check;           // outcome of the pixel comparison
  bool goal = false;           // a fax file: the no-slower goal applies
};

std::vector<TiffFile>& Files() {
  static std::vector<TiffFile> files;
  return files;
}
std::vector<std::string>& Skipped() {
  static std::vector<std::string> skipped;
  return skipped;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_tiff: %s\n", what.c_str());
  TempFolder::Remove();
  std::exit(1);
}

// libtiff's warnings (unknown private tags of scanner software and the like)
// would drown the table; errors still surface as failed reads.
void QuietHandler(const char*, const char*, va_list) {}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const off_t n = lseek(fd, 0, SEEK_END);
  lseek(fd, 0, SEEK_SET);
  out.resize(size_t(std::max<off_t>(n, 0)));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t r = read(fd, out.data() + got, out.size() - got);
    if (r <= 0) break;
    got += size_t(r);
  }
  close(fd);
  return got == out.size();
}

// ------------------------------------------------------------ the page

constexpr int32_t kPageW = 4960, kPageH = 7016;

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// One row of the page, 1 = black (stored min-is-white, as fax pages are).
// 12-point-sized text lines (100 px pitch, 70 px glyph height) between
// 1-inch side margins; glyphs are 5 x 7 blocky cells of 8 x 10 px on a
// 50 px advance, about one in six a word gap; every eleventh line is a
// paragraph break and a paragraph's last line is shorter.
void PageRow(int32_t y, std::vector<uint8_t>& row) {
  std::fill(row.begin(), row.end(), 0);
  const int32_t top = 400, left = 600, right = kPageW - 600;
  if (y < top || y >= kPageH - 400) return;
  const int32_t line = (y - top) / 100, ly = (y - top) % 100;
  if (ly < 15 || ly >= 85 || line % 11 == 10) return;
  const int32_t cellRow = (ly - 15) / 10;
  const int32_t lineEnd = line % 11 == 9 ? left + int32_t(Hash(uint32_t(line), 7) % 2400) + 600 : right;
  for (int32_t gx = left, col = 0; gx + 40 <= lineEnd; gx += 50, ++col) {
    const uint32_t code = Hash(uint32_t(line), uint32_t(col));
    if (code % 6 == 0) continue;  // word gap
    const uint32_t bits = Hash(code % 64, uint32_t(cellRow), 99);
    for (int32_t c = 0; c < 5; ++c) {
      if (!((bits >> c) & 1)) continue;
      for (int32_t x = gx + c * 8; x < gx + c * 8 + 8; ++x) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    }
  }
}

void WritePage(const std::string& path, uint16_t compression, uint32_t group3Options) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) Fail("cannot create " + path);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kPageW));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kPageH));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE));
  TIFFSetField(tif, TIFFTAG_FILLORDER, uint16_t(FILLORDER_MSB2LSB));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 600.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 600.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, group3Options);
  // Fax pages as scanners write them: the page in one strip. The
  // uncompressed page gets libtiff's default strips of about 8 KB.
  const uint32_t rps = compression == COMPRESSION_NONE ? TIFFDefaultStripSize(tif, 0) : uint32_t(kPageH);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);
  std::vector<uint8_t> row(size_t((kPageW + 7) / 8));
  for (int32_t y = 0; y < kPageH; ++y) {
    PageRow(y, row);
    if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) Fail("cannot write " + path);
  }
  TIFFClose(tif);
}

// ------------------------------------------------------------ decoders

std::string CompressionName(uint16_t c, uint32_t g3) {
  switch (c) {
    case COMPRESSION_NONE: return "none";
    case COMPRESSION_CCITTRLE: return "CCITT RLE";
    case COMPRESSION_CCITTFAX3: return (g3 & GROUP3OPT_2DENCODING) ? "G3 2-D" : "G3 1-D";
    case COMPRESSION_CCITTFAX4: return "G4";
    case COMPRESSION_LZW: return "LZW";
    case COMPRESSION_PACKBITS: return "PackBits";
    default: return "compression " + std::to_string(c);
  }
}

// libtiff: every strip into one buffer of the whole image. Answers false
// on a decoding error.
bool LibtiffDecode(const std::string& path, std::vector<uint8_t>& buffer, uint16_t* photometric = nullptr) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return false;
  const tmsize_t stripSize = TIFFStripSize(tif);
  const uint32_t strips = TIFFNumberOfStrips(tif);
  uint32_t h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  const size_t need = size_t(stripSize) * strips;
  if (buffer.size() < need) buffer.resize(need);
  bool ok = true;
  tmsize_t at = 0;
  for (uint32_t s = 0; s < strips && ok; ++s) {
    const tmsize_t n = TIFFReadEncodedStrip(tif, s, buffer.data() + at, stripSize);
    if (n < 0) ok = false;
    at += n;
  }
  if (photometric) {
    *photometric = PHOTOMETRIC_MINISWHITE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, photometric);
  }
  TIFFClose(tif);
  return ok;
}

// Ours, the reader alone: one page from the memory stream at position 0.
bool OursDecodeMemory(ox::TOXMemoryStream& stream, ox::TOXBitmap& bitmap, ox::TIOParams& params) {
  bool aborting = false;
  ox::TProgressRec rec;
  rec.Aborting = &aborting;
  std::unique_ptr<ox::TOXBitmap> alpha;
  stream.SetPosition(0);
  ox::TIFFReadBuiltin(stream, bitmap, params, rec, false, alpha);
  return !aborting;
}

// Decodes once with both and compares the pixels: ours is ox1g with set
// bits white; libtiff's bits follow the file's photometric interpretation.
std::string CheckFile(TiffFile& f) {
  std::vector<uint8_t> lt;
  uint16_t photometric = 0;
  if (!LibtiffDecode(f.path, lt, &photometric)) return "libtiff failed";
  ox::TOrvexIO io;
  if (!io.LoadFromFile(f.path, true)) return "ours failed";
  ox::TOXBitmap& b = *io.OXBitmap();
  if (b.Width() != f.width || b.Height() != f.height) return "size differs";
  if (b.PixelFormat() != ox::ox1g) return "not ox1g";
  const size_t rowBytes = size_t((f.width + 7) / 8);
  const uint8_t invert = photometric == PHOTOMETRIC_MINISWHITE ? 0xFF : 0x00;
  const uint8_t tail = f.width % 8 ? uint8_t(0xFF00 >> (f.width % 8)) : 0xFF;
  int64_t differing = 0;
  for (int32_t y = 0; y < f.height; ++y) {
    const uint8_t* ours = b.ScanLine(y);
    const uint8_t* theirs = lt.data() + size_t(y) * rowBytes;
    for (size_t i = 0; i < rowBytes; ++i) {
      const uint8_t mask = i + 1 == rowBytes ? tail : 0xFF;
      if (((ours[i] ^ theirs[i] ^ invert) & mask) != 0) {
        ++differing;
        break;
      }
    }
  }
  if (differing) return std::to_string(differing) + " rows differ";
  // The memory-stream path must decode the same page.
  ox::TOXMemoryStream stream(f.bytes);
  ox::TOXBitmap mb;
  ox::TIOParams params;
  if (!OursDecodeMemory(stream, mb, params)) return "ours (memory) failed";
  for (int32_t y = 0; y < f.height; ++y)
    if (std::memcmp(mb.ScanLine(y), b.ScanLine(y), rowBytes - 1) != 0) return "memory decode differs";
  return "identical";
}

bool Describe(TiffFile& f) {
  TIFF* tif = TIFFOpen(f.path.c_str(), "r");
  if (!tif) return false;
  uint32_t w = 0, h = 0, rps = 0, g3 = 0;
  uint16_t c = COMPRESSION_NONE, bps = 1;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &c);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
  if (c == COMPRESSION_CCITTFAX3) TIFFGetFieldDefaulted(tif, TIFFTAG_GROUP3OPTIONS, &g3);
  TIFFClose(tif);
  if (bps != 1) return false;
  f.width = int32_t(w);
  f.height = int32_t(h);
  f.rowsPerStrip = int32_t(std::min(rps, h));
  f.kind = CompressionName(c, g3);
  f.goal = c == COMPRESSION_CCITTFAX3 || c == COMPRESSION_CCITTFAX4;
  if (!ReadWholeFile(f.path, f.bytes)) return false;
  f.size = int64_t(f.bytes.size());
  return true;
}

void AddFile(const std::string& label, const std::string& path) {
  TiffFile f;
  f.label = label;
  f.path = path;
  if (!Describe(f)) {
    Skipped().push_back(label + ": not a readable bilevel TIFF");
    std::fprintf(stderr, "SKIPPED %s: not a readable bilevel TIFF\n", path.c_str());
    return;
  }
  f.check = CheckFile(f);
  Files().push_back(std::move(f));
}

void CollectFiles() {
  const char* env = std::getenv("OX_CORPUS_DIR");
  const std::string corpus = env && *env ? env : OX_DEFAULT_CORPUS_DIR;
  const std::string scans = corpus + "/scans";
  std::vector<std::string> names;
  if (DIR* d = opendir(scans.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tif") == 0) names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    const std::string why = "no " + scans + "/*.tif (set OX_CORPUS_DIR)";
    std::fprintf(stderr, "SKIPPED corpus scans: %s\n", why.c_str());
    Skipped().push_back("corpus scans: " + why);
  }
  for (const std::string& n : names) AddFile("scan:" + n.substr(0, n.size() - 4), scans + "/" + n);

  if (!TempFolder::Create("ox-bench-tiff"))
    Fail(std::string("cannot create a temporary folder: ") + std::strerror(errno));
  const std::string d = TempFolder::Path() + "/";
  WritePage(d + "a4_g4.tif", COMPRESSION_CCITTFAX4, 0);
  WritePage(d + "a4_g3_1d.tif", COMPRESSION_CCITTFAX3, 0);
  WritePage(d + "a4_g3_2d.tif", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING);
  WritePage(d + "a4_none.tif", COMPRESSION_NONE, 0);
  for (const char* n : {"a4_g4", "a4_g3_1d", "a4_g3_2d", "a4_none"})
    AddFile(std::string("page:") + n, d + n + ".tif");
}

// ------------------------------------------------------------ benchmarks

void Counters(benchmark::State& state, const TiffFile& f) {
  state.counters["file_KB"] = double(f.size) / 1e3;
  state.counters["Mpx"] = double(f.width) * f.height / 1e6;
}

void BM_OursFile(benchmark::State& state, const TiffFile* f) {
  ox::TOrvexIO io;
  for (auto _ : state) {
    if (!io.LoadFromFile(f->path, true)) {
      state.SkipWithError("the load failed");
      return;
    }
    benchmark::DoNotOptimize(io.OXBitmap()->ScanLine(0));
  }
  Counters(state, *f);
}

void BM_OursMemory(benchmark::State& state, const TiffFile* f) {
  ox::TOXMemoryStream stream(f->bytes);
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  for (auto _ : state) {
    if (!OursDecodeMemory(stream, bitmap, params)) {
      state.SkipWithError("the read failed");
      return;
    }
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
  Counters(state, *f);
}

void BM_Libtiff(benchmark::State& state, const TiffFile* f) {
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    if (!LibtiffDecode(f->path, buffer)) {
      state.SkipWithError("libtiff failed");
      return;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  Counters(state, *f);
}

// ------------------------------------------------------------ summary

// The console table, then the summary: per file the wall and CPU
// milliseconds of each contender (the median when the run has repetitions)
// and the ratios. CPU time is shown because another job may share the
// machine; every contender runs on one thread, so CPU time is the figure
// least disturbed by neighbours.
class SummaryReporter : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nTIFF decoding, ms per page (wall / CPU); ratio = libtiff / ours (> 1: ours faster)\n");
    std::printf("%-22s %-9s %11s %-10s %15s %15s %15s %8s %8s %6s %6s\n", "file", "kind", "size", "check",
                "ours_file", "ours_mem", "libtiff", "r(file)", "r(mem)", "goal", "");
    for (const TiffFile& f : Files()) {
      const Times of = Get("ours_file/" + f.label), om = Get("ours_mem/" + f.label), lt = Get("libtiff/" + f.label);
      const std::string size = std::to_string(f.width) + "x" + std::to_string(f.height);
      std::string goal = "-";
      if (f.goal && of.n && lt.n) goal = lt.cpu >= of.cpu ? "met" : "MISSED";
      std::printf("%-22s %-9s %11s %-10s %15s %15s %15s %8s %8s %6s\n", f.label.c_str(), f.kind.c_str(), size.c_str(),
                  f.check.c_str(), Shown(of, "ours_file/" + f.label).c_str(),
                  Shown(om, "ours_mem/" + f.label).c_str(), Shown(lt, "libtiff/" + f.label).c_str(),
                  Ratio(lt, of).c_str(), Ratio(lt, om).c_str(), goal.c_str());
    }
    for (const std::string& s : Skipped()) std::printf("SKIPPED %s\n", s.c_str());
    std::printf("ratios and goal from CPU time; the goal (G3/G4 no slower than libtiff) compares ours_file.\n");
    std::fflush(stdout);
  }


 private:
  // The peer's time over ours, from CPU time (above 1: ours is faster).
  static std::string Ratio(const Times& peer, const Times& ours) {
    if (!peer.n || !ours.n || ours.cpu <= 0) return "-";
    char s[16];
    std::snprintf(s, sizeof s, "%.2f", peer.cpu / ours.cpu);
    return s;
  }
};

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TIFFSetWarningHandler(oxbench::QuietHandler);
  oxbench::CollectFiles();
  for (const oxbench::TiffFile& f : oxbench::Files()) {
    benchmark::RegisterBenchmark(("ours_file/" + f.label).c_str(), oxbench::BM_OursFile, &f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ours_mem/" + f.label).c_str(), oxbench::BM_OursMemory, &f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("libtiff/" + f.label).c_str(), oxbench::BM_Libtiff, &f)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  oxbench::TempFolder::Remove();
  return 0;
}
