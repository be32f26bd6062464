// TOpenOrvexDialog: properties, Execute and the life of the dialog window.
// The preview itself is in preview_load.cpp, the reactions to the user in
// dialog_notifications.cpp.
#include "ui/open_dialog/open_orvex_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

#include "image/messages.h"
#include "ui/open_dialog/drag_scroll.h"
#include "ui/open_dialog/file_dialog_window.h"
#include "ui/open_dialog/filter_str.h"
#include "ui/open_dialog/frame_strip.h"
#include "ui/open_dialog/preview_panel.h"
#include "ui/open_dialog/preview_settings.h"
#include "ui/open_dialog/preview_window.h"
#include "io/file_format_registry.h"
#include "ui/view/orvex_view.h"

namespace ox {

// A QPointer, so PreviewWindow reads null once the window has been destroyed.
struct TOpenOrvexDialog::PreviewWindowRef {
  QPointer<TOXPreviewWindow> window;
};

namespace {

// Qt reads a filter's patterns from the last parentheses of its text and
// splits them at blanks; "*.*" of the filter text means every file.
QString QtNameFilter(const TOXFilterEntry& e) {
  // An entry "JPEG" with "*.jpg;*.JPEG" becomes "JPEG (*.jpg *.jpeg)". An entry without patterns
  // gets "*" and so still lists every file.
  QStringList patterns;
  for (const std::string& p : FilterPatterns(e)) patterns << (p == "*.*" ? QString("*") : QString::fromStdString(p));
  if (patterns.isEmpty()) patterns << "*";
  return QString::fromStdString(e.Description) + " (" + patterns.join(' ') + ")";
}

}  // namespace

TOpenOrvexDialog::TOpenOrvexDialog() : fPreviewWindow(std::make_unique<PreviewWindowRef>()) {}

TOpenOrvexDialog::~TOpenOrvexDialog() = default;

// Strips every trailing slash but keeps a lone one: "/home/x//" becomes "/home/x", and "/" stays
// "/".
void TOpenOrvexDialog::SetInitialDir(const std::string& v) {
  fInitialDir = v;
  while (fInitialDir.size() > 1 && fInitialDir.back() == '/') fInitialDir.pop_back();
}

void TOpenOrvexDialog::SetAlwaysAnimate(bool v) {
  fAlwaysAnimate = v;
  if (v) fShowAllFrames = true;
}

std::string TOpenOrvexDialog::BuildFilterStr(int32_t LimitToType, bool bMultiFrameSaveOnly) const {
  return ox::BuildFilterStr(LimitToType, bMultiFrameSaveOnly, fShowFormats, fExtendedFilters);
}

TOXPreviewWindow* TOpenOrvexDialog::PreviewWindow() const { return fPreviewWindow->window.data(); }

void TOpenOrvexDialog::SetPreviewWindow(TOXPreviewWindow* Window) { fPreviewWindow->window = Window; }

// The order matters. The custom-controls handler runs before the filter is built and the window
// created. The filter index is chosen only after the name filters are set, and TypeChange then
// runs for it. After exec, the panels and window are released, so each Execute builds them anew.
bool TOpenOrvexDialog::Execute(QWidget* Parent) {
  if (fOnCreateCustomControls) fOnCreateCustomControls(this);
  // With AutoSetFilter, a Filter set by the caller is replaced by the one built from the format
  // registry.
  if (fAutoSetFilter) fFilter = BuildFilterStr(fAutoSetFilterFileType, false);
  CreateWindow(Parent);
  TOXFileDialogWindow& dlg = *fDialog;

  // Running the dialog.
  fPicture->PlayButton()->setVisible(!fAlwaysAnimate);
  fSelectedFrame = 0;
  fFiles.clear();

  // fFilterPatterns gets one string per entry (its first pattern, or empty), in the same order as
  // the Qt name filters.
  const std::vector<TOXFilterEntry> entries = ParseFilter(fFilter);
  QStringList nameFilters;
  fFilterPatterns.clear();
  for (const TOXFilterEntry& e : entries) {
    nameFilters << QtNameFilter(e);
    const std::vector<std::string> p = FilterPatterns(e);
    fFilterPatterns.push_back(p.empty() ? std::string() : p.front());
  }
  // With an empty filter text, no name filter is set and TypeChange is not called.
  if (!nameFilters.isEmpty()) {
    dlg.setNameFilters(nameFilters);
    const int32_t index = InitialFilterIndex(entries, fFilterIndex, fFilterDefault, fFileName);
    dlg.SelectFilterIndex(index);
    fCurrentFilterIndex = index;
    TypeChange(index);
  }
  if (!fInitialDir.empty()) dlg.setDirectory(QString::fromStdString(fInitialDir));
  if (!fFileName.empty()) dlg.selectFile(QString::fromStdString(fFileName));
  if (!fTitle.empty()) dlg.setWindowTitle(QString::fromStdString(fTitle));
  if (!fDefaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(fDefaultExt));
  dlg.setFileMode(fOptions.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dlg.setSizeGripEnabled(fOptions.Contains(ofEnableSizing));
  // Qt's file dialog names its places panel "sidebar"; when no such child exists, nothing is
  // hidden.
  if (QWidget* sidebar = dlg.findChild<QWidget*>("sidebar")) sidebar->setVisible(ShowPlacesBar());
  if (FileView() == oxdvDetails) dlg.setViewMode(QFileDialog::Detail);

  InitDone();

  // The application's other windows are blocked while the dialog runs
  // (modal); the focus goes back where it was.
  QPointer<QWidget> focus = QApplication::focusWidget();
  const bool ok = dlg.exec() == QDialog::Accepted;
  if (focus) focus->setFocus();

  if (ok) {
    fFiles.clear();
    for (const QString& f : dlg.selectedFiles()) fFiles.push_back(f.toStdString());
    // With several files selected, FileName becomes the first of them.
    if (!fFiles.empty()) fFileName = fFiles.front();
    const int index = dlg.SelectedFilterIndex();
    // An index below 1 from the dialog keeps the previous FilterIndex.
    if (index >= 1) fFilterIndex = index;
    // The check compares the dot form. DefaultExt "JPG" gives wanted "jpg", so "a.jpg" clears
    // ofExtensionDifferent and "a.png" sets it. With no wanted extension the flag is cleared.
    const std::string ext = AsciiLowerCase(ExtractFileExt(fFileName));
    const std::string wanted = fDefaultExt.empty() ? fTypeDefaultExt : AsciiLowerCase(fDefaultExt);
    if (!wanted.empty() && ext != "." + wanted)
      fOptions.Include(ofExtensionDifferent);
    else
      fOptions.Exclude(ofExtensionDifferent);
  }

  // The panels are children of the dialog window, so destroying it frees them; their pointers are
  // cleared so no handler reaches them afterwards. An open preview window is closed too.
  if (fOnDestroyCustomControls) fOnDestroyCustomControls(this);
  // The panels go with the window.
  if (fPreviewWindow->window) fPreviewWindow->window->close();
  fPicture = nullptr;
  fInfo = nullptr;
  fWindow = nullptr;
  fDialog.reset();
  return ok;
}

// Without a parent, the active window becomes the dialog's parent. All preview state is reset, so
// a file from an earlier Execute is not taken as the one already shown.
void TOpenOrvexDialog::CreateWindow(QWidget* Parent) {
  fDialog = std::make_unique<TOXFileDialogWindow>(*this, Parent ? Parent : QApplication::activeWindow());
  fWindow = fDialog.get();
  TOXFileDialogWindow* dlg = fDialog.get();
  fPicture = new TOXPreviewPanel(fPreviewSize, dlg);
  fInfo = new TOXInfoPanel(dlg);
  fPreviewFile.clear();
  fPreviewLoaded = false;
  fMultiFrame = false;
  fFrames = 0;

  // The localized texts.
  const QString preview = QString::fromStdString(OXMessage(MSG_PREVIEW));
  fPicture->PreviewButton()->setToolTip(preview);
  fPicture->PlayButton()->setToolTip(QString::fromStdString(OXMessage(MSG_ANIMATE)));
  fInfo->PreviewCheck()->setText(preview);
  fInfo->AdvancedButton()->setText(QString::fromStdString(OXMessage(MSG_ADVANCED) + "..."));
  fInfo->PreviewCheck()->show();

  // The preview view: its own image and input component.
  TOrvexView* view = fPicture->View();
  view->SetLegacyBitmap(false);
  view->SetCenter(true);
  view->SetZoomFilter(fZoomFilter);
  view->SetDelayZoomFilter(false);
  view->SetEnableAlphaChannel(true);
  view->SetBorderStyle(bsSingle);
  QProgressBar* bar = fPicture->Progress();
  // The value is clamped to 0..100; repaint draws the bar at once instead of at the next pass of
  // the event loop.
  view->SetOnProgress([bar](TOXObject*, int per) {
    bar->setValue(std::clamp(per, 0, 100));
    if (bar->isVisible()) bar->repaint();
  });
  auto* drag = new TOXDragScroll(view);
  drag->OnDoubleClick = [this] { ShowPreviewWindow(); };
  // The strip's loading progress shares the bar and hides it on reaching 100.
  fPicture->Frames()->OnProgress = [bar](int per) {
    bar->setValue(std::clamp(per, 0, 100));
    if (per >= 100) bar->hide();
  };
  fPicture->Frames()->OnSelectFrame = [this](int32_t i) { FrameSelected(i); };
  QObject::connect(fPicture->Frames(), &QListWidget::itemDoubleClicked, dlg, [this] { ShowPreviewWindow(); });

  // The dialog's notifications.
  QObject::connect(dlg, &QFileDialog::currentChanged, dlg,
                   [this](const QString& path) { SelectionChange(path.toStdString()); });
  // A second route to SelectionChange through the list view's selection model, used when that view
  // exists; only the first selected row is previewed.
  if (auto* list = dlg->findChild<QListView*>("listView"); list && list->selectionModel()) {
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, dlg, [this, list] {
      const QModelIndexList rows = list->selectionModel()->selectedRows();
      if (rows.isEmpty()) return;
      const std::string path = rows.first().data(QFileSystemModel::FilePathRole).toString().toStdString();
      // currentChanged may have announced the same file already.
      if (path != fPreviewFile) SelectionChange(path);
    });
  }
  QObject::connect(dlg, &QFileDialog::directoryEntered, dlg, [this] { FolderChange(); });
  QObject::connect(dlg, &QFileDialog::filterSelected, dlg, [this, dlg] { TypeChange(dlg->SelectedFilterIndex()); });
  // finished fires on both accept and reject, so Close runs either way.
  QObject::connect(dlg, &QDialog::finished, dlg, [this] { Close(); });
  QObject::connect(fPicture->ZoomBox(), &QComboBox::currentIndexChanged, dlg, [this] { ZoomChange(); });
  QObject::connect(fInfo->PreviewCheck(), &QCheckBox::toggled, dlg, [this] { PreviewCheckChange(); });
  QObject::connect(fPicture->PreviewButton(), &QToolButton::clicked, dlg, [this] { ShowPreviewWindow(); });
  QObject::connect(fPicture->PlayButton(), &QToolButton::clicked, dlg, [this] { PlayClick(); });
}

// The info panel is attached only for the extended dialog; otherwise it is hidden along with the
// three labels and the zoom box.
void TOpenOrvexDialog::InitDone() {
  fDialog->AttachPanels(fPicture, ExtendedDialog() ? fInfo : nullptr);
  fPicture->FillZoomBox(QString::fromStdString(OXMessage(MSG_FIT)));
  StopPlaying();
  if (!ExtendedDialog()) {
    fInfo->hide();
    for (int i = 0; i < 3; ++i) fPicture->Label(i)->hide();
    fPicture->ZoomBox()->hide();
  }
  ApplyPreviewBackground();
}

// The cropped and shadow styles draw their own edge, so the view's border is removed for them. Any
// other style takes the shared preview settings' style and keeps the single border set in
// CreateWindow.
void TOpenOrvexDialog::ApplyPreviewBackground() {
  TOrvexView* view = fPicture->View();
  view->SetBackground(OXPreviewSettings().PreviewBackground);
  switch (fPreviewBorderStyle) {
    case oxpsCropped:
      view->SetBackgroundStyle(oxbsCropped);
      view->SetBorderStyle(bsNone);
      break;
    case oxpsCropShadow:
      view->SetBackgroundStyle(oxbsCropShadow);
      view->SetBorderStyle(bsNone);
      break;
    case oxpsSoftShadow:
      view->SetBackgroundStyle(oxbsSoftShadow);
      view->SetBorderStyle(bsNone);
      break;
    default:
      view->SetBackgroundStyle(OXPreviewSettings().PreviewBackgroundStyle);
      break;
  }
}

// Animation stops before the frame strip is cleared, and the view is blanked so the next preview
// starts empty.
void TOpenOrvexDialog::Close() {
  DoClose();
  StopPlaying();
  fPicture->Frames()->Clear();
  fPicture->View()->Blank();
  QToolTip::hideText();
}

// can starts true; an OnCanClose handler may set it false to keep the dialog open.
bool TOpenOrvexDialog::CanClose() {
  bool can = true;
  if (fOnCanClose) fOnCanClose(this, can);
  return can;
}

}  // namespace ox
