/*
 * Builds the separate preview window and sizes it after the image it shows. ShowImage copies the
 * bitmap into the view, then derives the window size from ClientSizeFor plus the view's frame, and
 * centres the window on the available screen area.
 */
#include "ui/open_dialog/preview_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "image/bitmap.h"
#include "ui/open_dialog/drag_scroll.h"
#include "ui/open_dialog/preview_settings.h"
#include "ui/view/orvex_view.h"

namespace ox {

TOXPreviewWindow::TOXPreviewWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::Window) {
  setObjectName("PreviewForm");
  // Qt deletes the window once it is closed, so closing with Escape also frees it.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fView = new TOrvexView(this);
  fView->setObjectName("PreviewView");
  fView->SetCenter(true);
  fView->SetScrollBars(ssBoth);
  fView->SetEnableAlphaChannel(true);
  fView->SetBackground(OXPreviewSettings().PreviewBackground);
  fView->SetBackgroundStyle(OXPreviewSettings().PreviewBackgroundStyle);
  fView->MouseWheelParams().SetAction(oxmwZoom);
  new TOXDragScroll(fView);
  layout->addWidget(fView);
}

QSize TOXPreviewWindow::ClientSizeFor(int ImageWidth, int ImageHeight, QSize Screen) {
  const auto axis = [](int image, int screen) {
    // Example on a 1920-wide screen: an image 2400 wide gives 1536, one 1200 wide stays 1200, and
    // one 60 wide gives 100. A screen size of 0 skips the 80 % cap.
    if (screen > 0 && image >= screen) return screen * 8 / 10;
    return std::max(image, 100);
  };
  return {axis(ImageWidth, Screen.width()), axis(ImageHeight, Screen.height())};
}

void TOXPreviewWindow::ShowImage(TOXBitmap& Image, const std::string& FileName) {
  setWindowTitle(QString::fromStdString(FileName));
  fView->OXBitmap().Assign(Image);
  fView->Update();
  fView->ImageChange();
  // Uses the window's own screen, else the primary screen, and an assumed 1024 x 768 area when
  // there is none.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  // The view's frame is part of the client area the image needs.
  const int frame = 2 * fView->frameWidth();
  const QSize client = ClientSizeFor(Image.Width(), Image.Height(), screenSize);
  resize(client + QSize(frame, frame));
  if (screen) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TOXPreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace ox
