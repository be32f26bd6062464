#include "ui/app/speck_preview.h"

#include <QMetaObject>
#include <QPainter>
#include <QRect>

#include <algorithm>

#include "ui/view/orvex_view.h"

namespace ox {

TSpeckPreview::TSpeckPreview(TOrvexView& View, QObject* parent)
    : QObject(parent), fView(View), fWorker([this] { WorkerLoop(); }) {}

TSpeckPreview::~TSpeckPreview() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
    fCancel = true;
  }
  fWake.notify_all();
  fWorker.join();
}

std::shared_ptr<TOXBitmap> TSpeckPreview::PageCopy() {
  if (fPage) return fPage;
  TOXBitmap& image = fView.OXBitmap();
  if (image.Width() < 1 || image.Height() < 1) return nullptr;
  auto copy = std::make_shared<TOXBitmap>();
  copy->Assign(image);
  // A despeck first makes the image bilevel; the search must see the same
  // pixels.
  if (copy->PixelFormat() != ox1g && !copy->CheckFormat(TOXPixelFormatSet{ox1g}, true)) return nullptr;
  fPage = std::move(copy);
  return fPage;
}

void TSpeckPreview::Request(int32_t PixelsCount, bool CheckDiagonals) {
  std::shared_ptr<TOXBitmap> page = PageCopy();
  ++fGeneration;
  if (!page) {
    Hide();
    return;
  }
  fPending = true;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fJob = Job{fGeneration, std::move(page), PixelsCount, CheckDiagonals};
    fHasJob = true;
    fCancel = true;  // the running search, if any, is stale now
  }
  fWake.notify_all();
}

void TSpeckPreview::Hide() {
  ++fGeneration;
  fPending = false;
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fHasJob = false;
    fCancel = true;
  }
  if (fVisible) {
    fVisible = false;
    fRuns.clear();
    fView.viewport()->update();
  }
}

void TSpeckPreview::PageChanged() {
  fPage.reset();
  Hide();
}

void TSpeckPreview::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(fMutex);
      fWake.wait(lock, [this] { return fStop || fHasJob; });
      if (fStop) return;
      job = std::move(fJob);
      fJob = Job{};
      fHasJob = false;
      fCancel = false;
    }
    std::vector<TOXPixelRun> runs;
    TOXBitmap& page = *job.page;
    const bool done =
        DespeckFind(page, 0, 0, page.Width(), page.Height(), 0, job.pixels, job.diagonals, runs, &fCancel);
    job.page.reset();
    if (!done) continue;
    // Dropped by Qt when the preview is gone before the call is delivered.
    QMetaObject::invokeMethod(
        this, [this, generation = job.generation, r = std::move(runs)]() mutable { Deliver(generation, std::move(r)); },
        Qt::QueuedConnection);
  }
}

void TSpeckPreview::Deliver(uint64_t generation, std::vector<TOXPixelRun> runs) {
  if (generation != fGeneration) return;  // a newer request or page state
  fPending = false;
  fRuns = std::move(runs);
  fVisible = true;
  fView.viewport()->update();
  emit Shown();
}

void TSpeckPreview::Draw(QPainter& Painter, const QRect& Client) {
  if (!fVisible || fRuns.empty() || Client.isEmpty()) return;
  if (fLayer.size() != Client.size()) fLayer = QImage(Client.size(), QImage::Format_ARGB32_Premultiplied);
  fLayer.fill(Qt::transparent);
  const int w = Client.width(), h = Client.height();
  // Image rows that reach the window.
  const int32_t top = std::max(fView.YScr2Bmp(0) - 1, 0);
  const int32_t bottom = fView.YScr2Bmp(h - 1) + 1;
  auto first = std::lower_bound(fRuns.begin(), fRuns.end(), top,
                                [](const TOXPixelRun& r, int32_t y) { return r.y < y; });
  const QRgb colour = HighlightColour().rgba();
  int32_t rowY = -1, sy0 = 0, sy1 = 0;
  for (auto it = first; it != fRuns.end() && it->y <= bottom; ++it) {
    if (it->y != rowY) {
      rowY = it->y;
      sy0 = fView.YBmp2Scr(rowY);
      // Never thinner than one screen pixel, however far the view reduces.
      sy1 = std::max(fView.YBmp2Scr(rowY + 1), sy0 + 1);
    }
    const int32_t sx0 = fView.XBmp2Scr(it->x0);
    // The run's last pixel may share its screen column with the pixel after
    // it when the view reduces.
    const int32_t sx1 = std::max(fView.XBmp2Scr(it->x1 + 1), fView.XBmp2Scr(it->x1) + 1);
    const int x0 = std::max(sx0, 0), x1 = std::min(sx1, w);
    const int y0 = std::max(sy0, 0), y1 = std::min(sy1, h);
    for (int y = y0; y < y1; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(fLayer.scanLine(y));
      std::fill(line + x0, line + std::max(x1, x0), colour);
    }
  }
  Painter.drawImage(Client.topLeft(), fLayer);
}

}  // namespace ox
