// The main window on the offscreen platform: its controls as stored in its
// description, the four handlers, and a real load and despeck through the
// window with the open dialog replaced.
#include "ui/app/umain.h"
#include "ui/app/main_window_fixture.h"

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
#include "support/corpus.h"
#include "support/temp_dir_guard.h"
#include "ui/view/orvex_view.h"

namespace {

using namespace ox;
using namespace oxtest;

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
  // Text controls keep their place and grow only when their text needs it.
  EXPECT_EQ(f.Label1->pos(), QPoint(177, 14));
  EXPECT_GE(f.Label1->width(), 48);
  EXPECT_GE(f.Label1->width(), f.Label1->fontMetrics().horizontalAdvance(f.Label1->text()));
  EXPECT_EQ(f.Label1->text(), "Pixel Size:");
  EXPECT_EQ(f.lblProgress->pos(), QPoint(760, 17));
  EXPECT_GE(f.lblProgress->width(), 52);
  EXPECT_EQ(f.lblProgress->text(), "lblProgress");
  EXPECT_TRUE(f.lblProgress->isHidden());
  EXPECT_EQ(f.Button1->geometry(), QRect(12, 9, 75, 25));
  EXPECT_EQ(f.Button1->text(), "Open...");
  // "Save..." sits between "Open..." and "Pixel Size:", as large as "Open...".
  EXPECT_EQ(f.btnSave->geometry(), QRect(93, 9, 75, 25));
  EXPECT_EQ(f.btnSave->text(), "Save...");
  EXPECT_LT(f.btnSave->geometry().right(), f.Label1->x());
  EXPECT_GT(f.btnSave->x(), f.Button1->geometry().right());
  EXPECT_EQ(f.Edit1->geometry(), QRect(230, 11, 55, 21));
  EXPECT_EQ(f.Edit1->text(), "5");
  EXPECT_EQ(f.TrackBar1->geometry(), QRect(289, 10, 120, 35));
  EXPECT_EQ(f.TrackBar1->minimum(), 1);
  EXPECT_EQ(f.TrackBar1->maximum(), 20);
  EXPECT_EQ(f.TrackBar1->value(), 5);
  EXPECT_EQ(f.TrackBar1->singleStep(), 10);
  EXPECT_EQ(f.TrackBar1->orientation(), Qt::Horizontal);
  EXPECT_EQ(f.chkDiagonal->pos(), QPoint(440, 16));
  EXPECT_EQ(f.chkDiagonal->height(), 17);
  EXPECT_GE(f.chkDiagonal->width(), 129);
  EXPECT_GE(f.chkDiagonal->width(), f.chkDiagonal->sizeHint().width());
  EXPECT_EQ(f.chkDiagonal->text(), "Check Diagonally too");
  EXPECT_TRUE(f.chkDiagonal->isChecked());
  EXPECT_EQ(f.Button2->geometry(), QRect(575, 10, 130, 25));
  EXPECT_EQ(f.Button2->text(), "Despeck");
  EXPECT_EQ(f.OrvexView1->geometry(), QRect(0, 41, 854, 567));
  // The first eight lie on the panel.
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label1, f.lblProgress, f.Button1, f.btnSave, f.Edit1,
                                                    f.TrackBar1, f.chkDiagonal, f.Button2})
    EXPECT_EQ(w->parentWidget(), f.Panel1) << w->objectName().toStdString();
  EXPECT_EQ(f.OrvexView1->parentWidget(), &f);
}

TEST_F(MainWindowTest, ViewFillsTheClientAreaBelowThePanel) {
  Show();
  form_->resize(1000, 700);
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
  EXPECT_EQ(v.Background(), TColor(face.red()) | (TColor(face.green()) << 8) | (TColor(face.blue()) << 16));
}

TEST_F(MainWindowTest, TabOrder) {
  TForm1& f = *form_;
  std::vector<QWidget*> chain;
  QWidget* w = f.Button1;
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != f.Button1 && chain.size() < 20);
  const std::vector<QWidget*> expected = {f.Button1, f.btnSave, f.Edit1, f.TrackBar1, f.chkDiagonal, f.Button2,
                                          f.OrvexView1};
  ASSERT_GE(chain.size(), expected.size());
  EXPECT_EQ(std::vector<QWidget*>(chain.begin(), chain.begin() + 7), expected);
}

TEST_F(MainWindowTest, CancelledDialogStillLoadsAndSavesAnUndoSnapshot) {
  Show();
  TOrvexView& v = *form_->OrvexView1;
  TOrvexProc& proc = v.Proc();
  int finishes = 0;
  std::vector<int> progress;
  const auto onProgress = v.IO().OnProgress();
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
  EXPECT_EQ(progress, std::vector<int>{100});
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(form_->lblProgress->text(), "100%");
  EXPECT_TRUE(form_->lblProgress->isHidden());
  // ... and a snapshot was asked for all the same, keeping the redo list.
  EXPECT_EQ(saved, std::vector<TOXUndoSource>{oxuImage});

  // With an image shown, the snapshot holds it.
  chosen_ = Write("kept.bmp", BilevelBmp({"#.", ".#"}));
  QTest::mouseClick(form_->Button1, Qt::LeftButton);
  proc.SaveRedo();
  ASSERT_EQ(proc.RedoCount(), 1);
  saved.clear();
  Open("");
  EXPECT_EQ(saved, std::vector<TOXUndoSource>{oxuImage});
  // The store keeps more than one snapshot: the load's and this one.
  EXPECT_EQ(proc.UndoCount(), 2);
  EXPECT_EQ(proc.RedoCount(), 1);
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
  RecordProgressLabel(proc);
  const std::vector<std::string>& shown = shownProgress_;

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
  // The operation's own snapshot joins the one of the load.
  EXPECT_EQ(proc.UndoCount(), 2);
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
  form_->TrackBar1->setValue(1);

  // Checked: one group of two, larger than 1, stays.
  Open(path);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_EQ(Picture(v.OXBitmap()), picture);

  // Unchecked: two groups of one, both removed.
  Open(path);
  form_->chkDiagonal->setChecked(false);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_EQ(Picture(v.OXBitmap()), (std::vector<std::string>{"......", "......", "......", "......"}));
}

TEST_F(MainWindowTest, LoadErrorIsShownAndTheWindowGoesOn) {
  Show();
  Open(temp_.Path() + "missing.bmp");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("Cannot open file"), std::string::npos);
  EXPECT_TRUE(form_->isVisible());
}

// The reference of a corpus page: a binary PBM ("P4", set bit black).
struct PbmPage {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> bits;
  int64_t rowLen = 0;
  size_t start = 0;
  bool Black(int32_t x, int32_t y) const { return (bits[start + size_t(y * rowLen + x / 8)] >> (7 - x % 8)) & 1; }
};

PbmPage ReadPbm(const std::string& path) {
  PbmPage p;
  p.bits = oxtest::ReadFileBytes(path);
  // "P4", white space, width, white space, height, one white space byte.
  std::string header(p.bits.begin(), p.bits.begin() + std::min<size_t>(p.bits.size(), 64));
  size_t used = 0;
  if (std::sscanf(header.c_str(), "P4 %d %d%zn", &p.width, &p.height, &used) != 2) return {};
  p.start = used + 1;
  p.rowLen = (p.width + 7) / 8;
  if (p.bits.size() < p.start + size_t(p.rowLen * p.height)) return {};
  return p;
}

// Where a grabbed window shows the view's client pixel (x, y).


// Compares the grabbed window with the view's bitmap at every Step-th client
// pixel (mapped through the view's conversion); counts the samples of each
// colour and the mismatches.
struct GrabCheck {
  int black = 0, white = 0, wrong = 0, outside = 0;
  std::string firstWrong;
};

GrabCheck CompareGrab(TForm1& f, const QImage& shot, int Step) {
  GrabCheck c;
  TOrvexView& v = *f.OrvexView1;
  TOXBitmap& b = v.OXBitmap();
  const qreal dpr = shot.devicePixelRatio();
  const int32_t cw = v.ClientWidth(), ch = v.ClientHeight();
  for (int32_t y = 0; y < ch; y += Step) {
    for (int32_t x = 0; x < cw; x += Step) {
      const int32_t bx = v.XScr2Bmp(x), by = v.YScr2Bmp(y);
      if (bx < 0 || by < 0 || bx >= b.Width() || by >= b.Height()) {
        ++c.outside;
        continue;
      }
      const bool white = b.Pixels_ox1g(bx, by);
      const QPoint at = InWindow(f, x, y);
      const QRgb shown = shot.pixel(int(at.x() * dpr), int(at.y() * dpr));
      const QRgb expected = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      (white ? c.white : c.black)++;
      if ((shown & 0xFFFFFF) != (expected & 0xFFFFFF)) {
        if (c.wrong++ == 0)
          c.firstWrong = "client (" + std::to_string(x) + "," + std::to_string(y) + ") bitmap (" +
                         std::to_string(bx) + "," + std::to_string(by) + ") shows " +
                         QColor(shown).name().toStdString() + ", bitmap is " + (white ? "white" : "black");
      }
    }
  }
  return c;
}

TEST_F(MainWindowTest, CorpusPageOpenedThroughTheDialogIsShownAndDespecked) {
  OX_REQUIRE_CORPUS();
  const std::string path = oxtest::CorpusPath("scans/feyn.tif");
  const PbmPage ref = ReadPbm(oxtest::CorpusPath("scans/feyn.pbm"));
  if (oxtest::ReadFileBytes(path).empty()) GTEST_SKIP() << "corpus file missing: " << path;
  ASSERT_GT(ref.width, 0) << "reference feyn.pbm unreadable";
  Show();
  Open(path);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(dialogs_, 1);
  TOrvexView& v = *form_->OrvexView1;
  TOXBitmap& b = v.OXBitmap();

  // The G4 page, as the reference decoder has it.
  ASSERT_EQ(b.Width(), ref.width);
  ASSERT_EQ(b.Height(), ref.height);
  ASSERT_EQ(b.PixelFormat(), ox1g);
  EXPECT_EQ(b.Width(), 2528);
  EXPECT_EQ(b.Height(), 3300);
  int64_t differ = 0, blackBefore = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const bool white = b.Pixels_ox1g(x, y);
      differ += white == ref.Black(x, y);
      blackBefore += !white;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(blackBefore, 0);

  // The page opens whole, fitted into the view; at 100 % each screen pixel
  // is one page pixel.
  EXPECT_LT(v.Zoom(), 100);
  EXPECT_LE(int(b.Height() * v.Zoom() / 100), v.ClientHeight());
  v.SetZoom(100);
  v.SetViewXY(0, 0);

  // The view shows it: the page's top left corner is blank paper, so look
  // where the text is (the first black pixel of the page, with some room).
  // grab() paints the window now.
  GrabCheck atStart = CompareGrab(*form_, form_->grab().toImage(), 3);
  EXPECT_EQ(atStart.wrong, 0) << atStart.firstWrong;
  EXPECT_GT(atStart.white, 0);
  int32_t firstX = -1, firstY = -1;
  for (int32_t y = 0; y < b.Height() && firstY < 0; ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (!b.Pixels_ox1g(x, y)) {
        firstX = x, firstY = y;
        break;
      }
  ASSERT_GE(firstY, 0);
  v.SetViewXY(std::max(0, firstX - 40), std::max(0, firstY - 40));
  QCoreApplication::processEvents();
  const GrabCheck onText = CompareGrab(*form_, form_->grab().toImage(), 1);
  EXPECT_EQ(onText.wrong, 0) << onText.firstWrong;
  EXPECT_GT(onText.black, 100);
  EXPECT_GT(onText.white, 100);

  // Despeck through the window, recording what the label shows.
  TOrvexProc& proc = v.Proc();
  RecordProgressLabel(proc);
  const std::vector<std::string>& shown = shownProgress_;
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  ASSERT_EQ(b.PixelFormat(), ox1g);
  ASSERT_EQ(b.Width(), ref.width);
  ASSERT_EQ(b.Height(), ref.height);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "100%");
  EXPECT_EQ(shown.back(), "hidden");
  for (size_t i = 0; i + 2 < shown.size(); ++i) EXPECT_EQ(shown[i].back(), '%') << i << ": " << shown[i];
  EXPECT_FALSE(form_->lblProgress->isVisible());

  // Black specks became white, nothing else changed.
  int64_t removed = 0, added = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const bool wasBlack = ref.Black(x, y), isBlack = !b.Pixels_ox1g(x, y);
      removed += wasBlack && !isBlack;
      added += !wasBlack && isBlack;
    }
  EXPECT_GT(removed, 0);
  EXPECT_LT(removed, blackBefore);
  EXPECT_EQ(added, 0);
  // The window shows the despecked page.
  const GrabCheck after = CompareGrab(*form_, form_->grab().toImage(), 1);
  EXPECT_EQ(after.wrong, 0) << after.firstWrong;
  EXPECT_GT(after.black, 100);
  EXPECT_EQ(proc.UndoCaptions(0), "Despeck");
}

// Before any image is loaded the view shows its background colour (the
// button face), not black. Disabled: the view's back buffer stays unpainted
// (black) while the image is empty, because the frame painter returns before
// drawing the background; enable with that fix.
TEST_F(MainWindowTest, EmptyViewShowsItsBackground) {
  Show();
  TOrvexView& v = *form_->OrvexView1;
  ASSERT_TRUE(v.IsEmpty());
  const QImage shot = form_->grab().toImage();
  const QColor face = form_->palette().color(QPalette::Button);
  const qreal dpr = shot.devicePixelRatio();
  for (const QPoint& p : {QPoint(5, 5), QPoint(v.ClientWidth() / 2, v.ClientHeight() / 2),
                          QPoint(v.ClientWidth() - 5, v.ClientHeight() - 5)}) {
    const QPoint at = InWindow(*form_, p.x(), p.y());
    EXPECT_EQ(QColor(shot.pixel(int(at.x() * dpr), int(at.y() * dpr))).name().toStdString(), face.name().toStdString())
        << p.x() << "," << p.y();
  }
}

TEST_F(MainWindowTest, Screenshot) {
  // Set OX_SCREENSHOT to a file name to keep a picture of the window.
  Show();
  Open(Write("shot.bmp", BilevelBmp({"#..#..#..#", ".##..##..#", "#..#..#..#"})));
  const QImage shot = form_->grab().toImage();
  EXPECT_EQ(shot.size(), QSize(854, 608) * form_->devicePixelRatio());
  const QByteArray target = qgetenv("OX_SCREENSHOT");
  if (!target.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
  }
}

}  // namespace
