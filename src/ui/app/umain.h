// TForm1: the program's one window. Its controls come from the stored
// description resources/umain.ui; the window only wires them to the view's
// input and processing components.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "image/events.h"
#include "ui/open_dialog/execute_open_dialog.h"
#include "ui_umain.h"

namespace ox {

class TOrvexIO;

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The open dialog the "Open..." button shows: the chosen name, "" on
  // cancel. Replaceable, so that the window can run without a user.
  using TOpenDialogFunction = std::function<std::string(TOrvexIO& IO, const TOXOpenDialogArgs& Args)>;
  TOpenDialogFunction OpenDialog;
  // How an error that leaves a handler is shown (a message box).
  std::function<void(const std::string& Message)> ShowError;

  // The handlers.
  void Button1Click();
  void Button2Click();
  void TrackBar1Change();
  void OrvexView1Progress(TOXObject* Sender, int per);
  void OrvexView1FinishWork(TOXObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The view's settings that are not Qt properties, read from the dynamic
  // properties the stored description gives it.
  void ApplyStoredViewSettings();
  // Runs a handler; an error is shown and the window goes on.
  void Guarded(const std::function<void()>& handler);

  bool fPlaced = false;
};

}  // namespace ox
