// The picture panel of the open dialog: zoom box, preview and play buttons,
// the preview view, the frame strip in the same place, three labels and a
// progress bar. Only widgets and their placement live here; what they do is
// the dialog's (open_orvex_dialog.h).
#pragma once

#include <QWidget>

#include <array>

#include "ui/open_dialog/dialog_types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ox {

class TOrvexView;
class TOXFrameStrip;

class TOXPreviewPanel : public QWidget {
  Q_OBJECT

 public:
  TOXPreviewPanel(TOXPreviewSize Size, QWidget* parent = nullptr);

  QComboBox* ZoomBox() const { return fZoomBox; }
  QToolButton* PreviewButton() const { return fPreviewButton; }
  QToolButton* PlayButton() const { return fPlayButton; }
  TOrvexView* View() const { return fView; }
  TOXFrameStrip* Frames() const { return fFrames; }
  QLabel* Label(int i) const { return fLabels[size_t(i)]; }
  QProgressBar* Progress() const { return fProgress; }

  // The zoom box's choices: "Fit" (0) and the percentages 25 to 400.
  void FillZoomBox(const QString& FitText);
  // The value of the chosen zoom entry (0 for "Fit").
  int ZoomValue() const;
  void ClearLabels();

  // Shows the progress bar over the widget that is loading.
  void ShowProgressOver(QWidget* w);

 private:
  QComboBox* fZoomBox;
  QToolButton* fPreviewButton;
  QToolButton* fPlayButton;
  TOrvexView* fView;
  TOXFrameStrip* fFrames;
  std::array<QLabel*, 3> fLabels{};
  QProgressBar* fProgress;
};

// The info panel below the file list: two labels, the "Preview" check box
// and the hidden "Advanced..." button.
class TOXInfoPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TOXInfoPanel(QWidget* parent = nullptr);

  QLabel* Label(int i) const { return fLabels[size_t(i)]; }
  QCheckBox* PreviewCheck() const { return fPreviewCheck; }
  QPushButton* AdvancedButton() const { return fAdvanced; }

 private:
  std::array<QLabel*, 2> fLabels{};
  QCheckBox* fPreviewCheck;
  QPushButton* fAdvanced;
};

}  // namespace ox
