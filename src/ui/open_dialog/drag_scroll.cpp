/*
 * The filter acts only on events of the viewport it was built for. A left press starts a drag and
 * shows a closed hand, each move shifts the view origin against the pointer's motion, and a
 * release ends the drag. Presses and releases still reach the view. Moves during a drag, and
 * double clicks when OnDoubleClick is set, are consumed.
 */
#include "ui/open_dialog/drag_scroll.h"

#include <QEvent>
#include <QMouseEvent>

#include "ui/view/orvex_view.h"

namespace ox {

TOXDragScroll::TOXDragScroll(TOrvexView* View) : QObject(View), fView(View), fViewport(View->viewport()) {
  fViewport->installEventFilter(this);
}

bool TOXDragScroll::eventFilter(QObject* watched, QEvent* event) {
  if (watched != fViewport) return false;
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (OnDoubleClick) {
        OnDoubleClick();
        return true;
      }
      return false;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      fDragging = true;
      fLast = e->position().toPoint();
      fView->viewport()->setCursor(Qt::ClosedHandCursor);
      return false;
    }
    case QEvent::MouseMove: {
      if (!fDragging) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint p = e->position().toPoint();
      const QPoint d = p - fLast;
      fLast = p;
      // For example, the pointer moves 5 right and 3 down from origin (100, 50): the origin
      // becomes (95, 47), so the image follows the pointer.
      if (!d.isNull()) fView->SetViewXY(fView->ViewX() - d.x(), fView->ViewY() - d.y());
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (fDragging) {
        fDragging = false;
        fView->viewport()->unsetCursor();
      }
      return false;
    default:
      return false;
  }
}

}  // namespace ox
