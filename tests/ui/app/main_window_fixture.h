// The main window under test: the Qt application (created once per test
// binary), a window whose open, save and unsaved-changes questions are
// answered by the test, and helpers to build bilevel files.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "io/orvex_io.h"
#include "proc/orvex_proc.h"
#include "support/bmp_builder.h"
#include "support/temp_dir_guard.h"
#include "ui/app/umain.h"
#include "ui/app/window_font.h"
#include "ui/view/orvex_view.h"

namespace oxtest {

using namespace ox;


class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Despeck Demo");
    OXInitializeLibrary();
    InstallWindowFont();
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
inline ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A bilevel BMP from rows of '#' (black) and '.' (white).
inline std::vector<uint8_t> BilevelBmp(const std::vector<std::string>& picture) {
  oxtest::BmpSpec s;
  s.width = int32_t(picture.front().size());
  s.height = -int32_t(picture.size());  // top-down rows
  s.bitCount = 1;
  s.palette = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
  std::vector<std::vector<uint32_t>> rows;
  for (const std::string& line : picture) {
    std::vector<uint32_t> row;
    for (char c : line) row.push_back(c == '#' ? 0 : 1);
    rows.push_back(row);
  }
  s.pixels = oxtest::PackRows(rows, 1);
  return oxtest::BuildBmp(s);
}

// The picture of an ox1g image, '#' for black.
inline std::vector<std::string> Picture(TOXBitmap& b) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::string line;
    for (int32_t x = 0; x < b.Width(); ++x) line += b.Pixels_ox1g(x, y) ? '.' : '#';
    out.push_back(line);
  }
  return out;
}

// A point of the view's client area in window coordinates.
inline QPoint InWindow(TForm1& f, int32_t x, int32_t y) {
  return f.OrvexView1->viewport()->mapTo(&f, QPoint(x, y));
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    form_ = std::make_unique<TForm1>();
    form_->OpenDialog = [this](TOrvexIO& IO, const TOXOpenDialogArgs& Args) {
      ++dialogs_;
      dialogIO_ = &IO;
      dialogArgs_ = Args;
      return chosen_;
    };
    form_->ShowError = [this](const std::string& m) { errors_.push_back(m); };
    form_->AskUnsaved = [this] {
      ++asked_;
      return answer_;
    };
    form_->SaveDialog = [this](const QString& Filter, QString& Selected, const std::string&) {
      ++saveDialogs_;
      saveFilter_ = Filter;
      saveSelected_ = Selected;
      if (!saveChosenFilter_.isEmpty()) Selected = saveChosenFilter_;
      return saveAs_;
    };
  }
  ~MainWindowTest() override {
    form_.reset();
    for (const std::string& f : files_) std::remove(f.c_str());
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& data) {
    const std::string path = temp_.Path() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    files_.push_back(path);
    return path;
  }

  void Show() {
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Opens `path` through the "Open..." button.
  void Open(const std::string& path) {
    chosen_ = path;
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
  }

  // From now on, what the progress label shows at each step of the work
  // (" hidden" added while it is hidden), and when the work ends whether
  // it is "visible" or "hidden", go into shownProgress_.
  void RecordProgressLabel(TOrvexProc& proc) {
    const auto onProgress = proc.OnProgress();
    proc.SetOnProgress([this, onProgress](TOXObject* s, int per) {
      onProgress(s, per);
      shownProgress_.push_back(form_->lblProgress->text().toStdString() +
                               (form_->lblProgress->isVisible() ? "" : " hidden"));
    });
    const auto onFinish = proc.OnFinishWork();
    proc.SetOnFinishWork([this, onFinish](TOXObject* s) {
      onFinish(s);
      shownProgress_.push_back(form_->lblProgress->isVisible() ? "visible" : "hidden");
    });
  }

  oxtest::TempDirGuard temp_;
  std::vector<std::string> files_;
  std::vector<std::string> shownProgress_;
  std::unique_ptr<TForm1> form_;
  std::string chosen_;
  int dialogs_ = 0;
  TOrvexIO* dialogIO_ = nullptr;
  TOXOpenDialogArgs dialogArgs_;
  std::vector<std::string> errors_;
  // The answer to the unsaved-changes question, and how often it came.
  TForm1::TUnsavedAnswer answer_ = TForm1::TUnsavedAnswer::Cancel;
  int asked_ = 0;
  // The save dialog: the name it answers ("" = cancel), the entry it
  // chooses (empty: keep the preselected one), what it was shown.
  std::string saveAs_;
  QString saveChosenFilter_;
  int saveDialogs_ = 0;
  QString saveFilter_;
  QString saveSelected_;
};

}  // namespace oxtest
