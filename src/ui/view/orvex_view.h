// TOrvexView: the image view as a Qt widget. The viewport, the image, the
// components and the wheel logic live in the plain C++ base TOXView; this
// class gives it a window: a QAbstractScrollArea whose viewport shows the
// back buffer (an ox24RGB TOXBitmap in our platform-bitmap storage, wrapped
// by a QImage without a copy), whose scroll bars appear and move as the
// view asks, and whose resize, wheel, focus and mouse events reach the view.
// Work that other threads do for the view arrives as queued calls on the
// widget's thread.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QTimer>

#include <functional>

#include "view/core/ox_view.h"

class QPainter;

namespace ox {

// OnDrawCanvas (Sender, painter of the window, client rectangle): after the
// picture was copied to the window.
using TOXDrawCanvasEvent = std::function<void(TOXObject* Sender, QPainter& Canvas, const QRect& ARect)>;

class TOrvexView : public QAbstractScrollArea, public TOXView {
  Q_OBJECT

 public:
  explicit TOrvexView(QWidget* parent = nullptr);
  ~TOrvexView() override;

  // Work for the user-interface thread: at once when called on it, queued
  // otherwise.
  void RunOnUIThread(std::function<void()> fn) override;
  bool IsUIThread() const override;

  // The back buffer as a QImage over the same memory (no copy).
  QImage BackBufferImage();

  // Paint hooks of the window.
  const TOXDrawCanvasEvent& OnDrawCanvas() const { return fOnDrawCanvas; }
  void SetOnDrawCanvas(TOXDrawCanvasEvent e) { fOnDrawCanvas = std::move(e); }
  const TNotifyEvent& OnPaint() const { return fOnPaint; }
  void SetOnPaint(TNotifyEvent e) { fOnPaint = std::move(e); }

  // Milliseconds per tick of the delayed-filter countdown.
  static constexpr int kDelayTimerInterval = 210;

 protected:
  // TOXView's platform.
  bool HandleAllocated() const override;
  void PlatformClientSize(int32_t& w, int32_t& h) const override;
  void PlatformBareClientSize(int32_t& w, int32_t& h) const override;
  void PlatformControlSize(int32_t& w, int32_t& h) const override;
  void PlatformSetScrollBar(bool Horizontal, const TOXScrollBarInfo& Info) override;
  void PlatformSetScrollPos(bool Horizontal, int32_t Position) override;
  void InvalidateView() override;
  void PaintNow() override;
  void PlatformDelayTimer(bool Run) override;
  int32_t SystemEdgeMetric() const override { return 2; }
  int32_t SystemBorderMetric() const override { return 1; }
  void PlatformFrameChanged() override;

  // Qt events (those of the viewport arrive here through viewportEvent).
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The view moves its picture itself.
  void scrollContentsBy(int, int) override {}

 private:
  void OnScrollAction(bool Horizontal, int action);
  void OnSliderReleased(bool Horizontal);
  void SyncThumb(bool Horizontal);

  TOXDrawCanvasEvent fOnDrawCanvas;
  TNotifyEvent fOnPaint;
  QTimer fDelayTimer;
  // Set while the view itself shows, hides or moves the scroll bars: the
  // resulting size and value changes are not user requests.
  int fConfiguringBars = 0;
};

}  // namespace ox
