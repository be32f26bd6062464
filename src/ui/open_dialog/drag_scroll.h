// Drag-to-scroll for an image view: pressing the left button on the image
// and moving the mouse moves the view origin with the pointer. Installed on
// the view's viewport as an event filter and owned by the view.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

namespace ox {

class TOrvexView;

class TOXDragScroll : public QObject {
  Q_OBJECT

 public:
  // Installs itself on View; a double click calls OnDoubleClick when set.
  explicit TOXDragScroll(TOrvexView* View);

  std::function<void()> OnDoubleClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TOrvexView* fView;
  // Kept apart: the filter also sees the events of the view's destruction,
  // when the view can no longer be asked for it.
  QObject* fViewport;
  bool fDragging = false;
  QPoint fLast;
};

}  // namespace ox
