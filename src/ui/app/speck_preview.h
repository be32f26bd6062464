// The live preview of a despeck: while the user tries settings, the specks
// that "Despeck" would remove at the current setting are drawn over the page
// in a highlight colour. The search is the despeck worker's own pass in its
// find-only mode, so the overlay shows exactly the pixels a despeck then
// recolours; the image itself is never changed.
//
// The search runs on a worker thread over a private copy of the page (made
// once per page state), so the window stays responsive. A newer request
// cancels the running search, and a result that arrives for an older
// request or an older page state is dropped.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "proc/despeck.h"

class QPainter;
class QRect;

namespace ox {

class TOrvexView;

class TSpeckPreview : public QObject {
  Q_OBJECT

 public:
  explicit TSpeckPreview(TOrvexView& View, QObject* parent = nullptr);
  ~TSpeckPreview() override;

  // Looks for what a despeck of black specks of at most PixelsCount pixels
  // would remove; the overlay shows when the answer is in.
  void Request(int32_t PixelsCount, bool CheckDiagonals);
  // Hides the overlay and forgets any answer still to come.
  void Hide();
  // The page's pixels changed or another page is shown: hides the overlay
  // and forgets the copy of the page.
  void PageChanged();

  bool Visible() const { return fVisible; }
  // A request is still being answered.
  bool Pending() const { return fPending; }
  // The specks shown (runs of image pixels, top row first).
  const std::vector<TOXPixelRun>& Runs() const { return fRuns; }

  // Draws the overlay over the view's picture; every removed pixel covers
  // at least one screen pixel, whatever the zoom.
  void Draw(QPainter& Painter, const QRect& Client);

  static QColor HighlightColour() { return QColor(255, 0, 0); }

 signals:
  // The overlay for the latest request is shown.
  void Shown();

 private:
  struct Job {
    uint64_t generation = 0;
    std::shared_ptr<TOXBitmap> page;
    int32_t pixels = 0;
    bool diagonals = true;
  };

  void WorkerLoop();
  void Deliver(uint64_t generation, std::vector<TOXPixelRun> runs);
  std::shared_ptr<TOXBitmap> PageCopy();

  TOrvexView& fView;
  std::shared_ptr<TOXBitmap> fPage;  // the copy searched, made on this thread
  std::vector<TOXPixelRun> fRuns;
  bool fVisible = false;
  bool fPending = false;
  uint64_t fGeneration = 0;  // of the latest request (this thread only)
  QImage fLayer;             // the overlay's pixels, reused between paints

  std::mutex fMutex;
  std::condition_variable fWake;
  bool fHasJob = false;
  bool fStop = false;
  Job fJob;
  std::atomic<bool> fCancel{false};
  std::thread fWorker;
};

}  // namespace ox
