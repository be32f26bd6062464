/*
 * Binds the view's platform-neutral logic to a Qt scroll area. The Platform methods answer size
 * queries and drive the scroll bars, delay timer and frame, while Qt events feed back into Update,
 * Scroll and MouseWheel. fConfiguringBars counts the bar changes the view makes itself, so the
 * actions and resizes they cause are not taken as user input. Painting fills a back buffer through
 * PrepareBackBuffer and copies the needed rectangle from a QImage over its 24-bit pixels, then
 * runs the drawing callbacks and the interaction hint.
 */
#include "ui/view/orvex_view.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>

#include "ui/view/hint_box.h"

namespace ox {

TOrvexView::TOrvexView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The view paints every pixel of its client area: no background erase.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  viewport()->setAutoFillBackground(false);
  // The view decides when its scroll bars show.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Each bar's visibility is set later, per bar, in PlatformSetScrollBar.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // The frame style matches the border properties from the start.
  PlatformFrameChanged();
  resize(105, 105);

  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(true, action); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnScrollAction(false, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { OnSliderReleased(true); });
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { OnSliderReleased(false); });

  fDelayTimer.setInterval(kDelayTimerInterval);
  connect(&fDelayTimer, &QTimer::timeout, this, [this] { DelayTimerTick(); });
}

TOrvexView::~TOrvexView() {
  // Stopped first so no tick reaches a view that is being torn down.
  fDelayTimer.stop();
  // The components (and their workers) go while the window still exists.
  DestroyComponents();
}

// ---------------------------------------------------------------- Threads

bool TOrvexView::IsUIThread() const { return QThread::currentThread() == thread(); }

// An empty function is ignored. On the UI thread the function runs at once; from another thread it
// is queued and runs later, so the caller cannot rely on its effects when this returns.
void TOrvexView::RunOnUIThread(std::function<void()> fn) {
  if (!fn) return;
  if (IsUIThread()) {
    fn();
    return;
  }
  // Dropped by Qt when the view is gone before the call is delivered.
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

// ---------------------------------------------------------------- Platform

bool TOrvexView::HandleAllocated() const {
  // A Qt widget has a window of its own once it is shown.
  return isVisible();
}

void TOrvexView::PlatformClientSize(int32_t& w, int32_t& h) const {
  w = viewport()->width();
  h = viewport()->height();
}

// The widget size minus the frame on both sides, ignoring the scroll bars, and never below 0.
void TOrvexView::PlatformBareClientSize(int32_t& w, int32_t& h) const {
  w = std::max(width() - 2 * frameWidth(), 0);
  h = std::max(height() - 2 * frameWidth(), 0);
}

void TOrvexView::PlatformControlSize(int32_t& w, int32_t& h) const {
  w = width();
  h = height();
}

void TOrvexView::PlatformSetScrollBar(bool Horizontal, const TOXScrollBarInfo& Info) {
  // Held for the whole method, because setValue and the policy changes can emit actions and resize
  // the viewport.
  ++fConfiguringBars;
  QScrollBar* bar = Horizontal ? horizontalScrollBar() : verticalScrollBar();
  // Positions run from Min to Max + 1 - Page, as with a page-sized thumb.
  const int page = std::max(Info.Page, 1);
  // Example: Min 0, Max 999 and Page 200 give the range 0 to 800, the last position that still
  // shows a full page. A Page below 1 still sets a page step of 1.
  bar->setRange(Info.Min, std::max(Info.Min, Info.Max + 1 - Info.Page));
  bar->setPageStep(page);
  bar->setSingleStep(1);
  bar->setValue(Info.Position);
  bar->setEnabled(Info.Enabled);
  const Qt::ScrollBarPolicy policy = Info.Visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (Horizontal) {
    // The policy is set only when it differs, so repeated calls do not relayout.
    if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
  } else {
    if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
  }
  --fConfiguringBars;
}

void TOrvexView::PlatformSetScrollPos(bool Horizontal, int32_t Position) {
  ++fConfiguringBars;
  (Horizontal ? horizontalScrollBar() : verticalScrollBar())->setValue(Position);
  --fConfiguringBars;
}

void TOrvexView::InvalidateView() { viewport()->update(); }

void TOrvexView::PaintNow() { viewport()->repaint(); }

void TOrvexView::PlatformDelayTimer(bool Run) {
  if (Run)
    fDelayTimer.start();
  else
    fDelayTimer.stop();
}

void TOrvexView::PlatformFrameChanged() {
  if (BorderStyle() == bsNone) {
    setFrameStyle(QFrame::NoFrame);
  } else if (Ctl3D()) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
  } else {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }
}

QImage TOrvexView::BackBufferImage() {
  TOXDib* dib = BackBuffer().VclBitmap();
  // Only a non-empty 24-bit buffer is wrapped; otherwise the result is an empty QImage. The QImage
  // points into the buffer's memory without copying it, so it is valid only while the back buffer
  // stays unchanged.
  if (!dib || dib->IsEmpty() || dib->BitCount() != 24) return QImage();
  return QImage(static_cast<const uchar*>(dib->Bits()), dib->Width(), dib->Height(), qsizetype(dib->RowLen()),
                QImage::Format_BGR888);
}

// ---------------------------------------------------------------- Scroll bars

void TOrvexView::OnScrollAction(bool Horizontal, int action) {
  // Ignores actions caused by the view's own bar changes.
  if (fConfiguringBars) return;
  QScrollBar* bar = Horizontal ? horizontalScrollBar() : verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: Scroll(Horizontal, oxscLineDown); break;
    case QAbstractSlider::SliderSingleStepSub: Scroll(Horizontal, oxscLineUp); break;
    case QAbstractSlider::SliderPageStepAdd: Scroll(Horizontal, oxscPageDown); break;
    case QAbstractSlider::SliderPageStepSub: Scroll(Horizontal, oxscPageUp); break;
    case QAbstractSlider::SliderToMinimum: Scroll(Horizontal, oxscTop); break;
    case QAbstractSlider::SliderToMaximum: Scroll(Horizontal, oxscBottom); break;
    case QAbstractSlider::SliderMove: {
      Scroll(Horizontal, oxscThumbTrack, bar->sliderPosition());
      // Without tracking the thumb follows the mouse alone until release.
      const TOXScrollBarParams& p = Horizontal ? HScrollBarParams() : VScrollBarParams();
      // Without tracking, this returns before SyncThumb so the thumb stays where the user drags
      // it.
      if (!p.Tracking()) return;
      break;
    }
    // Any other action ends the scroll.
    default: Scroll(Horizontal, oxscEndScroll); break;
  }
  SyncThumb(Horizontal);
}

void TOrvexView::OnSliderReleased(bool Horizontal) {
  if (fConfiguringBars) return;
  QScrollBar* bar = Horizontal ? horizontalScrollBar() : verticalScrollBar();
  // On release the final thumb position is applied, then the scroll is ended.
  Scroll(Horizontal, oxscThumbPosition, bar->sliderPosition());
  Scroll(Horizontal, oxscEndScroll);
  SyncThumb(Horizontal);
}

void TOrvexView::SyncThumb(bool Horizontal) {
  const TOXScrollBarInfo& info = Horizontal ? HScrollBarInfo() : VScrollBarInfo();
  // After a scroll, the thumb is moved to the position derived from the viewport origin and scroll
  // ratio. Hidden or disabled bars are skipped.
  if (!info.Visible || !info.Enabled) return;
  TOXViewport& vp = Viewport();
  const int32_t pos = Horizontal ? ScrollBarPosition(vp.ViewX(), vp.HScrollRatio())
                                 : ScrollBarPosition(vp.ViewY(), vp.VScrollRatio());
  PlatformSetScrollPos(Horizontal, pos);
}

// ---------------------------------------------------------------- Events

void TOrvexView::paintEvent(QPaintEvent* event) {
  const QRect client = viewport()->rect();
  if (!HandleAllocated() || client.isEmpty()) return;
  QPainter painter(viewport());
  try {
    // While painting is locked the picture is not redrawn; only the hint below is drawn.
    if (LockPaintCount() == 0) {
      QRect area = FullRepaintRequested() ? client : event->rect();
      // An empty update rectangle stands for the whole client area, and the result is clipped to
      // the client.
      if (area.width() == 0 || area.height() == 0) area = client;
      area = area.intersected(client);
      // Built from QRect's right and bottom, which lie inside the rectangle.
      const TRect rc{area.left(), area.top(), area.right(), area.bottom()};
      if (PrepareBackBuffer(rc)) {
        const QImage image = BackBufferImage();
        // The back buffer covers the client area at the same coordinates, so the source and target
        // rectangles are the same.
        painter.drawImage(area.topLeft(), image, area);
      }
      if (fOnDrawCanvas) fOnDrawCanvas(this, painter, client);
      // Cleared whether or not PrepareBackBuffer succeeded.
      ClearFullRepaint();
      if (fOnPaint) fOnPaint(this);
    }
  } catch (...) {
    // A failing paint leaves the view usable; the next paint tries again.
  }
  // Outside the try block, so the hint is drawn even after a failed paint.
  if (!InteractionHintText().empty() && EnableInteractionHints())
    DrawInteractionHint(painter, QString::fromStdString(InteractionHintText()),
                        QString::fromStdString(InteractionHintMinText()), InteractionHintX(), InteractionHintY());
}

void TOrvexView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Size changes caused by the view's own scroll bars are not resizes.
  if (InsideUpdate() || fConfiguringBars) return;
  SetUpdateReason(oxurComponentStuffChanged);
  Update();
}

void TOrvexView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // The window exists now: origin and scroll bars can be worked out.
  SetUpdateReason(oxurComponentStuffChanged);
  Update();
}

void TOrvexView::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // The vertical wheel is used first, then the horizontal one, then pixel deltas. A zero delta is
  // ignored so the parent can handle the event.
  int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (delta == 0) {
    const QPoint pixels = event->pixelDelta();
    delta = pixels.y() != 0 ? pixels.y() : pixels.x();
  }
  if (delta == 0) {
    event->ignore();
    return;
  }
  const QPointF pos = event->position();
  MouseWheel(delta, int32_t(pos.x()), int32_t(pos.y()), (event->modifiers() & Qt::ControlModifier) != 0);
  event->accept();
}

void TOrvexView::mousePressEvent(QMouseEvent* event) {
  // Focus is taken only when the window is visible, the view accepts focus and it is enabled.
  if (window()->isVisible() && focusPolicy() != Qt::NoFocus && isEnabled()) setFocus(Qt::MouseFocusReason);
  QAbstractScrollArea::mousePressEvent(event);
}

void TOrvexView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TOrvexView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TOrvexView::enterEvent(QEnterEvent* event) {
  QAbstractScrollArea::enterEvent(event);
  if (OnMouseEnter()) OnMouseEnter()(this);
}

void TOrvexView::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  if (OnMouseLeave()) OnMouseLeave()(this);
}

}  // namespace ox
