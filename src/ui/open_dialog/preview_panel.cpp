/*
 * Builds the open dialog's picture and info panels at fixed pixel positions. The size variant adds
 * height to the view, frame strip and labels for both tall and large panels, and adds width only
 * for large ones. The view and the frame strip share one rectangle, and the loaders show one and
 * hide the other. Each zoom entry keeps its percentage as item data, which ZoomValue reads back,
 * with 0 for fit.
 */
#include "ui/open_dialog/preview_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "ui/open_dialog/frame_strip.h"
#include "ui/view/orvex_view.h"

namespace ox {

namespace {

// Sizes of the default panel; the tall and large panels grow the view and
// move the labels.
constexpr int kViewLeft = 6, kViewTop = 36, kViewWidth = 233, kViewHeight = 217;
constexpr int kLabelTop = 260, kLabelStep = 23, kLabelWidth = 227, kLabelHeight = 23;
constexpr int kTallExtra = 66, kLargeExtra = 148;

}  // namespace

TOXPreviewPanel::TOXPreviewPanel(TOXPreviewSize Size, QWidget* parent) : QWidget(parent) {
  setObjectName("PicturePanel");
  // Example: oxspLarge gives dh 66 and dw 148, so the view is 381 x 283 and the first label's top
  // is 326.
  const int dh = Size == oxspDefault ? 0 : kTallExtra;
  const int dw = Size == oxspLarge ? kLargeExtra : 0;

  fZoomBox = new QComboBox(this);
  fZoomBox->setObjectName("ZoomBox");
  fZoomBox->setGeometry(6, 5, 70, 21);
  fZoomBox->setToolTip("Zoom");

  fPreviewButton = new QToolButton(this);
  fPreviewButton->setObjectName("PreviewButton");
  fPreviewButton->setGeometry(85, 5, 23, 22);
  fPreviewButton->setAutoRaise(true);
  fPreviewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  fPreviewButton->setEnabled(false);

  fPlayButton = new QToolButton(this);
  fPlayButton->setObjectName("PlayButton");
  fPlayButton->setGeometry(110, 5, 23, 22);
  fPlayButton->setAutoRaise(true);
  fPlayButton->setCheckable(true);
  fPlayButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  fPlayButton->setEnabled(false);
  // The icon follows the checked state: stop while playing, play otherwise.
  connect(fPlayButton, &QToolButton::toggled, this, [this](bool on) {
    fPlayButton->setIcon(style()->standardIcon(on ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
  });

  const QRect viewRect(kViewLeft, kViewTop, kViewWidth + dw, kViewHeight + dh);
  fView = new TOrvexView(this);
  fView->setObjectName("PreviewView");
  fView->setGeometry(viewRect);

  fFrames = new TOXFrameStrip(this);
  fFrames->setObjectName("FrameStrip");
  fFrames->setGeometry(viewRect);
  fFrames->hide();

  for (int i = 0; i < 3; ++i) {
    fLabels[size_t(i)] = new QLabel(this);
    fLabels[size_t(i)]->setObjectName(QString("PictureLabel%1").arg(i + 1));
    // The three labels sit below the view, 23 pixels apart.
    fLabels[size_t(i)]->setGeometry(kViewLeft, kLabelTop + dh + i * kLabelStep, kLabelWidth + dw, kLabelHeight);
  }

  fProgress = new QProgressBar(this);
  fProgress->setObjectName("PreviewProgress");
  fProgress->setRange(0, 100);
  // Only sized here; ShowProgressOver places it each time it is shown.
  fProgress->resize(kLabelWidth + dw, 19);
  fProgress->setTextVisible(false);
  fProgress->hide();

  // For the default panel this is 260 + 69 + 6 = 335.
  const int bottom = kLabelTop + dh + 3 * kLabelStep + 6;
  setMinimumSize(kViewLeft + kViewWidth + dw + 6, bottom);
}

void TOXPreviewPanel::FillZoomBox(const QString& FitText) {
  // Refilling emits no index-change signals, so no zoom is applied while the list is rebuilt.
  const QSignalBlocker block(fZoomBox);
  fZoomBox->clear();
  fZoomBox->addItem(FitText, 0);
  for (int v : {25, 50, 75, 100, 125, 150, 175, 200, 300, 400}) fZoomBox->addItem(QString("%1%").arg(v), v);
  fZoomBox->setCurrentIndex(0);
}

int TOXPreviewPanel::ZoomValue() const {
  const QVariant v = fZoomBox->currentData();
  // An empty box has no current data and gives 0, the same as fit.
  return v.isValid() ? v.toInt() : 0;
}

void TOXPreviewPanel::ClearLabels() {
  for (QLabel* l : fLabels) l->clear();
}

void TOXPreviewPanel::ShowProgressOver(QWidget* w) {
  const QRect r = w->geometry();
  // Centred on w. Example: for the default view at (6, 36), 233 x 217, and a 227 x 19 bar, the bar
  // goes to (9, 135).
  fProgress->move(r.left() + (r.width() - fProgress->width()) / 2, r.top() + (r.height() - fProgress->height()) / 2);
  fProgress->setValue(0);
  fProgress->show();
  // Raised so it stays above the view or strip it covers.
  fProgress->raise();
}

TOXInfoPanel::TOXInfoPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("InfoPanel");
  fLabels[0] = new QLabel(this);
  fLabels[0]->setObjectName("InfoLabel1");
  fLabels[0]->setGeometry(0, 0, 190, 23);
  fLabels[1] = new QLabel(this);
  fLabels[1]->setObjectName("InfoLabel2");
  fLabels[1]->setGeometry(330, 0, 260, 23);
  fPreviewCheck = new QCheckBox(this);
  fPreviewCheck->setObjectName("PreviewCheck");
  fPreviewCheck->setGeometry(195, 0, 130, 23);
  // Checked by default, so LoadPreview decodes images unless this is turned off.
  fPreviewCheck->setChecked(true);
  fPreviewCheck->hide();
  fAdvanced = new QPushButton(this);
  fAdvanced->setObjectName("AdvancedButton");
  fAdvanced->setGeometry(330, 0, 75, 23);
  fAdvanced->hide();
  setMinimumHeight(23);
}

}  // namespace ox
