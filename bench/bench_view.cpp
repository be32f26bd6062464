// Painting frames of the view: a 10000 x 10000 bilevel page (ox1g) into a
// 1600 x 1000 ox24RGB back buffer, against Qt's own QImage::scaled on the
// same page as a QImage::Format_Mono, in the same run.
//
// Ours: a TOXViewport set up as the view sets it up (image size, client
// size, zoom, view origin), then per frame what TOXView::PaintToEx does:
// UpdateRenderRect, the lookup windows into a TOXViewFrame, and PaintToEx
// (background plus image layer) into the back buffer. The viewport keeps
// its tables across frames, as in the view.
//
// Zooms: fit (the view's ideal zoom, min of client / image per axis: 10 %),
// 100 % and 800 %, the latter two with the view origin at the page centre.
// Filters: rfNone and rfFastLinear (at 100 % the frame draws with rfNone
// whatever the filter: the image has its natural size).
//
// Qt: QImage::scaled to the destination size, Qt::FastTransformation for
// the rfNone comparison and Qt::SmoothTransformation for the filtered one.
// At fit zoom the whole page is scaled; at 100 % and 800 % the visible
// source rectangle (the one the viewport computed) is copied out and
// scaled. Qt's figure covers the scaling alone, without background fill or
// a 24-bit back buffer, so it favours Qt.
//
// Times are wall time per frame. Qt may spread its smooth scaling and its
// format conversions over worker threads, so CPU time is measured for the
// whole process and shown beside it. Goals: every rfNone frame under 10 ms;
// the filtered fit-zoom frame no slower than Qt's smooth scaling.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "view/core/bit_span_count.h"
#include "view/core/render.h"
#include "view/core/view_frame.h"
#include "view/core/viewport.h"
#include "view/core/zoom.h"

#include "timing_reporter.h"

namespace oxbench {
namespace {

using namespace ox;

constexpr int32_t kPage = 10000;
constexpr int32_t kClientW = 1600, kClientH = 1000;

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// One row of the page, 1 = black: a scanned document look. A frame of
// 6-pixel rules, text lines on a 100-pixel pitch with 5 x 7 blocky glyphs
// of 8 x 10-pixel cells on a 50-pixel advance and word gaps, paragraph
// breaks, and two dark "photo" blocks with a dither pattern.
void PageRow(int32_t y, std::vector<uint8_t>& row) {
  std::fill(row.begin(), row.end(), 0);
  auto set = [&row](int32_t x0, int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  };
  if ((y >= 200 && y < 206) || (y >= kPage - 206 && y < kPage - 200)) {
    set(200, kPage - 200);
    return;
  }
  if (y < 200 || y >= kPage - 200) return;
  set(200, 206);
  set(kPage - 206, kPage - 200);
  // Two halftone blocks.
  if (y >= 1200 && y < 3200) {
    for (int32_t x = 5400; x < 9400; ++x)
      if (((x ^ y) & 3) != 0 || (Hash(uint32_t(x / 40), uint32_t(y / 40)) & 1)) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  }
  if (y >= 7000 && y < 8200) set(800, 3800);
  const int32_t top = 500, left = 700, right = kPage - 700;
  const int32_t line = (y - top) / 100, ly = (y - top) % 100;
  if (y < top || ly < 15 || ly >= 85 || line % 13 == 12) return;
  const int32_t cellRow = (ly - 15) / 10;
  const bool besideBlock = y >= 1150 && y < 3250;
  const int32_t lineEnd = line % 13 == 11 ? left + int32_t(Hash(uint32_t(line), 7) % 4000) + 800
                                          : (besideBlock ? 5300 : right);
  for (int32_t gx = left, col = 0; gx + 40 <= lineEnd; gx += 50, ++col) {
    if (y >= 7000 && y < 8200 && gx < 3900) continue;
    const uint32_t code = Hash(uint32_t(line), uint32_t(col));
    if (code % 6 == 0) continue;
    const uint32_t bits = Hash(code % 64, uint32_t(cellRow), 99);
    for (int32_t c = 0; c < 5; ++c)
      if ((bits >> c) & 1) set(gx + c * 8, gx + c * 8 + 8);
  }
}

struct Pages {
  std::unique_ptr<TOXBitmap> ours;  // ox1g, set bits white
  QImage qt;                        // Format_Mono, index 0 black, 1 white
};

Pages& ThePages() {
  static Pages pages = [] {
    Pages p;
    p.ours = std::make_unique<TOXBitmap>(kPage, kPage, ox1g);
    p.qt = QImage(kPage, kPage, QImage::Format_Mono);
    p.qt.setColorCount(2);
    p.qt.setColor(0, qRgb(0, 0, 0));
    p.qt.setColor(1, qRgb(255, 255, 255));
    const size_t rowBytes = size_t((kPage + 7) / 8);
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < kPage; ++y) {
      PageRow(y, row);
      uint8_t* o = p.ours->ScanLine(y);
      uchar* q = p.qt.scanLine(y);
      for (size_t i = 0; i < rowBytes; ++i) o[i] = q[i] = uint8_t(~row[i]);
    }
    return p;
  }();
  return pages;
}

enum ZoomCase { zFit, z100, z800 };

const char* ZoomName(ZoomCase z) { return z == zFit ? "fit" : z == z100 ? "100" : "800"; }

double ZoomOf(ZoomCase z) {
  if (z == z100) return 100;
  if (z == z800) return 800;
  double x = 0, y = 0;
  IdealZoomXY(kClientW, kClientH, kPage, kPage, x, y);
  return std::min(x, y);
}

// The viewport as the view sets it up: no scroll bars take room (the bench
// has no window), origin at the page centre when the page overflows.
void SetUpViewport(TOXViewport& vp, ZoomCase z) {
  vp.SetImageSize(kPage, kPage);
  vp.SetViewportSize(kClientW, kClientH);
  vp.SetBareSize(kClientW, kClientH);
  const double zoom = ZoomOf(z);
  vp.StoreZoomX(zoom);
  vp.StoreZoomY(zoom);
  vp.ComputeOffsets();
  vp.SetViewRaw(vp.ClampX((vp.ZoomedWidth() - kClientW) / 2), vp.ClampY((vp.ZoomedHeight() - kClientH) / 2));
  vp.UpdateRenderRect();
}

// One frame, as TOXView::PaintToEx composes it.
void PaintFrame(TOXViewport& vp, TOXBitmap& image, TOXBitmap& buffer, TResampleFilter filter,
                TOXRenderTable& xl, TOXRenderTable& yl) {
  vp.UpdateRenderRect();
  TOXViewFrame frame;
  SetFrameGeometry(vp, xl, yl, frame);
  frame.Image = &image;
  frame.ZoomFilter = filter;
  const TRect all{0, 0, buffer.Width() - 1, buffer.Height() - 1};
  PaintToEx(frame, buffer, &all, true, true);
}

// Mean grey (0 .. 255) of the image part of a frame: a check that both
// sides drew the same picture, not a quality measure.
double MeanGreyOurs(TOXBitmap& buffer, const TOXViewport& vp) {
  const int32_t x0 = vp.OffsetX(), y0 = vp.OffsetY();
  const int32_t x1 = std::min(kClientW, x0 + vp.DstWidth()), y1 = std::min(kClientH, y0 + vp.DstHeight());
  double sum = 0;
  int64_t n = 0;
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* p = buffer.ScanLine(y);
    for (int32_t x = x0; x < x1; ++x, ++n) sum += (p[3 * x] + p[3 * x + 1] + p[3 * x + 2]) / 3.0;
  }
  return n ? sum / double(n) : 0;
}

double MeanGreyQt(const QImage& img) {
  const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
  double sum = 0;
  for (int y = 0; y < g.height(); ++y) {
    const uchar* p = g.constScanLine(y);
    for (int x = 0; x < g.width(); ++x) sum += p[x];
  }
  return g.width() && g.height() ? sum / (double(g.width()) * g.height()) : 0;
}

void BM_Ours(benchmark::State& state, ZoomCase z, TResampleFilter filter) {
  Pages& pages = ThePages();
  TOXViewport vp;
  SetUpViewport(vp, z);
  TOXBitmap buffer(kClientW, kClientH, ox24RGB);
  TOXRenderTable xl, yl;
  for (auto _ : state) {
    PaintFrame(vp, *pages.ours, buffer, filter, xl, yl);
    benchmark::DoNotOptimize(buffer.ScanLine(kClientH / 2));
    benchmark::ClobberMemory();
  }
  state.counters["zoom_%"] = vp.ZoomX();
  state.counters["dst_w"] = vp.DstWidth();
  state.counters["dst_h"] = vp.DstHeight();
  state.counters["grey"] = MeanGreyOurs(buffer, vp);
}

void BM_Qt(benchmark::State& state, ZoomCase z, Qt::TransformationMode mode) {
  Pages& pages = ThePages();
  TOXViewport vp;
  SetUpViewport(vp, z);
  const QRect src(vp.SrcLeft(), vp.SrcTop(), vp.SrcWidth(), vp.SrcHeight());
  const QSize dst(vp.DstWidth(), vp.DstHeight());
  const bool whole = src.width() == kPage && src.height() == kPage;
  QImage out;
  for (auto _ : state) {
    out = whole ? pages.qt.scaled(dst, Qt::IgnoreAspectRatio, mode)
                : pages.qt.copy(src).scaled(dst, Qt::IgnoreAspectRatio, mode);
    benchmark::DoNotOptimize(out.constBits());
    benchmark::ClobberMemory();
  }
  state.counters["zoom_%"] = vp.ZoomX();
  state.counters["dst_w"] = out.width();
  state.counters["dst_h"] = out.height();
  state.counters["grey"] = MeanGreyQt(out);
}

// ------------------------------------------------------------ summary

class SummaryReporter : public TimingReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nView frames, 10000 x 10000 ox1g into 1600 x 1000 ox24RGB; ms per frame (wall / process CPU)\n");
    std::printf("%-6s %-13s %17s %-14s %17s %9s %s\n", "zoom", "filter", "ours", "Qt mode", "Qt scaled",
                "Qt/ours", "goal");
    for (ZoomCase z : {zFit, z100, z800}) {
      for (bool filtered : {false, true}) {
        const std::string oursName = std::string("ours/") + ZoomName(z) + (filtered ? "/rfFastLinear" : "/rfNone");
        const std::string qtName = std::string("qt/") + ZoomName(z) + (filtered ? "/smooth" : "/fast");
        const Times o = Get(oursName), q = Get(qtName);
        std::string ratio = "-", goal = "-";
        if (o.n && q.n && o.wall > 0) {
          char s[16];
          std::snprintf(s, sizeof s, "%.2f", q.wall / o.wall);
          ratio = s;
        }
        if (o.n && !filtered) goal = o.wall < 10.0 ? "met (< 10 ms)" : "MISSED (>= 10 ms)";
        if (o.n && q.n && filtered && z == zFit) goal = o.wall <= q.wall ? "met (<= Qt smooth)" : "MISSED (> Qt smooth)";
        std::printf("%-6s %-13s %17s %-14s %17s %9s %s\n", ZoomName(z), filtered ? "rfFastLinear" : "rfNone",
                    Shown(o, oursName).c_str(), filtered ? "Smooth" : "Fast", Shown(q, qtName).c_str(),
                    ratio.c_str(), goal.c_str());
      }
    }
    std::printf("Qt/ours > 1: ours faster (wall time). Goals: rfNone frames < 10 ms; filtered fit frame <= Qt smooth.\n");
    // The window draws reduced bilevel pages through the filtered path once
    // the view is still: that frame must come within 60 ms.
    const Times fit = Get("ours/fit/rfFastLinear");
    // On a shared machine the wall time also counts other people's work:
    // both are judged.
    if (fit.n)
      std::printf("Filtered fit frame %.2f ms wall / %.2f ms CPU, goal < 60 ms: wall %s, CPU %s; bit counts with %s\n",
                  fit.wall, fit.cpu, fit.wall < 60.0 ? "met" : "MISSED", fit.cpu < 60.0 ? "met" : "MISSED",
                  ox::render_detail::TBitSpanCounter::UsesHardwareCount() ? "the POPCNT instruction"
                                                                        : "portable arithmetic");
    std::fflush(stdout);
  }

};

}  // namespace
}  // namespace oxbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace oxbench;
  for (ZoomCase z : {zFit, z100, z800}) {
    for (bool filtered : {false, true}) {
      const std::string zn = ZoomName(z);
      benchmark::RegisterBenchmark(("ours/" + zn + (filtered ? "/rfFastLinear" : "/rfNone")).c_str(), BM_Ours, z,
                                   filtered ? ox::rfFastLinear : ox::rfNone)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime();
      benchmark::RegisterBenchmark(("qt/" + zn + (filtered ? "/smooth" : "/fast")).c_str(), BM_Qt, z,
                                   filtered ? Qt::SmoothTransformation : Qt::FastTransformation)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime();
    }
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
