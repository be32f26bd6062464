/*
 * Runs the main window: opening a file by dialog, drop or command line, moving between pages,
 * despecking one page or all, undo and redo through an edit history, a live speck preview, and
 * saving. The page set keeps the open file and the pages already shown, while the view's IO, proc
 * and bitmap do the work; ShowPage swaps the view's image in and out of the page set. Actions that
 * would drop unsaved changes ask ConfirmDiscard first. Button, shortcut, close, drop and
 * command-line handlers run inside Guarded, so an exception becomes an error box.
 */
#include "ui/app/umain.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include <algorithm>
#include <exception>

#include "io/file_format_registry.h"
#include "io/orvex_io.h"
#include "proc/orvex_proc.h"
#include "ui/app/save_support.h"
#include "ui/app/speck_preview.h"
#include "ui/app/window_font.h"
#include "ui/view/orvex_view.h"

namespace ox {

namespace {

// Packs red into the low byte, green into the next and blue into the third: (255, 0, 0) gives
// 0x0000FF.
TColor ToTColor(const QColor& c) { return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16); }

// The local file a drag carries, or "".
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return QString();
  // The first local-file URL wins; remote URLs are skipped.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return QString();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  // The designed title is the base that every later caption is built on.
  fStoredCaption = windowTitle();
  ApplyStoredViewSettings();
  FitTextControls(*this);

  // The view hands these to its components when it creates them, so they
  // serve loading and despecking alike.
  OrvexView1->SetOnProgress([this](TOXObject* Sender, int per) { OrvexView1Progress(Sender, per); });
  OrvexView1->SetOnFinishWork([this](TOXObject* Sender) { OrvexView1FinishWork(Sender); });

  // The history works through the view's proc and is given ShowPage to bring a page into view.
  fHistory = std::make_unique<TOXEditHistory>(OrvexView1->Proc());
  fHistory->ShowPage = [this](int32_t Page) { ShowPage(Page); };
  fPreview = std::make_unique<TSpeckPreview>(*OrvexView1);
  // Each repaint of the view lets the preview draw its overlay on top.
  OrvexView1->SetOnDrawCanvas([this](TOXObject*, QPainter& Canvas, const QRect& Client) { fPreview->Draw(Canvas, Client); });
  // Whatever changes the pixels (a load, a despeck, an undo, another page)
  // makes the preview stale.
  OrvexView1->SetOnImageChange([this](TOXObject*) { fPreview->PageChanged(); });
  // The filter is chosen for the new zoom before the view arms its delay,
  // so that zooming draws the fast way first.
  OrvexView1->SetOnViewChanging([this](TOXObject*, int Change, double NewValue) {
    // Only a change of kind 2 with a positive new value picks a filter, and it uses that new
    // value.
    if (Change == 2 && NewValue > 0) ChooseZoomFilter(NewValue);
  });
  OrvexView1->SetOnViewChange([this](TOXObject*, int Change) {
    // After a change of kind 1 the filter follows the view's current zoom.
    if (Change == 1) ChooseZoomFilter(OrvexView1->Zoom());
  });

  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      // Shift-click despecks every page; a plain click despecks only the shown one.
      if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        DespeckAllPages();
      else
        Button2Click();
    });
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Guarded([this] { SaveAs(); }); });
  // The slider updates the number box and then asks for a fresh preview at the new size.
  connect(TrackBar1, &QSlider::valueChanged, this, [this] {
    Guarded([this] {
      TrackBar1Change();
      RequestPreview();
    });
  });
  connect(chkDiagonal, &QCheckBox::toggled, this, [this] { Guarded([this] { RequestPreview(); }); });
  AddShortcuts();
  setAcceptDrops(true);

  // Each caller checks for an empty function here and then acts as if the user cancelled, or shows
  // nothing.
  OpenDialog = [this](TOrvexIO& IO, const TOXOpenDialogArgs& Args) { return ExecuteOpenDialog(IO, Args, this); };
  SaveDialog = [this](const QString& Filter, QString& Selected, const std::string& Suggested) {
    return QFileDialog::getSaveFileName(this, tr("Save As"), QString::fromStdString(Suggested), Filter, &Selected)
        .toStdString();
  };
  AskUnsaved = [this] {
    const QString name = QFileInfo(QString::fromStdString(fPages.FileName())).fileName();
    const auto answer = QMessageBox::question(this, QGuiApplication::applicationName(),
                                              tr("Save the changes to %1?").arg(name),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    // Any answer other than Save or Discard counts as Cancel.
    return answer == QMessageBox::Save      ? TUnsavedAnswer::Save
           : answer == QMessageBox::Discard ? TUnsavedAnswer::Discard
                                            : TUnsavedAnswer::Cancel;
  };
  ShowError = [this](const std::string& Message) {
    QMessageBox::critical(this, QGuiApplication::applicationName(), QString::fromStdString(Message));
  };
}

// The preview's worker goes before the view it reads from.
TForm1::~TForm1() {
  // The callbacks that reach fPreview are cleared before it is destroyed, so the view cannot call
  // into it afterwards.
  OrvexView1->SetOnDrawCanvas(nullptr);
  OrvexView1->SetOnImageChange(nullptr);
  OrvexView1->SetOnViewChange(nullptr);
  OrvexView1->SetOnViewChanging(nullptr);
  fPreview.reset();
}

void TForm1::ApplyStoredViewSettings() {
  TOrvexView& view = *OrvexView1;
  // A background stored as the button-face name takes the palette's button colour.
  if (view.property("Background").toString() == "clBtnFace")
    view.SetBackground(ToTColor(palette().color(QPalette::Button)));
  // Each of these properties is applied only when the view carries it.
  const QVariant ctl3d = view.property("Ctl3D");
  if (ctl3d.isValid()) view.SetCtl3D(ctl3d.toBool());
  const QVariant legacy = view.property("LegacyBitmap");
  if (legacy.isValid()) view.SetLegacyBitmap(legacy.toBool());
  const QVariant hints = view.property("EnableInteractionHints");
  if (hints.isValid()) view.SetEnableInteractionHints(hints.toBool());
  if (view.property("MouseWheelAction").toString() == "oxmwZoom") view.MouseWheelParams().SetAction(oxmwZoom);
}

QShortcut* TForm1::AddShortcut(const QKeySequence& Keys, std::function<void()> Action) {
  auto* shortcut = new QShortcut(Keys, this);
  // Active while this window is active, whichever child has focus.
  shortcut->setContext(Qt::WindowShortcut);
  // The action is moved into the connection and runs through Guarded, like the buttons.
  connect(shortcut, &QShortcut::activated, this, [this, Action = std::move(Action)] { Guarded(Action); });
  return shortcut;
}

void TForm1::AddShortcuts() {
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Button1Click(); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { OrvexView1->Fit(true); });
  AddShortcut(QKeySequence(Qt::Key_F), [this] { OrvexView1->Fit(true); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { OrvexView1->SetZoom(100); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Undo(); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Redo(); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { Redo(); });
  // Escape hides the overlay; the image is not touched.
  AddShortcut(QKeySequence(Qt::Key_Escape), [this] { fPreview->Hide(); });
  // ShowPage ignores pages out of range, so PageUp on the first page does nothing.
  AddShortcut(QKeySequence(Qt::Key_PageUp), [this] { ShowPage(fPages.Shown() - 1); });
  AddShortcut(QKeySequence(Qt::Key_PageDown), [this] { ShowPage(fPages.Shown() + 1); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { SaveAs(); });
  AddShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { DespeckAllPages(); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centres only once, and only when the stored Position property asks for the screen centre.
  if (fPlaced || property("Position").toString() != "poScreenCenter") return;
  fPlaced = true;
  // Centred on the screen the first time it shows.
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    // The frame geometry includes the title bar, so the whole window is centred.
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool go = false;
  // An exception during the question or the save leaves go false, so the window stays open.
  Guarded([&] { go = ConfirmDiscard(); });
  if (go)
    event->accept();
  else
    event->ignore();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry a local file are accepted.
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  Guarded([&] { OpenFile(file.toStdString()); });
}

void TForm1::Guarded(const std::function<void()>& handler) {
  // Errors must not unwind through Qt's event loop: they are shown, as the
  // platform's default handler would, and the window goes on.
  try {
    handler();
  } catch (const std::exception& e) {
    // Only std::exception is caught; no box appears when ShowError is empty.
    if (ShowError) ShowError(e.what());
  }
}

bool TForm1::ConfirmDiscard() {
  // Nothing unsaved means there is nothing to ask.
  if (!Unsaved()) return true;
  switch (AskUnsaved ? AskUnsaved() : TUnsavedAnswer::Cancel) {
    // A failed or cancelled save keeps the current document open.
    case TUnsavedAnswer::Save: return Save();
    case TUnsavedAnswer::Discard: return true;
    case TUnsavedAnswer::Cancel: break;
  }
  return false;
}

// ---------------------------------------------------------------- Opening

void TForm1::Button1Click() {
  if (!ConfirmDiscard()) return;
  TOrvexIO& io = OrvexView1->IO();
  const TOXOpenDialogArgs args;  // empty texts, no animation, index 0, -1, -1
  const std::string name = OpenDialog ? OpenDialog(io, args) : std::string();
  LoadChosen(name);
}

bool TForm1::OpenFile(const std::string& FileName) {
  if (!ConfirmDiscard()) return false;
  // ShowPage leaves the last page's index in the IO parameters, so a dropped or named file is
  // opened from its first page.
  OrvexView1->IO().Params().SetImageIndex(0);
  LoadChosen(FileName);
  return true;
}

void TForm1::OpenFromCommandLine(const QStringList& Arguments) {
  // Argument 0 is the program; only the first argument after it is opened.
  if (Arguments.size() < 2 || Arguments.at(1).isEmpty()) return;
  // Made absolute so that the name kept for later saves does not depend on the working directory.
  const std::string file = QFileInfo(Arguments.at(1)).absoluteFilePath().toStdString();
  Guarded([&] { OpenFile(file); });
}

void TForm1::LoadChosen(const std::string& FileName) {
  TOrvexView& view = *OrvexView1;
  TOrvexIO& io = view.IO();
  TOrvexProc& proc = view.Proc();
  // The old overlay belongs to the old image.
  fPreview->Hide();
  // An empty name (cancelled dialog) goes to the load too: it reports the
  // end of the work and keeps the image.
  io.LoadFromFile(FileName, true);
  if (!FileName.empty()) {
    // Another file: its history starts here; undo never brings back pages
    // of the file before.
    fHistory->Reset();
    const TIOParams& p = io.Params();
    // A file that reports no image count is treated as one page; the index the IO loaded becomes
    // the shown page, clamped into range by Open.
    fPages.Open(FileName, p.FileType, std::max(p.ImageCount(), 1), p.ImageIndex());
    proc.SetMViewIndex(fPages.Shown());
  }
  // An undo point is saved even when the dialog was cancelled.
  proc.SaveUndo(oxuImage, false);
  if (!FileName.empty()) {
    // The filter depends on the new image's pixel format, so it is chosen again before fitting.
    ChooseZoomFilter(OrvexView1->Zoom());
    ShowWhole();
  }
  UpdateCaption();
}

void TForm1::ShowWhole() { OrvexView1->Fit(false); }

void TForm1::ChooseZoomFilter(double Zoom) {
  TOrvexView& view = *OrvexView1;
  // With Zoom 50 on a bilevel page, reduced is true, giving the linear filter with delay; at 200,
  // or on any image that is not bilevel, there is no filter and no delay.
  const bool reduced = view.OXBitmap().PixelFormat() == ox1g && Zoom < 100;
  // Reduced text stays legible as grey (box average); while the user zooms
  // or scrolls the view draws the fast nearest-pixel way and filters once
  // it is still. Enlarged pages keep sharp pixel blocks.
  view.SetDelayZoomFilter(reduced);
  view.SetZoomFilter(reduced ? rfFastLinear : rfNone);
}

void TForm1::ShowPage(int32_t Page) {
  // When the page is out of range or already shown there is nothing to do, and no copy is made.
  if (Page < 0 || Page >= fPages.Count() || Page == fPages.Shown()) return;
  TOrvexView& view = *OrvexView1;
  fPreview->Hide();
  // The shown page is copied out first, with its despecks, so coming back shows it as it was left.
  fPages.Keep(fPages.Shown(), view.OXBitmap());
  // A page seen before comes from its kept copy; any other page is read from the file at that
  // index.
  if (TOXBitmap* kept = fPages.Kept(Page)) {
    view.OXBitmap().Assign(*kept);
    view.SetUpdateReason(oxurIO);
    view.Update();
    // Called by hand because no load ran to report the change.
    view.ImageChange();
  } else {
    TOrvexIO& io = view.IO();
    io.Params().SetImageIndex(Page);
    io.LoadFromFile(fPages.FileName(), fPages.FileType());
  }
  fPages.SetShown(Page);
  view.Proc().SetMViewIndex(Page);
  ChooseZoomFilter(OrvexView1->Zoom());
  UpdateCaption();
}

// ---------------------------------------------------------------- Despeck

void TForm1::Button2Click() {
  fPreview->Hide();
  TOrvexProc& proc = OrvexView1->Proc();
  // Prepare and Done bracket the despeck around the proc's undo count.
  fHistory->Prepare(1);
  const int32_t before = proc.UndoCount();
  // The track bar's position, not the edit box's text, is the size.
  proc.Despeck(0, TrackBar1->value(), chkDiagonal->isChecked());
  fHistory->Done(before);
  UpdateCaption();
}

void TForm1::DespeckAllPages() {
  const int32_t n = fPages.Count();
  // A document of one page takes the one-page path.
  if (n <= 1) {
    Button2Click();
    return;
  }
  fPreview->Hide();
  TOrvexView& view = *OrvexView1;
  TOrvexProc& proc = view.Proc();
  TOrvexIO& io = view.IO();
  fHistory->Prepare(n);
  const int32_t before = proc.UndoCount();
  const int32_t start = fPages.Shown();
  const int32_t size = TrackBar1->value();
  const bool diagonals = chkDiagonal->isChecked();

  // One progress over all pages: the components' own reports are folded
  // into it, and their end-of-work signals wait for the last page.
  int32_t page = 0;
  // Holds the components' own handlers and puts them back when it goes out of scope, even when a
  // despeck or a load throws.
  struct Handlers {
    TOrvexProc& proc;
    TOrvexIO& io;
    TOXProgressEvent procProgress = proc.OnProgress(), ioProgress = io.OnProgress();
    TNotifyEvent procFinish = proc.OnFinishWork(), ioFinish = io.OnFinishWork();
    ~Handlers() {
      proc.SetOnProgress(procProgress);
      proc.SetOnFinishWork(procFinish);
      io.SetOnProgress(ioProgress);
      io.SetOnFinishWork(ioFinish);
    }
  } saved{proc, io};
  proc.SetOnProgress([&](TOXObject* Sender, int per) {
    // Page progress is scaled into the whole run: page 1 (the second) of 4 at 50% gives (100 + 50)
    // / 4 = 37.
    OrvexView1Progress(Sender, int((int64_t(page) * 100 + std::clamp(per, 0, 100)) / n));
  });
  // The per-page end-of-work signals are silenced, so the progress label stays up until the last
  // page.
  proc.SetOnFinishWork(nullptr);
  io.SetOnProgress(nullptr);
  io.SetOnFinishWork(nullptr);
  for (page = 0; page < n; ++page) {
    // Each ShowPage keeps the previous page's despecked copy before it shows the next.
    ShowPage(page);
    proc.Despeck(0, size, diagonals);
  }
  // Back to the user's page; when that was the last page, ShowPage returns at once because it is
  // already shown.
  ShowPage(start);
  fHistory->Done(before);
  UpdateCaption();
  // The single finishing report that the loop held back.
  OrvexView1Progress(&proc, 100);
  OrvexView1FinishWork(&proc);
}

void TForm1::TrackBar1Change() { Edit1->setText(QString::number(TrackBar1->value())); }

void TForm1::RequestPreview() {
  // With no image there is nothing to preview.
  if (OrvexView1->IsEmpty()) return;
  fPreview->Request(TrackBar1->value(), chkDiagonal->isChecked());
}

// ---------------------------------------------------------------- Undo

void TForm1::Undo() {
  if (!fHistory->CanUndo()) return;
  fPreview->Hide();
  fHistory->Undo();
  UpdateCaption();
}

void TForm1::Redo() {
  if (!fHistory->CanRedo()) return;
  fPreview->Hide();
  fHistory->Redo();
  UpdateCaption();
}

// ---------------------------------------------------------------- Saving

bool TForm1::Save() {
  const int32_t type = fPages.FileType();
  // Falls back to Save As when there is no file name, the type has no writer, or several pages
  // meet a single-page type.
  if (fPages.FileName().empty() || !CanWriteFileType(type) || (fPages.Count() > 1 && !CanWritePages(type)))
    return SaveAs();
  return SaveTo(fPages.FileName(), type);
}

bool TForm1::SaveAs() {
  if (OrvexView1->IsEmpty()) {
    if (ShowError) ShowError("There is no image to save.");
    return false;
  }
  const std::vector<TOXSaveFilter> filters = SaveFilters();
  if (filters.empty()) {
    if (ShowError) ShowError("No file type can be written.");
    return false;
  }
  // Bilevel pages go to Group 4 TIFF unless the file's own type is writable.
  int32_t preferred = OrvexView1->OXBitmap().PixelFormat() == ox1g ? ioTIFF : fPages.FileType();
  // Several pages in a single-page type steer the dialog to TIFF.
  if (fPages.Count() > 1 && !CanWritePages(preferred)) preferred = ioTIFF;
  QStringList texts;
  // The first entry stays selected when the preferred type has none.
  QString selected = QString::fromStdString(filters.front().Text);
  for (const TOXSaveFilter& f : filters) {
    texts << QString::fromStdString(f.Text);
    if (f.FileType == preferred) selected = texts.back();
  }
  std::string suggested = fPages.FileName();
  if (suggested.empty()) suggested = "untitled";
  // Qt's filter string separates entries with ";;".
  const std::string name = SaveDialog ? SaveDialog(texts.join(";;"), selected, suggested) : std::string();
  if (name.empty()) return false;
  int32_t type = 0;
  // The type comes from the entry the dialog left selected, or 0 when no entry's text matches.
  for (const TOXSaveFilter& f : filters)
    if (QString::fromStdString(f.Text) == selected) type = f.FileType;
  // A name whose extension names another writable type wins over the entry.
  const int32_t byName = FileTypeFromFileName(name);
  if (byName > 0 && CanWriteFileType(byName)) type = byName;
  std::string target = name;
  // Only a name with no known extension gets the chosen type's extension appended.
  if (byName <= 0) {
    if (const TOXFileFormatInfo* info = FileFormatInfo(type)) target += "." + info->SuitableExtension;
  }
  return SaveTo(target, type);
}

bool TForm1::SaveTo(const std::string& FileName, int32_t FileType) {
  TOrvexView& view = *OrvexView1;
  std::vector<TOXBitmap*> pages;
  // Pages read only for the save are owned here until SaveTo returns; the pointers in pages point
  // into them.
  std::vector<std::unique_ptr<TOrvexIO>> readers;  // pages read for the save
  // At least one page, so an image without a page set is still saved from the view.
  const int32_t n = std::max(fPages.Count(), 1);
  for (int32_t i = 0; i < n; ++i) {
    // The shown page is taken from the view, so its latest edits are saved.
    if (fPages.Count() == 0 || i == fPages.Shown()) {
      pages.push_back(&view.OXBitmap());
    } else if (TOXBitmap* kept = fPages.Kept(i)) {
      pages.push_back(kept);
    } else {
      auto reader = std::make_unique<TOrvexIO>();
      reader->Params().SetImageIndex(i);
      // A page never shown is read with a separate IO, leaving the view's image untouched.
      if (!reader->LoadFromFile(fPages.FileName(), fPages.FileType())) {
        if (ShowError) ShowError("Cannot read page " + std::to_string(i + 1) + " of the file to save it.");
        return false;
      }
      pages.push_back(reader->OXBitmap());
      readers.push_back(std::move(reader));
    }
  }
  if (pages.size() > 1 && !CanWritePages(FileType)) {
    if (ShowError) ShowError("This file type holds one page; choose TIFF to keep all " + std::to_string(pages.size()) + " pages.");
    return false;
  }
  std::string error;
  if (!SaveDocument(view.IO(), FileName, FileType, pages, error)) {
    if (ShowError) ShowError("Cannot save \"" + FileName + "\": " + error);
    return false;
  }
  // The saved file becomes the document's file and type, so later saves go there.
  fPages.SetFile(FileName, FileType);
  fHistory->MarkSaved();
  UpdateCaption();
  return true;
}

// ---------------------------------------------------------------- Caption

void TForm1::UpdateCaption() {
  if (fPages.FileName().empty()) {
    setWindowTitle(fStoredCaption);
    return;
  }
  QString title = QFileInfo(QString::fromStdString(fPages.FileName())).fileName();
  // An asterisk marks unsaved changes: with the second of 5 pages shown the title reads "scan.tif*
  // - page 2 of 5 - " followed by the stored caption.
  if (Unsaved()) title += "*";
  if (fPages.Count() > 1) title += QString(" - page %1 of %2").arg(fPages.Shown() + 1).arg(fPages.Count());
  setWindowTitle(title + " - " + fStoredCaption);
}

void TForm1::OrvexView1Progress(TOXObject* /*Sender*/, int per) {
  lblProgress->setText(QString::number(per) + "%");
  lblProgress->setVisible(true);
  // The work runs on this thread: paint now, or the number shows only
  // when the work is over.
  if (lblProgress->isVisible()) lblProgress->repaint();
}

// Hides the percentage once the work is over.
void TForm1::OrvexView1FinishWork(TOXObject* /*Sender*/) { lblProgress->setVisible(false); }

}  // namespace ox
