#include "ui/open_dialog/file_dialog_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QMetaObject>

#include "ui/open_dialog/open_orvex_dialog.h"
#include "ui/open_dialog/preview_panel.h"

namespace ox {

TOXFileDialogWindow::TOXFileDialogWindow(TOpenOrvexDialog& Owner, QWidget* Parent)
    : QFileDialog(Parent), fOwner(Owner) {
  // Only Qt's own dialog can host the panels.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // The filter texts carry their patterns in the description already.
  setOption(QFileDialog::HideNameFilterDetails, true);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
}

void TOXFileDialogWindow::AttachPanels(TOXPreviewPanel* Picture, TOXInfoPanel* Info) {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (grid == nullptr) {
    // Not expected with Qt's own dialog; keep the panels usable anyway.
    auto* box = new QGridLayout;
    box->addWidget(Picture, 0, 0);
    if (Info) box->addWidget(Info, 1, 0);
    if (layout()) layout()->addItem(box);
    return;
  }
  const int rows = grid->rowCount();
  const int columns = grid->columnCount();
  grid->addWidget(Picture, 0, columns, rows + 1, 1, Qt::AlignTop | Qt::AlignLeft);
  if (Info) grid->addWidget(Info, rows, 0, 1, columns);
}

int TOXFileDialogWindow::SelectedFilterIndex() const {
  const auto* combo = findChild<QComboBox*>("fileTypeCombo");
  return combo ? combo->currentIndex() + 1 : 0;
}

void TOXFileDialogWindow::SelectFilterIndex(int Index) {
  const QStringList filters = nameFilters();
  if (Index >= 1 && Index <= filters.size()) selectNameFilter(filters[Index - 1]);
  // Entries whose shortened texts are equal: make sure of the position.
  auto* combo = findChild<QComboBox*>("fileTypeCombo");
  if (combo && Index >= 1 && Index <= combo->count() && combo->currentIndex() != Index - 1)
    combo->setCurrentIndex(Index - 1);
}

void TOXFileDialogWindow::done(int result) {
  if (result == QDialog::Accepted && !fOwner.CanClose()) return;
  QFileDialog::done(result);
}

void TOXFileDialogWindow::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  if (fShownOnce) return;
  fShownOnce = true;
  // After the window is up and its own event loop runs.
  QMetaObject::invokeMethod(this, [this] { fOwner.DoShow(); }, Qt::QueuedConnection);
}

}  // namespace ox
