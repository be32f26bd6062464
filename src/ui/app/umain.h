// TForm1: the program's one window. Its controls come from the stored
// description resources/umain.ui; the window wires them to the view's input
// and processing components, and adds what a daily tool needs: opening by
// argument, drop and key, the live preview of a despeck, undo and redo,
// pages of multi-page files, and saving.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "image/events.h"
#include "ui/app/edit_history.h"
#include "ui/app/page_set.h"
#include "ui/open_dialog/execute_open_dialog.h"
#include "ui_umain.h"

class QShortcut;

namespace ox {

class TOrvexIO;
class TSpeckPreview;

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The open dialog the "Open..." button shows: the chosen name, "" on
  // cancel. Replaceable, so that the window can run without a user.
  using TOpenDialogFunction = std::function<std::string(TOrvexIO& IO, const TOXOpenDialogArgs& Args)>;
  TOpenDialogFunction OpenDialog;
  // The save dialog: Filter is Qt's filter list, Selected the entry to
  // preselect (and, on return, the one chosen); "" on cancel.
  std::function<std::string(const QString& Filter, QString& Selected, const std::string& Suggested)> SaveDialog;
  // What to do with unsaved changes before they would be lost.
  enum class TUnsavedAnswer { Save, Discard, Cancel };
  std::function<TUnsavedAnswer()> AskUnsaved;
  // How an error that leaves a handler is shown (a message box).
  std::function<void(const std::string& Message)> ShowError;

  // The handlers.
  void Button1Click();
  void Button2Click();
  void TrackBar1Change();
  void OrvexView1Progress(TOXObject* Sender, int per);
  void OrvexView1FinishWork(TOXObject* Sender);

  // Opens a file as "Open..." would after its dialog (asking first about
  // unsaved changes); false when the user kept the current file.
  bool OpenFile(const std::string& FileName);
  // Opens the file named by the first argument after the program's name,
  // if any; errors are shown like those of the handlers.
  void OpenFromCommandLine(const QStringList& Arguments);
  // Despecks every page with one progress, as one step to undo.
  void DespeckAllPages();
  void Undo();
  void Redo();
  // Shows page Page (0-based) of the open file.
  void ShowPage(int32_t Page);
  // The whole page: fitted when larger than the view, else at 100 %.
  void ShowWhole();
  // Ctrl+S: into the open file when its type can be written, else as Save as.
  bool Save();
  bool SaveAs();

  const TOXPageSet& Pages() const { return fPages; }
  const TOXEditHistory& History() const { return *fHistory; }
  TSpeckPreview& Preview() { return *fPreview; }
  bool Unsaved() const { return fHistory->Modified(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The view's settings that are not Qt properties, read from the dynamic
  // properties the stored description gives it.
  void ApplyStoredViewSettings();
  void AddShortcuts();
  QShortcut* AddShortcut(const QKeySequence& Keys, std::function<void()> Action);
  // Runs a handler; an error is shown and the window goes on.
  void Guarded(const std::function<void()>& handler);
  // The load of the "Open..." handler and what follows it.
  void LoadChosen(const std::string& FileName);
  // Asks about unsaved changes; true when the caller may go on.
  bool ConfirmDiscard();
  void RequestPreview();
  // Bilevel pages shown below 100 % are reduced through the filtered 1-bit
  // path once the view is still; other images and zooms keep the
  // nearest-pixel drawing.
  void ChooseZoomFilter(double Zoom);
  // Writes every page to FileName as FileType.
  bool SaveTo(const std::string& FileName, int32_t FileType);
  void UpdateCaption();

  bool fPlaced = false;
  QString fStoredCaption;
  TOXPageSet fPages;
  std::unique_ptr<TOXEditHistory> fHistory;
  std::unique_ptr<TSpeckPreview> fPreview;
};

}  // namespace ox
