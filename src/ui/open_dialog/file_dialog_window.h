// The window of TOpenOrvexDialog: Qt's non-native file dialog (typing a
// path, folder navigation, filter choice, double click to open) with room
// for the two panels, asking the dialog object before it confirms.
#pragma once

#include <QFileDialog>

namespace ox {

class TOpenOrvexDialog;
class TOXPreviewPanel;
class TOXInfoPanel;

class TOXFileDialogWindow : public QFileDialog {
  Q_OBJECT

 public:
  TOXFileDialogWindow(TOpenOrvexDialog& Owner, QWidget* Parent);

  // Puts the picture panel right of the standard controls and, when Info
  // is given, the info panel below them.
  void AttachPanels(TOXPreviewPanel* Picture, TOXInfoPanel* Info);
  // The 1-based entry of the file type list now chosen (0: none). Qt's
  // selectedNameFilter answers the shortened text shown, which several
  // entries might share.
  int SelectedFilterIndex() const;
  void SelectFilterIndex(int Index);

 public slots:
  // A confirmation (Accepted) goes through the dialog's OnCanClose.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TOpenOrvexDialog& fOwner;
  bool fShownOnce = false;
};

}  // namespace ox
