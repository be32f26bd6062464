// GIF decoding against giflib, in the same run.
//
// Workloads, written at start in memory with giflib's own encoder:
//   photo    4000 x 3000, 256 colours (smooth gradients with noise);
//   a4page   4960 x 7016 bilevel (an A4 page at 600 dpi, text-like blocks),
//            black-then-white table, so ours decodes into ox1g;
//   anim     300 frames of 64 x 48 on a 320 x 240 screen, disposal none,
//            background and previous in turn, some transparency.
//
// Contenders:
//   ours_read   the reader alone (GIFReadStream) on a memory stream: walk,
//               LZW, conversion to the bitmap's pixel format;
//   ours_io     TOrvexIO::LoadFromStreamGIF, the whole input component
//               (for the animation: the composition of the last frame);
//   giflib      DGifOpen + DGifSlurp + DGifCloseFile: every frame's indices,
//               no conversion to pixels (so it does less work than ours).
// For the animation also:
//   ours_first  the component loading frame 0 (one frame's cost);
//   ours_each   the reader on every frame in turn (300 separate loads).
// The composition of the last frame must cost about as much as decoding
// every frame once (giflib's slurp), not 300 times a frame.
//
// Before timing, ours and giflib decode each picture once and the colours
// are compared pixel by pixel.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/gif/gif_compose.h"
#include "formats/gif/gif_reader.h"
#include "formats/library/library_startup.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/orvex_io.h"
#include "io/progress_rec.h"

#include "timing_reporter.h"

namespace oxbench {
namespace {

struct GifFile {
  std::string label;
  int32_t width = 0, height = 0, frames = 1;
  std::vector<uint8_t> bytes;
  std::string check = "-";
};

std::vector<GifFile>& Files() {
  static std::vector<GifFile> files;
  return files;
}

// ------------------------------------------------------------ writing with giflib

int WriteToVector(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

struct Picture {
  int32_t w, h;
  std::vector<uint8_t> indices;
};

struct AnimFrame {
  int32_t left, top, w, h;
  int disposal, transparent;
  std::vector<uint8_t> indices;
};

std::vector<uint8_t> Encode(int32_t screenW, int32_t screenH, const std::vector<GifColorType>& colors,
                            const std::vector<AnimFrame>& frames) {
  std::vector<uint8_t> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(int(colors.size()), colors.data());
  EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map);
  for (const AnimFrame& f : frames) {
    if (frames.size() > 1) {
      const GifByteType gce[4] = {GifByteType((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)), 5, 0,
                                  GifByteType(f.transparent >= 0 ? f.transparent : 0)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    EGifPutImageDesc(gif, f.left, f.top, f.w, f.h, false, nullptr);
    for (int32_t y = 0; y < f.h; ++y)
      EGifPutLine(gif, const_cast<GifPixelType*>(f.indices.data() + size_t(y) * size_t(f.w)), f.w);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

std::vector<GifColorType> Palette256() {
  std::vector<GifColorType> c(256);
  for (int i = 0; i < 256; ++i) c[size_t(i)] = {GifByteType(i), GifByteType((i * 7) & 255), GifByteType(255 - i)};
  return c;
}

void MakePhoto() {
  const int32_t w = 4000, h = 3000;
  std::mt19937 rng(1);
  AnimFrame f{0, 0, w, h, 0, -1, std::vector<uint8_t>(size_t(w) * h)};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int v = (x / 16 + y / 12) + int(rng() % 5);
      f.indices[size_t(y) * w + x] = uint8_t(v & 255);
    }
  GifFile g{"photo", w, h, 1, Encode(w, h, Palette256(), {f})};
  Files().push_back(std::move(g));
}

void MakePage() {
  const int32_t w = 4960, h = 7016;
  std::mt19937 rng(2);
  AnimFrame f{0, 0, w, h, 0, -1, std::vector<uint8_t>(size_t(w) * h, 1)};  // white
  // Lines of blocky glyphs: 60 px high with 40 px leading, words of 3-9
  // glyphs of 30-50 px, paragraph breaks every few lines.
  for (int32_t top = 400; top + 60 < h - 400; top += 100) {
    if (rng() % 9 == 0) continue;
    int32_t x = 400;
    while (x < w - 500) {
      const int glyphs = 3 + int(rng() % 7);
      for (int g = 0; g < glyphs && x < w - 450; ++g) {
        const int32_t gw = 30 + int32_t(rng() % 21);
        const uint32_t shape = rng();
        for (int32_t y = top; y < top + 60; ++y)
          for (int32_t xx = x; xx < x + gw; ++xx)
            if ((shape >> (((y - top) / 10) * 4 + (xx - x) / 13)) & 1) f.indices[size_t(y) * w + xx] = 0;
        x += gw + 8;
      }
      x += 40;
    }
  }
  const std::vector<GifColorType> bw = {{0, 0, 0}, {255, 255, 255}};
  GifFile g{"a4page", w, h, 1, Encode(w, h, bw, {f})};
  Files().push_back(std::move(g));
}

void MakeAnimation() {
  std::vector<AnimFrame> frames;
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    AnimFrame f{(i * 7) % 256, (i * 5) % 192, 64, 48, 1 + i % 3, i % 4 == 0 ? 0 : -1, std::vector<uint8_t>(64 * 48)};
    for (auto& v : f.indices) v = uint8_t(rng() % 64);
    frames.push_back(std::move(f));
  }
  GifFile g{"anim", 320, 240, 300, Encode(320, 240, Palette256(), frames)};
  Files().push_back(std::move(g));
}

// ------------------------------------------------------------ decoders

struct ReaderRun {
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  bool aborting = false;
  std::string error;
};

bool OursRead(const GifFile& f, int32_t index, ReaderRun& run) {
  ox::TOXMemoryStream s(f.bytes);
  ox::TProgressRec rec;
  rec.Aborting = &run.aborting;
  rec.ErrorText = &run.error;
  run.params.GIF_ImageIndex = index;
  std::unique_ptr<ox::TOXBitmap> mask;
  int32_t frames = 0;
  ox::GIFReadStream(s, run.bitmap, frames, run.params, rec, false, mask, false);
  return !run.aborting;
}

bool OursIO(const GifFile& f, int32_t index, ox::TOrvexIO& io) {
  ox::TOXMemoryStream s(f.bytes);
  io.Params().SetImageIndex(index);
  return io.LoadFromStreamGIF(s);
}

struct MemoryInput {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buf, int n) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const size_t k = std::min(size_t(n), in->bytes->size() - in->at);
  std::memcpy(buf, in->bytes->data() + in->at, k);
  in->at += k;
  return int(k);
}

// Calls Use(gif) on the slurped file; false when giflib fails.
template <typename F>
bool Giflib(const GifFile& f, F Use) {
  MemoryInput in{&f.bytes};
  int err = 0;
  GifFileType* gif = DGifOpen(&in, ReadFromMemory, &err);
  if (!gif) return false;
  const bool ok = DGifSlurp(gif) == GIF_OK;
  if (ok) Use(gif);
  DGifCloseFile(gif, &err);
  return ok;
}

// The first frame of both, colour by colour.
void Check(GifFile& f) {
  ReaderRun run;
  if (!OursRead(f, 0, run)) {
    f.check = "ours failed";
    return;
  }
  bool same = true;
  const bool ran = Giflib(f, [&](GifFileType* gif) {
    const SavedImage& img = gif->SavedImages[0];
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    for (int32_t y = 0; y < img.ImageDesc.Height && same; ++y)
      for (int32_t x = 0; x < img.ImageDesc.Width; ++x) {
        const GifColorType c = map->Colors[img.RasterBits[size_t(y) * size_t(img.ImageDesc.Width) + size_t(x)]];
        const ox::TRGB o = run.bitmap.Pixels(x, y);
        if (o.r != c.Red || o.g != c.Green || o.b != c.Blue) {
          same = false;
          break;
        }
      }
  });
  f.check = !ran ? "giflib failed" : same ? "same" : "DIFFERENT";
}

// ------------------------------------------------------------ benchmarks

void BM_OursRead(benchmark::State& state, const GifFile* f) {
  for (auto _ : state) {
    ReaderRun run;
    if (!OursRead(*f, 0, run)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(run.bitmap.ScanLine(0));
  }
}

void BM_OursIO(benchmark::State& state, const GifFile* f, int32_t index) {
  for (auto _ : state) {
    ox::TOrvexIO io;
    if (!OursIO(*f, index, io)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(io.OXBitmap()->ScanLine(0));
  }
}

void BM_OursEach(benchmark::State& state, const GifFile* f) {
  for (auto _ : state) {
    for (int32_t i = 0; i < f->frames; ++i) {
      ReaderRun run;
      if (!OursRead(*f, i, run)) state.SkipWithError("decode failed");
    }
  }
}

void BM_Giflib(benchmark::State& state, const GifFile* f) {
  for (auto _ : state) {
    if (!Giflib(*f, [](GifFileType* gif) { benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits); }))
      state.SkipWithError("giflib failed");
  }
}

// ------------------------------------------------------------ summary

class SummaryReporter : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nGIF decoding, ms (wall / CPU); ratio = giflib / ours (> 1: ours faster), from CPU time\n");
    std::printf("%-8s %11s %7s %-6s %15s %15s %15s %8s %8s\n", "file", "size", "bytes", "check", "ours_read", "ours_io",
                "giflib", "r(read)", "r(io)");
    for (const GifFile& f : Files()) {
      const std::string size = std::to_string(f.width) + "x" + std::to_string(f.height);
      const std::string io = f.frames > 1 ? "ours_io_last/" : "ours_io/";
      const Times r = Get("ours_read/" + f.label), o = Get(io + f.label), g = Get("giflib/" + f.label);
      std::printf("%-8s %11s %7zu %-6s %15s %15s %15s %8s %8s\n", f.label.c_str(), size.c_str(), f.bytes.size(),
                  f.check.c_str(), Shown(r, "ours_read/" + f.label).c_str(), Shown(o, io + f.label).c_str(),
                  Shown(g, "giflib/" + f.label).c_str(), Ratio(g, r).c_str(), Ratio(g, o).c_str());
      if (f.frames > 1) {
        const Times first = Get("ours_io_first/" + f.label), each = Get("ours_each/" + f.label);
        std::printf("  %d frames: last frame composed %s, frame 0 %s, every frame read separately %s;"
                    " last / first = %s (linear: about %d)\n",
                    f.frames, Shown(o, io + f.label).c_str(), Shown(first, "ours_io_first/" + f.label).c_str(),
                    Shown(each, "ours_each/" + f.label).c_str(), Ratio(o, first).c_str(), f.frames);
      }
    }
    std::printf("ours_read of the animation decodes frame 0 only; giflib decodes every frame.\n");
    std::fflush(stdout);
  }

 private:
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
  oxbench::MakePhoto();
  oxbench::MakePage();
  oxbench::MakeAnimation();
  for (oxbench::GifFile& f : oxbench::Files()) oxbench::Check(f);
  for (const oxbench::GifFile& f : oxbench::Files()) {
    auto reg = [](const std::string& name, auto fn) {
      benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const oxbench::GifFile* p = &f;
    reg("ours_read/" + f.label, [p](benchmark::State& s) { oxbench::BM_OursRead(s, p); });
    if (f.frames > 1) {
      reg("ours_io_last/" + f.label, [p](benchmark::State& s) { oxbench::BM_OursIO(s, p, p->frames - 1); });
      reg("ours_io_first/" + f.label, [p](benchmark::State& s) { oxbench::BM_OursIO(s, p, 0); });
      reg("ours_each/" + f.label, [p](benchmark::State& s) { oxbench::BM_OursEach(s, p); });
    } else {
      reg("ours_io/" + f.label, [p](benchmark::State& s) { oxbench::BM_OursIO(s, p, 0); });
    }
    reg("giflib/" + f.label, [p](benchmark::State& s) { oxbench::BM_Giflib(s, p); });
  }
  oxbench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
