// The separate preview window ("PreviewForm"): a sizeable tool window whose
// caption is the file's path, holding a view that fills it and shows the
// image at full size (the wheel zooms, dragging scrolls). Escape closes it.
#pragma once

#include <QSize>
#include <QWidget>

#include <string>

namespace ox {

class TOrvexView;
class TOXBitmap;

class TOXPreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TOXPreviewWindow(QWidget* parent = nullptr);

  TOrvexView* View() const { return fView; }
  // Copies Image into the view, sets the caption to FileName, sizes the
  // window after the image and centres it on the screen.
  void ShowImage(TOXBitmap& Image, const std::string& FileName);

  // The client size for an image: the image size, at least 100 in each
  // direction, and 80 % of the screen in a direction where the image is as
  // large as the screen or larger.
  static QSize ClientSizeFor(int ImageWidth, int ImageHeight, QSize Screen);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TOrvexView* fView;
};

}  // namespace ox
