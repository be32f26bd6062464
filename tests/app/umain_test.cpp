// The main window on the offscreen platform: its controls as stored in its
// description, the four handlers, and a real load and despeck through the
// window with the open dialog replaced.
#include "app/umain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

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
#include "view/orvex_view.h"

namespace {

using namespace ox;

// Creates the single QApplication shared by every test and initialises the library once. It uses
// the offscreen platform unless QT_QPA_PLATFORM is already set.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Despeck Demo");
    OXInitializeLibrary();
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
// Registration runs at static initialisation; gtest takes ownership of the environment and calls
// SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A bilevel BMP from rows of '#' (black) and '.' (white).
std::vector<uint8_t> BilevelBmp(const std::vector<std::string>& picture) {
  oxtest::BmpSpec s;
  // The first row sets the width, so every string must have the same length.
  s.width = int32_t(picture.front().size());
  s.height = -int32_t(picture.size());  // top-down rows
  s.bitCount = 1;
  s.palette = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
  std::vector<std::vector<uint32_t>> rows;
  for (const std::string& line : picture) {
    std::vector<uint32_t> row;
    // Index 0 is black in the palette above, so '#' gives black and '.' gives white.
    for (char c : line) row.push_back(c == '#' ? 0 : 1);
    rows.push_back(row);
  }
  s.pixels = oxtest::PackRows(rows, 1);
  return oxtest::BuildBmp(s);
}

// The picture of an ox1g image, '#' for black.
std::vector<std::string> Picture(TOXBitmap& b) {
  std::vector<std::string> out;
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::string line;
    // A set ox1g pixel reads as white. This inverts BilevelBmp, so a loaded image can be compared
    // with the strings it was built from.
    for (int32_t x = 0; x < b.Width(); ++x) line += b.Pixels_ox1g(x, y) ? '.' : '#';
    out.push_back(line);
  }
  return out;
}

// The fixture replaces the window's open dialog and error box with recorders. The dialog counts
// its calls, keeps the IO and arguments it got, and returns chosen_.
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
  }
  ~MainWindowTest() override {
    // The window is destroyed first, then each file written through Write is removed.
    form_.reset();
    for (const std::string& f : files_) std::remove(f.c_str());
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& data) {
    const std::string path = temp_.Path() + name;
    // Binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    files_.push_back(path);
    return path;
  }

  void Show() {
    form_->show();
    // A failure here ends only this helper; the calling test continues.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Opens `path` through the "Open..." button.
  void Open(const std::string& path) {
    // chosen_ is set before the click so the replaced dialog returns it. The tests read the result
    // right after the click returns.
    chosen_ = path;
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
  }

  oxtest::TempDirGuard temp_;
  std::vector<std::string> files_;
  std::unique_ptr<TForm1> form_;
  std::string chosen_;
  int dialogs_ = 0;
  TOrvexIO* dialogIO_ = nullptr;
  TOXOpenDialogArgs dialogArgs_;
  std::vector<std::string> errors_;
};

TEST_F(MainWindowTest, WindowAsStored) {
  Show();
  TForm1& f = *form_;
  EXPECT_EQ(f.windowTitle(), "Despeck Demo - https://despeck.example.org");
  EXPECT_EQ(f.size(), QSize(854, 608));
  EXPECT_EQ(f.font().family(), "Tahoma");
  EXPECT_EQ(f.font().pointSize(), 8);
  EXPECT_EQ(f.objectName(), "TForm1");
}

TEST_F(MainWindowTest, ControlsGeometryAndTexts) {
  Show();
  TForm1& f = *form_;
  EXPECT_EQ(f.Panel1->geometry(), QRect(0, 0, 854, 41));
  EXPECT_EQ(f.Panel1->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(f.Label1->geometry(), QRect(177, 14, 48, 13));
  EXPECT_EQ(f.Label1->text(), "Pixel Size:");
  EXPECT_EQ(f.lblProgress->geometry(), QRect(760, 17, 52, 13));
  EXPECT_EQ(f.lblProgress->text(), "lblProgress");
  EXPECT_TRUE(f.lblProgress->isHidden());
  EXPECT_EQ(f.Button1->geometry(), QRect(12, 9, 75, 25));
  EXPECT_EQ(f.Button1->text(), "Open...");
  EXPECT_EQ(f.Edit1->geometry(), QRect(230, 11, 55, 21));
  EXPECT_EQ(f.Edit1->text(), "5");
  EXPECT_EQ(f.TrackBar1->geometry(), QRect(289, 10, 120, 35));
  EXPECT_EQ(f.TrackBar1->minimum(), 1);
  EXPECT_EQ(f.TrackBar1->maximum(), 20);
  EXPECT_EQ(f.TrackBar1->value(), 5);
  EXPECT_EQ(f.TrackBar1->singleStep(), 10);
  EXPECT_EQ(f.TrackBar1->orientation(), Qt::Horizontal);
  EXPECT_EQ(f.chkDiagonal->geometry(), QRect(440, 16, 129, 17));
  EXPECT_EQ(f.chkDiagonal->text(), "Check Diagonally too");
  EXPECT_TRUE(f.chkDiagonal->isChecked());
  EXPECT_EQ(f.Button2->geometry(), QRect(575, 10, 130, 25));
  EXPECT_EQ(f.Button2->text(), "Despeck");
  // The view takes the rest of the 608-pixel height below the 41-pixel panel: 608 - 41 = 567.
  EXPECT_EQ(f.OrvexView1->geometry(), QRect(0, 41, 854, 567));
  // The first eight lie on the panel.
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label1, f.lblProgress, f.Button1, f.Edit1, f.TrackBar1,
                                                    f.chkDiagonal, f.Button2})
    EXPECT_EQ(w->parentWidget(), f.Panel1) << w->objectName().toStdString();
  // The view belongs to the form itself, not to the panel.
  EXPECT_EQ(f.OrvexView1->parentWidget(), &f);
}

TEST_F(MainWindowTest, ViewFillsTheClientAreaBelowThePanel) {
  Show();
  form_->resize(1000, 700);
  // QTRY_COMPARE retries, since the new layout may only arrive through queued events; 700 - 41 =
  // 659.
  QTRY_COMPARE(form_->OrvexView1->geometry(), QRect(0, 41, 1000, 659));
  EXPECT_EQ(form_->Panel1->geometry(), QRect(0, 0, 1000, 41));
}

TEST_F(MainWindowTest, ViewSettings) {
  TOrvexView& v = *form_->OrvexView1;
  EXPECT_TRUE(v.LegacyBitmap());
  EXPECT_TRUE(v.EnableInteractionHints());
  EXPECT_EQ(v.MouseWheelParams().Action(), oxmwZoom);
  EXPECT_FALSE(v.Ctl3D());
  const QColor face = form_->palette().color(QPalette::Button);
  // Background packs the button face colour with red in the low byte, green shifted by 8 and blue
  // shifted by 16.
  EXPECT_EQ(v.Background(), TColor(face.red()) | (TColor(face.green()) << 8) | (TColor(face.blue()) << 16));
}

TEST_F(MainWindowTest, TabOrder) {
  TForm1& f = *form_;
  std::vector<QWidget*> chain;
  QWidget* w = f.Button1;
  // Walks the focus chain from Button1, keeping only widgets that accept tab focus. The cap of 20
  // ends the loop if the chain never returns to Button1.
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != f.Button1 && chain.size() < 20);
  const std::vector<QWidget*> expected = {f.Button1, f.Edit1, f.TrackBar1, f.chkDiagonal, f.Button2, f.OrvexView1};
  ASSERT_GE(chain.size(), expected.size());
  // Only the first six are compared; other widgets may follow them in the chain.
  EXPECT_EQ(std::vector<QWidget*>(chain.begin(), chain.begin() + 6), expected);
}

TEST_F(MainWindowTest, CancelledDialogStillLoadsAndSavesAnUndoSnapshot) {
  Show();
  TOrvexView& v = *form_->OrvexView1;
  TOrvexProc& proc = v.Proc();
  int finishes = 0;
  std::vector<int> progress;
  const auto onProgress = v.IO().OnProgress();
  // The recorders forward to the window's own handlers, so the label still reacts while the test
  // counts calls.
  v.IO().SetOnProgress([&](TOXObject* s, int per) {
    progress.push_back(per);
    onProgress(s, per);
  });
  const auto onFinish = v.IO().OnFinishWork();
  v.IO().SetOnFinishWork([&](TOXObject* s) {
    ++finishes;
    onFinish(s);
  });
  std::vector<TOXUndoSource> saved;
  proc.SetOnSaveUndo([&](TOXObject*, TOXUndoSource source) { saved.push_back(source); });
  // An empty name is what a cancelled dialog returns here.
  Open("");
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(dialogIO_, &v.IO());
  EXPECT_EQ(dialogArgs_, TOXOpenDialogArgs{});
  EXPECT_EQ(dialogArgs_.FilterIndex, 0);
  EXPECT_EQ(dialogArgs_.DefaultFilter, -1);
  EXPECT_EQ(dialogArgs_.LimitToFileType, -1);
  EXPECT_FALSE(dialogArgs_.AlwaysAnimate);
  // The empty name was loaded: the end of the work was reported ...
  EXPECT_TRUE(v.IO().Aborting());
  // The load of the empty name still reports a single 100 and finishes, and the finish hides the
  // label.
  EXPECT_EQ(progress, std::vector<int>{100});
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(form_->lblProgress->text(), "100%");
  EXPECT_TRUE(form_->lblProgress->isHidden());
  // ... and a snapshot was asked for all the same, keeping the redo list.
  EXPECT_EQ(saved, std::vector<TOXUndoSource>{oxuImage});

  // With an image shown, the snapshot holds it.
  chosen_ = Write("kept.bmp", BilevelBmp({"#.", ".#"}));
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  // A redo entry is created so the next step can show that a snapshot leaves it in place.
  proc.SaveRedo();
  ASSERT_EQ(proc.RedoCount(), 1);
  saved.clear();
  Open("");
  EXPECT_EQ(saved, std::vector<TOXUndoSource>{oxuImage});
  EXPECT_EQ(proc.UndoCount(), 1);
  EXPECT_EQ(proc.RedoCount(), 1);
  // The failed load leaves the 2×2 image shown.
  EXPECT_EQ(v.OXBitmap().Width(), 2);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainWindowTest, TrackBarShowsItsPositionInTheEdit) {
  form_->TrackBar1->setValue(20);
  EXPECT_EQ(form_->Edit1->text(), "20");
  form_->TrackBar1->setValue(1);
  EXPECT_EQ(form_->Edit1->text(), "1");
}

TEST_F(MainWindowTest, ProgressLabelShowsEveryPercentageAsItComes) {
  Show();
  // 105 is over 100 and is still shown as given; the label stays visible until the finish handler
  // runs.
  for (int per : {0, 37, 105, 100}) {
    form_->OrvexView1Progress(nullptr, per);
    EXPECT_EQ(form_->lblProgress->text().toStdString(), std::to_string(per) + "%");
    EXPECT_TRUE(form_->lblProgress->isVisible());
  }
  form_->OrvexView1FinishWork(nullptr);
  EXPECT_FALSE(form_->lblProgress->isVisible());
}

TEST_F(MainWindowTest, DespeckThroughTheWindow) {
  Show();
  const std::vector<std::string> before = {
      "................",
      ".#..........###.",
      "............###.",
      "...##.......###.",
      "...##...........",
      "........#.......",
      ".........#......",
      "..######........",
      "................",
      "................",
  };
  Open(Write("specks.bmp", BilevelBmp(before)));
  TOrvexView& v = *form_->OrvexView1;
  ASSERT_EQ(v.OXBitmap().Width(), 16);
  ASSERT_EQ(v.OXBitmap().Height(), 10);
  EXPECT_EQ(v.Proc().UndoCount(), 1);

  // Typing 7 changes nothing: the track bar's 5 is the size.
  form_->Edit1->clear();
  QTest::keyClicks(form_->Edit1, "7");
  EXPECT_EQ(form_->Edit1->text(), "7");
  EXPECT_EQ(form_->TrackBar1->value(), 5);

  // Record what the label shows at each step of the work.
  TOrvexProc& proc = v.Proc();
  std::vector<std::string> shown;
  const auto onProgress = proc.OnProgress();
  // Each recorder forwards first and records afterwards, so an entry holds what the label shows
  // after the window has handled the event.
  proc.SetOnProgress([&](TOXObject* s, int per) {
    onProgress(s, per);
    shown.push_back(form_->lblProgress->text().toStdString() + (form_->lblProgress->isVisible() ? "" : " hidden"));
  });
  const auto onFinish = proc.OnFinishWork();
  proc.SetOnFinishWork([&](TOXObject* s) {
    onFinish(s);
    shown.push_back(form_->lblProgress->isVisible() ? "visible" : "hidden");
  });

  // With size 5 and diagonals checked, the groups of 1, 4 and the diagonal 2 are removed, while
  // the 9-pixel block and the 6-pixel row stay. This agrees with groups of at most the size being
  // removed.
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  ASSERT_EQ(v.OXBitmap().PixelFormat(), ox1g);
  const std::vector<std::string> after = {
      "................",
      "............###.",
      "............###.",
      "............###.",
      "................",
      "................",
      "................",
      "..######........",
      "................",
      "................",
  };
  EXPECT_EQ(Picture(v.OXBitmap()), after);
  // Ten rows: 105 % after the last one, then the closing 100 %, then gone.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 3], "105%");
  EXPECT_EQ(shown[shown.size() - 2], "100%");
  EXPECT_EQ(shown.back(), "hidden");
  // The operation's own snapshot replaced the one of the load.
  EXPECT_EQ(proc.UndoCount(), 1);
  EXPECT_EQ(proc.UndoCaptions(0), "Despeck");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainWindowTest, DiagonalNeighboursCountOnlyWhenChecked) {
  Show();
  const std::vector<std::string> picture = {
      "......",
      ".#....",
      "..#...",
      "......",
  };
  const std::string path = Write("diagonal.bmp", BilevelBmp(picture));
  TOrvexView& v = *form_->OrvexView1;
  // Size 1: only single-pixel groups are removed.
  form_->TrackBar1->setValue(1);

  // Checked: one group of two, larger than 1, stays.
  Open(path);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_EQ(Picture(v.OXBitmap()), picture);

  // Unchecked: two groups of one, both removed.
  Open(path);
  // Reopening restored the original picture before the box is unchecked.
  form_->chkDiagonal->setChecked(false);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_EQ(Picture(v.OXBitmap()), (std::vector<std::string>{"......", "......", "......", "......"}));
}

TEST_F(MainWindowTest, LoadErrorIsShownAndTheWindowGoesOn) {
  Show();
  // The missing file reaches the error recorder instead of a message box, and the window stays
  // open.
  Open(temp_.Path() + "missing.bmp");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("Cannot open file"), std::string::npos);
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(MainWindowTest, Screenshot) {
  // Set OX_SCREENSHOT to a file name to keep a picture of the window.
  Show();
  Open(Write("shot.bmp", BilevelBmp({"#..#..#..#", ".##..##..#", "#..#..#..#"})));
  const QImage shot = form_->grab().toImage();
  // grab works in device pixels, so the expected size is scaled by the ratio.
  EXPECT_EQ(shot.size(), QSize(854, 608) * form_->devicePixelRatio());
  const QByteArray target = qgetenv("OX_SCREENSHOT");
  // The picture is saved only when OX_SCREENSHOT names a file.
  if (!target.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
  }
}

}  // namespace
