// The window as a daily tool: opening by argument, drop and key; the page
// shown whole; the live despeck preview against what "Despeck" removes;
// undo and redo with the unsaved mark; pages of a multi-page file; saving;
// the question about unsaved changes.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QScreen>
#include <QUrl>

#include <set>
#include <string>
#include <vector>

#include "formats/tiff/tiff_reader_test_util.h"
#include "io/file_format_registry.h"
#include "proc/despeck.h"
#include "support/corpus.h"
#include "ui/app/main_window_fixture.h"
#include "ui/app/save_support.h"
#include "ui/app/speck_preview.h"

namespace {

using namespace ox;
using namespace oxtest;

// A page with specks of 1 to 6 pixels, thin lines and solid blocks, as text.
std::vector<std::string> SpeckPage(int32_t w, int32_t h, uint32_t seed) {
  // Every pixel starts as background '.'. Specks, one long line and one solid block are then drawn
  // as '#'.
  std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
  // The state depends only on seed, so the same seed always rebuilds the same page. The tests rely
  // on this to compare against SpeckPage called again.
  uint32_t s = seed * 2654435761u + 1;
  // Each call does one xor-shift step on s and returns a value in 0 to n - 1.
  auto next = [&s](uint32_t n) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s % n;
  };
  // Places about one speck per 60 pixels; a 40 x 30 page, for example, gets 1200 / 60 = 20 specks.
  // Specks may land next to each other or on the line or block, and then form larger shapes.
  for (int i = 0; i < w * h / 60; ++i) {
    const int32_t x = int32_t(next(uint32_t(w))), y = int32_t(next(uint32_t(h)));
    // A speck of size 1 to 6 fills a block three pixels wide: k % 3 steps right and k / 3 steps
    // down, so size 5 covers three pixels in one row and two below. Near the right or bottom edge
    // the clamping folds pixels onto one another, and the speck ends up smaller.
    const int size = 1 + int(next(6));
    for (int k = 0; k < size; ++k) {
      const int32_t px = std::min(w - 1, x + k % 3), py = std::min(h - 1, y + k / 3);
      rows[size_t(py)][size_t(px)] = '#';
    }
  }
  // A line from x = 2 to w - 3 across row h / 3.
  for (int32_t x = 2; x < w - 2; ++x) rows[size_t(h / 3)][size_t(x)] = '#';  // a long line stays
  // A block 16 pixels wide and 8 rows tall, starting at row h / 2, clipped to the page. It stands
  // for solid content that a despeck of small size should leave alone.
  for (int32_t y = h / 2; y < h / 2 + 8 && y < h; ++y)
    for (int32_t x = 4; x < 20 && x < w; ++x) rows[size_t(y)][size_t(x)] = '#';
  return rows;
}

// Packed bilevel rows (set bit = white) of a text picture.
std::vector<uint8_t> PackedRows(const std::vector<std::string>& picture) {
  // Every row is packed to the width of the first row, so all rows of the picture must be the same
  // length.
  const size_t w = picture.front().size();
  std::vector<uint8_t> out;
  for (const std::string& row : picture) {
    // Each row is padded to whole bytes, so w = 13 takes two. Padding bits stay 0.
    std::vector<uint8_t> bytes((w + 7) / 8, 0);
    for (size_t x = 0; x < w; ++x)
      if (row[x] != '#') bytes[x / 8] |= uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// An uncompressed bilevel TIFF with one page per picture.
std::vector<uint8_t> MultiPageTiff(const std::vector<std::vector<std::string>>& pictures) {
  std::vector<TiffPage> pages;
  for (const auto& picture : pictures) {
    const uint32_t w = uint32_t(picture.front().size()), h = uint32_t(picture.size());
    // Each page takes its size from its own picture, so pages of one file may differ in size. Its
    // pixel data is the picture's packed rows as one block.
    pages.push_back(TiffPage{[w, h](TiffBuilder& b) { PageTags(b, w, h, 1, 1, 1, 1); }, {PackedRows(picture)}});
  }
  return BuildTiffFile(pages);
}

// The pixels that differ between two pictures, as runs.
std::vector<TOXPixelRun> Changed(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Lists each stretch of differing pixels in a row as one run with inclusive x0 to x1. For rows
  // "..##." against ".....", the result is {y, 2, 3}. Runs come out row by row, left to right.
  std::vector<TOXPixelRun> runs;
  for (size_t y = 0; y < a.size(); ++y) {
    int32_t start = -1;
    // The loop runs one step past the last column, where diff is forced false, so a run that
    // reaches the right edge is still closed. Both pictures must have the same size.
    for (size_t x = 0; x <= a[y].size(); ++x) {
      const bool diff = x < a[y].size() && a[y][x] != b[y][x];
      if (diff && start < 0) start = int32_t(x);
      if (!diff && start >= 0) {
        runs.push_back(TOXPixelRun{int32_t(y), start, int32_t(x) - 1});
        start = -1;
      }
    }
  }
  return runs;
}

// Adds shortcuts to the form's view and preview on top of MainWindowTest. It also adds helpers to
// press keys, to move the track bar and wait for that setting's preview, and to count highlight
// pixels on screen.
class DailyToolTest : public MainWindowTest {
 protected:
  TOrvexView& View() { return *form_->OrvexView1; }
  TSpeckPreview& Preview() { return form_->Preview(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The view gets focus first, so the key is sent while the page has focus.
    form_->OrvexView1->setFocus();
    QTest::keyClick(form_.get(), Qt::Key(key), mods);
  }
  // Moves the track bar and waits for the preview of that setting.
  void Slide(int value) {
    QSignalSpy shown(&Preview(), &TSpeckPreview::Shown);
    form_->TrackBar1->setValue(value);
    // Setting the value the bar already holds emits no change, so no Shown may arrive. In that
    // case an already visible preview is accepted instead of waiting out the 20 s.
    ASSERT_TRUE(shown.wait(20000) || Preview().Visible());
    // Nothing may still be pending, so Runs() afterwards belongs to the setting just made.
    ASSERT_FALSE(Preview().Pending());
  }
  // Counts the window's pixels of the highlight colour.
  int HighlightPixels() {
    // The viewport is grabbed and converted to RGB32, so each pixel compares as a plain colour
    // against HighlightColour.
    const QImage shot = form_->OrvexView1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += QColor(shot.pixel(x, y)) == TSpeckPreview::HighlightColour();
    return n;
  }
};

TEST_F(DailyToolTest, OpensTheFileNamedOnTheCommandLine) {
  Show();
  // Seed 1 makes the page reproducible, so the loaded pixels can be compared with SpeckPage(40,
  // 30, 1) built again.
  const std::string path = Write("arg.bmp", BilevelBmp(SpeckPage(40, 30, 1)));
  form_->OpenFromCommandLine({"despeck-demo", QString::fromStdString(path)});
  EXPECT_EQ(View().OXBitmap().Width(), 40);
  EXPECT_EQ(Picture(View().OXBitmap()), SpeckPage(40, 30, 1));
  EXPECT_EQ(form_->Pages().FileName(), path);
  // The title starts with the bare file name followed by " - ". The zero dialog count shows the
  // file was opened without the open dialog.
  EXPECT_TRUE(form_->windowTitle().startsWith("arg.bmp - "));
  EXPECT_EQ(dialogs_, 0);
  // No argument: nothing happens.
  form_->OpenFromCommandLine({"despeck-demo"});
  EXPECT_EQ(form_->Pages().FileName(), path);
  // A missing file is reported and the window goes on.
  form_->OpenFromCommandLine({"despeck-demo", QString::fromStdString(temp_.Path() + "missing.bmp")});
  // The missing file gives exactly one error, and the 40-pixel page opened before stays shown.
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(View().OXBitmap().Width(), 40);
}

TEST_F(DailyToolTest, OpensADroppedFile) {
  Show();
  const std::string path = Write("dropped.bmp", BilevelBmp(SpeckPage(24, 16, 2)));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  // Drag-enter must be accepted before the drop is sent, as in a real drag and drop.
  const QPoint at = InWindow(*form_, 50, 50);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &drop);
  EXPECT_EQ(Picture(View().OXBitmap()), SpeckPage(24, 16, 2));
  EXPECT_EQ(form_->Pages().FileName(), path);
  // Something that is not a local file is refused.
  QMimeData text;
  text.setText("hello");
  QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Acceptance is cleared first, so only the window's own handling could set it again.
  refused.setAccepted(false);
  QApplication::sendEvent(form_.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(DailyToolTest, CtrlOOpensThroughTheDialog) {
  Show();
  // chosen_ is the path the open dialog is expected to give back. One dialog and a 20-pixel-wide
  // page show that Ctrl+O went through that dialog.
  chosen_ = Write("keyed.bmp", BilevelBmp(SpeckPage(20, 10, 3)));
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(View().OXBitmap().Width(), 20);
}

TEST_F(DailyToolTest, PageShownWholeAfterALoadAndFitAnd100PercentKeys) {
  Show();
  // Larger than the view: fitted, the whole page visible.
  Open(Write("big.bmp", BilevelBmp(SpeckPage(2000, 1500, 4))));
  TOrvexView& v = View();
  // A 2000 x 1500 page is fitted below 100 %. At that zoom both scaled sides fit the client area,
  // and the view starts at the top-left corner.
  EXPECT_LT(v.Zoom(), 100);
  EXPECT_LE(int(v.Zoom() * 2000 / 100), v.ClientWidth());
  EXPECT_LE(int(v.Zoom() * 1500 / 100), v.ClientHeight());
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), 0);
  const double fitted = v.Zoom();
  // Ctrl+1 sets 100 %. F and Ctrl+0 must both return to exactly the zoom chosen when the page was
  // loaded.
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(v.Zoom(), 100);
  Key(Qt::Key_F);
  EXPECT_DOUBLE_EQ(v.Zoom(), fitted);
  Key(Qt::Key_1, Qt::ControlModifier);
  Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(v.Zoom(), fitted);
  // The wheel still zooms by 8 % a notch.
  const double before = v.Zoom();
  // A vertical angle delta of -120 is one wheel notch, and it must raise the zoom.
  QWheelEvent wheel(QPointF(100, 100), v.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v.viewport(), &wheel);
  EXPECT_GT(v.Zoom(), before);

  // Smaller than the view: 100 %, not enlarged.
  Open(Write("small.bmp", BilevelBmp(SpeckPage(60, 40, 5))));
  // A 60 x 40 page fits at 100 %, so it is shown at that size and not enlarged.
  EXPECT_EQ(v.Zoom(), 100);
}

TEST_F(DailyToolTest, PreviewOverlayEqualsWhatDespeckRemoves) {
  Show();
  const std::vector<std::string> page = SpeckPage(300, 200, 6);
  Open(Write("preview.bmp", BilevelBmp(page)));
  // Runs once with diagonal neighbours and once without. Undo restores the page between passes, so
  // both start from the same picture.
  for (bool diagonals : {true, false}) {
    SCOPED_TRACE(diagonals);
    form_->chkDiagonal->setChecked(diagonals);
    // Passing through 3 makes 4 a real change of value, also in the second pass, where the bar was
    // left at 4.
    Slide(3);
    Slide(4);
    const std::vector<TOXPixelRun> shown = Preview().Runs();
    ASSERT_FALSE(shown.empty());
    // The preview never touches the image.
    EXPECT_EQ(Picture(View().OXBitmap()), page);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    EXPECT_FALSE(Preview().Visible()) << "Despeck hides the preview";
    const std::vector<std::string> after = Picture(View().OXBitmap());
    // The runs shown must equal the pixels Despeck changed, in the order Changed lists them: row
    // by row, left to right.
    EXPECT_EQ(shown, Changed(page, after));
    // The page must come back exactly. Otherwise the second pass would preview a page that has
    // already been cleaned.
    form_->Undo();
    ASSERT_EQ(Picture(View().OXBitmap()), page);
  }
}

TEST_F(DailyToolTest, OverlayVisibleAtFitAndAt400PercentAndEscHidesIt) {
  Show();
  const std::vector<std::string> page = SpeckPage(1800, 1400, 7);
  Open(Write("overlay.bmp", BilevelBmp(page)));
  TOrvexView& v = View();
  // The 1800 x 1400 page fits below 50 %, so several page pixels land on one screen pixel. Each
  // speck must still colour at least one of them.
  ASSERT_LT(v.Zoom(), 50);
  // No pixel on screen has the highlight colour before any preview.
  EXPECT_EQ(HighlightPixels(), 0);
  Slide(2);
  ASSERT_TRUE(Preview().Visible());
  // At fit every speck still covers at least one screen pixel.
  std::set<std::pair<int, int>> covered;
  // Maps each speck pixel to the screen pixel it lands on. The set merges pixels that share a
  // screen pixel, so each is checked only once.
  for (const TOXPixelRun& r : Preview().Runs())
    for (int32_t x = r.x0; x <= r.x1; ++x) covered.insert({v.XBmp2Scr(x), v.YBmp2Scr(r.y)});
  const QImage fitShot = v.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int missing = 0;
  std::string firstMissing;
  for (const auto& [x, y] : covered) {
    if (QColor(fitShot.pixel(x, y)) == TSpeckPreview::HighlightColour()) continue;
    // Only the first miss is described, for the failure message. The text includes every run that
    // maps onto that screen pixel and the screen span from its start to one past its end.
    if (missing++ == 0) {
      firstMissing = std::to_string(x) + "," + std::to_string(y) + " colour " +
                     QColor(fitShot.pixel(x, y)).name().toStdString();
      for (const TOXPixelRun& r : Preview().Runs())
        for (int32_t px = r.x0; px <= r.x1; ++px)
          if (v.XBmp2Scr(px) == x && v.YBmp2Scr(r.y) == y)
            firstMissing += " run y" + std::to_string(r.y) + " " + std::to_string(r.x0) + "-" + std::to_string(r.x1) +
                            " sx0 " + std::to_string(v.XBmp2Scr(r.x0)) + " sx1 " + std::to_string(v.XBmp2Scr(r.x1 + 1)) +
                            " sy0 " + std::to_string(v.YBmp2Scr(r.y)) + " sy1 " + std::to_string(v.YBmp2Scr(r.y + 1));
    }
  }
  EXPECT_EQ(missing, 0) << "first at " << firstMissing << " zoom " << v.Zoom() << " client " << v.ClientWidth() << "x"
                        << v.ClientHeight();
  // At 400 % a one-pixel speck is a 4 x 4 block.
  v.SetZoom(400);
  // The view is scrolled so the first run sits about 100 screen pixels from the top left, clamped
  // at 0. For x0 = 10 that gives max(0, 40 - 100) = 0.
  const TOXPixelRun first = Preview().Runs().front();
  v.SetViewXY(std::max(0, first.x0 * 4 - 100), std::max(0, first.y * 4 - 100));
  // Only the first run's first pixel is checked, as a 4 x 4 block of highlight starting at its
  // screen position.
  const int sx = v.XBmp2Scr(first.x0), sy = v.YBmp2Scr(first.y);
  const QImage shot = v.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 4; ++dx)
      EXPECT_EQ(QColor(shot.pixel(sx + dx, sy + dy)), TSpeckPreview::HighlightColour()) << dx << "," << dy;
  // Esc hides the preview and takes every highlight pixel off the screen, and the page stays as it
  // was loaded.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Preview().Visible());
  EXPECT_EQ(HighlightPixels(), 0);
  EXPECT_EQ(Picture(v.OXBitmap()), page);
}

TEST_F(DailyToolTest, PreviewFollowsTheLatestSettingOnly) {
  Show();
  const std::vector<std::string> page = SpeckPage(400, 300, 8);
  Open(Write("stale.bmp", BilevelBmp(page)));
  // Quick moves: only the last one's answer may show.
  for (int v = 1; v <= 20; ++v) form_->TrackBar1->setValue(v);
  // Twenty moves in a row without waiting, ending on 2. Only the answer for 2 may be shown at the
  // end.
  form_->TrackBar1->setValue(2);
  // Waits up to 20 s until the preview is visible with nothing pending. The short wait after it
  // lets late answers for earlier values arrive and be dropped.
  QTRY_VERIFY_WITH_TIMEOUT(Preview().Visible() && !Preview().Pending(), 20000);
  QTest::qWait(50);  // answers of earlier settings still arriving are dropped
  std::vector<TOXPixelRun> expected;
  // The expected runs are computed on a copy, over the whole page, with size 2 and diagonals true.
  // True is the check box's state before it is cleared below.
  TOXBitmap copy;
  copy.Assign(View().OXBitmap());
  ASSERT_TRUE(DespeckFind(copy, 0, 0, copy.Width(), copy.Height(), 0, 2, true, expected));
  EXPECT_EQ(Preview().Runs(), expected);
  // Toggling the check box previews too.
  QSignalSpy shown(&Preview(), &TSpeckPreview::Shown);
  // Clearing the check box alone must produce a new preview, now without diagonals.
  form_->chkDiagonal->setChecked(false);
  ASSERT_TRUE(shown.wait(20000));
  ASSERT_TRUE(DespeckFind(copy, 0, 0, copy.Width(), copy.Height(), 0, 2, false, expected));
  EXPECT_EQ(Preview().Runs(), expected);
}

TEST_F(DailyToolTest, UndoAndRedoAcrossTwoDespecksWithTheUnsavedMark) {
  Show();
  const std::vector<std::string> page = SpeckPage(120, 90, 9);
  Open(Write("undo.bmp", BilevelBmp(page)));
  // A freshly opened file is not unsaved, and its title has no '*'.
  EXPECT_FALSE(form_->Unsaved());
  EXPECT_FALSE(form_->windowTitle().contains('*'));
  form_->TrackBar1->setValue(2);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  const std::vector<std::string> first = Picture(View().OXBitmap());
  ASSERT_NE(first, page);
  form_->TrackBar1->setValue(8);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  const std::vector<std::string> second = Picture(View().OXBitmap());
  ASSERT_NE(second, first);
  // After changes, a '*' follows the file name in the title.
  EXPECT_TRUE(form_->windowTitle().startsWith("undo.bmp* - "));

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Picture(View().OXBitmap()), first);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Picture(View().OXBitmap()), page);
  // Undoing back to the opened state clears the mark again. The mark follows the position in the
  // history, not whether anything was ever changed.
  EXPECT_FALSE(form_->Unsaved()) << "back at the opened state";
  EXPECT_TRUE(form_->windowTitle().startsWith("undo.bmp - "));
  Key(Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
  EXPECT_EQ(Picture(View().OXBitmap()), page);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Picture(View().OXBitmap()), first);
  EXPECT_TRUE(form_->Unsaved());
  // Ctrl+Shift+Z redoes, just as Ctrl+Y does.
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Picture(View().OXBitmap()), second);
  Key(Qt::Key_Y, Qt::ControlModifier);  // nothing more to redo
  EXPECT_EQ(Picture(View().OXBitmap()), second);
  // A new step after an undo ends the redo branch.
  Key(Qt::Key_Z, Qt::ControlModifier);
  // After one undo the page is back at first. A new despeck at size 20 then replaces second as the
  // next state, so nothing is left to redo.
  form_->TrackBar1->setValue(20);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_FALSE(form_->History().CanRedo());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DailyToolTest, KeepsAtLeastTenStepsToUndo) {
  Show();
  // Each step removes specks one pixel larger than the last.
  const std::vector<std::string> page = SpeckPage(200, 120, 10);
  Open(Write("deep.bmp", BilevelBmp(page)));
  std::vector<std::vector<std::string>> states{page};
  // Twelve despecks at sizes 1 to 12. states holds the page followed by each result, 13 entries in
  // all.
  for (int size = 1; size <= 12; ++size) {
    form_->TrackBar1->setValue(size);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    states.push_back(Picture(View().OXBitmap()));
  }
  EXPECT_GE(form_->History().UndoSteps(), 10);
  for (int k = 0; k < 10; ++k) {
    form_->Undo();
    // After k + 1 undos, the page must equal states[13 - 2 - k]. The first undo gives states[11],
    // the result of size 11, and the tenth gives states[2].
    EXPECT_EQ(Picture(View().OXBitmap()), states[states.size() - 2 - size_t(k)]) << "undo " << k + 1;
  }
}

TEST_F(DailyToolTest, PagesOfAMultiPageFileAndCleaningThemAll) {
  Show();
  const std::vector<std::vector<std::string>> pictures = {SpeckPage(90, 70, 11), SpeckPage(90, 70, 12),
                                                          SpeckPage(90, 70, 13)};
  Open(Write("pages.tif", MultiPageTiff(pictures)));
  // The three TIFF pages are listed, the first is shown, and the title reads "page 1 of 3".
  ASSERT_EQ(form_->Pages().Count(), 3);
  EXPECT_EQ(Picture(View().OXBitmap()), pictures[0]);
  EXPECT_TRUE(form_->windowTitle().startsWith("pages.tif - page 1 of 3 - "));
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Picture(View().OXBitmap()), pictures[1]);
  EXPECT_TRUE(form_->windowTitle().startsWith("pages.tif - page 2 of 3 - "));
  Key(Qt::Key_PageDown);
  // PageDown on the last page stays there. Shown counts from 0, so 2 is the third page.
  Key(Qt::Key_PageDown);  // stays on the last page
  EXPECT_EQ(form_->Pages().Shown(), 2);
  Key(Qt::Key_PageUp);
  Key(Qt::Key_PageUp);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(form_->Pages().Shown(), 0);

  // "Despeck" cleans the shown page only; the others stay.
  form_->TrackBar1->setValue(3);
  // A size-3 despeck on page 0. The checks after it show that the other pages are untouched and
  // that page 0 keeps its result when shown again.
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  const std::vector<std::string> cleaned0 = Picture(View().OXBitmap());
  ASSERT_NE(cleaned0, pictures[0]);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Picture(View().OXBitmap()), pictures[1]);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Picture(View().OXBitmap()), cleaned0) << "the cleaned page is kept";

  // Shift+"Despeck": every page, one step to undo. Each page ends as a
  // despeck of size 6 leaves it.
  std::vector<std::vector<std::string>> expected;
  // The expected result of each page is made on a copy of the page as it now stands, so page 0
  // starts from cleaned0. Each copy is cleaned at size 6 with diagonals true.
  for (int p = 0; p < 3; ++p) {
    form_->ShowPage(p);
    TOXBitmap copy;
    copy.Assign(View().OXBitmap());
    DespeckWorker(copy, 0, 0, copy.Width(), copy.Height(), 0, 6, true, nullptr, nullptr);
    expected.push_back(Picture(copy));
  }
  form_->ShowPage(0);
  form_->TrackBar1->setValue(6);
  // Shift-click on "Despeck" cleans every page. Afterwards, page 0 must be the one shown again.
  QTest::mouseClick(form_->Button2, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(form_->Pages().Shown(), 0) << "back on the page shown before";
  // The progress label is hidden again once all pages are done.
  EXPECT_TRUE(form_->lblProgress->isHidden());
  for (int p = 0; p < 3; ++p) {
    form_->ShowPage(p);
    EXPECT_EQ(Picture(View().OXBitmap()), expected[size_t(p)]) << p;
  }
  form_->ShowPage(1);
  // Undo from page 1 must reverse all pages at once. Page 0 returns to cleaned0 and the others to
  // their originals.
  form_->Undo();  // the whole clean-up goes back in one step
  for (int p = 0; p < 3; ++p) {
    form_->ShowPage(p);
    EXPECT_EQ(Picture(View().OXBitmap()), p == 0 ? cleaned0 : pictures[size_t(p)]) << p;
  }
  form_->Redo();
  for (int p = 0; p < 3; ++p) {
    form_->ShowPage(p);
    EXPECT_EQ(Picture(View().OXBitmap()), expected[size_t(p)]) << p;
  }
  // And the single despeck before it is one more step.
  form_->Undo();
  // The second undo reverses the single despeck of page 0, leaving the page as loaded.
  form_->Undo();
  form_->ShowPage(0);
  EXPECT_EQ(Picture(View().OXBitmap()), pictures[0]);
  EXPECT_TRUE(errors_.empty());
}

// Records the text of a label each time it paints.
class LabelWatcher : public QObject {
 public:
  // Watches Paint events rather than text changes, so texts records only what was on screen.
  // Returning false lets the label paint as usual.
  explicit LabelWatcher(QLabel& label) : label_(label) { label.installEventFilter(this); }
  std::vector<QString> texts;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == &label_ && e->type() == QEvent::Paint) texts.push_back(label_.text());
    return false;
  }

 private:
  QLabel& label_;
};

TEST_F(DailyToolTest, CleanAllPagesShowsOneProgress) {
  Show();
  Open(Write("progress.tif", MultiPageTiff({SpeckPage(40, 10, 14), SpeckPage(40, 10, 15)})));
  LabelWatcher watcher(*form_->lblProgress);
  // Called directly, so the two-page run starts at once.
  form_->DespeckAllPages();
  // Two pages of ten rows: the first page's rows count to 50 %, the second's
  // on to 100 %, without falling back in between.
  ASSERT_GE(watcher.texts.size(), 10u);
  // Each painted text must be at least the one before, so a per-page restart would fail here.
  int last = -1;
  for (const QString& t : watcher.texts) {
    // chopped(1) drops the '%', so "37%" gives 37. A text that is not a number gives 0.
    const int per = t.chopped(1).toInt();
    EXPECT_GE(per, last) << t.toStdString();
    last = per;
  }
  EXPECT_EQ(watcher.texts.back(), "100%");
  EXPECT_TRUE(form_->lblProgress->isHidden());
}

TEST_F(DailyToolTest, UnsavedChangesAskBeforeClosingOrOpening) {
  Show();
  const std::string first = Write("first.bmp", BilevelBmp(SpeckPage(60, 40, 16)));
  Open(first);
  // With no change, close succeeds without a question. show() then brings the window back for the
  // rest of the test.
  EXPECT_TRUE(form_->close());  // nothing changed: no question
  EXPECT_EQ(asked_, 0);
  form_->show();
  // "Despeck" at the track bar's current size changes the page, so the file becomes unsaved.
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  ASSERT_TRUE(form_->Unsaved());

  // With Cancel as the answer, the close is refused after one question, and the window stays
  // visible.
  answer_ = TForm1::TUnsavedAnswer::Cancel;
  EXPECT_FALSE(form_->close());
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(form_->isVisible());
  // Opening another file asks too; Cancel keeps the current one.
  const int dialogsBefore = dialogs_;
  // Opening asks a second time. Cancel stops the open before any file dialog, so the first file
  // stays open.
  Open(Write("second.bmp", BilevelBmp(SpeckPage(30, 20, 17))));
  EXPECT_EQ(asked_, 2);
  EXPECT_EQ(dialogs_, dialogsBefore) << "no dialog after Cancel";
  EXPECT_EQ(form_->Pages().FileName(), first);
  // With Discard the open goes ahead. The 30-pixel-wide second page replaces the first, and the
  // mark is cleared.
  answer_ = TForm1::TUnsavedAnswer::Discard;
  Open(chosen_);
  EXPECT_EQ(asked_, 3);
  EXPECT_EQ(View().OXBitmap().Width(), 30);
  EXPECT_FALSE(form_->Unsaved());
  // A new change after the discard makes close ask a fourth time, and Discard lets the window
  // close.
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(asked_, 4);
}

TEST_F(DailyToolTest, SaveWritesTheCleanedPageAndClearsTheMark) {
  // Both writers must be present before anything below is saved.
  ASSERT_TRUE(CanWriteFileType(ioBMP) && CanWriteFileType(ioPNG)) << "the BMP and PNG writers are registered at start-up";
  Show();
  const std::string path = Write("kept.bmp", BilevelBmp(SpeckPage(64, 48, 22)));
  Open(path);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  const std::vector<std::string> cleaned = Picture(View().OXBitmap());
  ASSERT_TRUE(form_->Unsaved());
  // Ctrl+S writes the open file in its own format, without a dialog.
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(saveDialogs_, 0);
  // The save clears the mark and the '*', and the file read back as BMP must equal the cleaned
  // page.
  EXPECT_FALSE(form_->Unsaved());
  EXPECT_TRUE(form_->windowTitle().startsWith("kept.bmp - "));
  TOrvexIO check;
  ASSERT_TRUE(check.LoadFromFile(path, ioBMP));
  EXPECT_EQ(Picture(*check.OXBitmap()), cleaned);
  // Undo after a save: unsaved again; redo: back at the saved state.
  form_->Undo();
  // The mark follows the history position: undo after the save makes it unsaved again, and redo
  // returns to the saved state.
  EXPECT_TRUE(form_->Unsaved());
  form_->Redo();
  EXPECT_FALSE(form_->Unsaved());

  // Save as PNG: the dialog's choice decides the type, the extension is added.
  for (const TOXSaveFilter& f : SaveFilters())
    if (f.FileType == ioPNG) saveChosenFilter_ = QString::fromStdString(f.Text);
  // saveChosenFilter_ holds the PNG entry's text from SaveFilters, so the dialog's choice is PNG.
  // The name "copy" has no extension, and the saved file must be "copy.png".
  ASSERT_FALSE(saveChosenFilter_.isEmpty());
  saveAs_ = temp_.Path() + "copy";
  files_.push_back(saveAs_ + ".png");
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(saveDialogs_, 1);
  EXPECT_EQ(form_->Pages().FileName(), saveAs_ + ".png");
  EXPECT_EQ(form_->Pages().FileType(), ioPNG);
  TOrvexIO png;
  ASSERT_TRUE(png.LoadFromFile(saveAs_ + ".png", ioPNG));
  EXPECT_EQ(Picture(*png.OXBitmap()), cleaned);
  // A cancelled dialog saves nothing and keeps the name.
  saveAs_.clear();
  // With saveAs_ empty, SaveAs returns false, and the file name stays "copy.png".
  EXPECT_FALSE(form_->SaveAs());
  EXPECT_EQ(form_->Pages().FileName(), temp_.Path() + "copy.png");
}

TEST_F(DailyToolTest, PagesAreNotDroppedByASinglePageFormat) {
  ASSERT_TRUE(CanWriteFileType(ioPNG)) << "the PNG writer is registered at start-up";
  // If PNG can hold pages in this build, there is nothing for the save to refuse, so the test is
  // skipped.
  if (CanWritePages(ioPNG)) GTEST_SKIP() << "PNG holds pages in this build";
  Show();
  Open(Write("two.tif", MultiPageTiff({SpeckPage(30, 20, 23), SpeckPage(30, 20, 24)})));
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  for (const TOXSaveFilter& f : SaveFilters())
    if (f.FileType == ioPNG) saveChosenFilter_ = QString::fromStdString(f.Text);
  saveAs_ = temp_.Path() + "two.png";
  // Saving two pages as PNG fails with one error that mentions "2 pages". No file is created, and
  // the mark stays.
  EXPECT_FALSE(form_->SaveAs());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_.front().find("2 pages"), std::string::npos) << errors_.front();
  EXPECT_TRUE(form_->Unsaved());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(saveAs_)));
}

TEST_F(DailyToolTest, SaveAsG4TiffReadsBackEqual) {
  ASSERT_TRUE(CanWriteFileType(ioTIFF)) << "the TIFF writer is registered at start-up";
  Show();
  const std::vector<std::vector<std::string>> pictures = {SpeckPage(100, 80, 18), SpeckPage(100, 80, 19)};
  Open(Write("source.tif", MultiPageTiff(pictures)));
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  const std::vector<std::string> cleaned = Picture(View().OXBitmap());
  saveAs_ = temp_.Path() + "saved.tif";
  files_.push_back(saveAs_);
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(saveDialogs_, 1);
  // The open file is a TIFF, so the dialog's selected filter starts with TIFF's full name.
  EXPECT_TRUE(saveSelected_.startsWith(QString::fromStdString(FileFormatInfo(ioTIFF)->FullName)));
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_FALSE(form_->Unsaved());
  EXPECT_TRUE(form_->windowTitle().startsWith("saved.tif - page 1 of 2"));
  TOrvexIO check;
  ASSERT_TRUE(check.LoadFromFile(saveAs_, ioTIFF));
  EXPECT_EQ(check.Params().ImageCount(), 2);
  // The saved TIFF keeps both pages, uses G4 compression and keeps the open page's DPI. Page 0
  // equals the cleaned page, and page 1 is the untouched original.
  EXPECT_EQ(check.Params().TIFF_Compression, ioTIFF_G4FAX);
  EXPECT_EQ(check.Params().DpiX(), View().IO().Params().DpiX());
  EXPECT_EQ(Picture(*check.OXBitmap()), cleaned);
  // SetImageIndex(1) selects the second page for the next LoadFromFile.
  check.Params().SetImageIndex(1);
  ASSERT_TRUE(check.LoadFromFile(saveAs_, ioTIFF));
  EXPECT_EQ(Picture(*check.OXBitmap()), pictures[1]);
}

// Set OX_SCREENS_DIR to a folder to keep pictures of the window (taken
// from the screen where the platform allows it): the page after opening,
// the preview at fit and at 400 %, the page after the despeck.
TEST_F(DailyToolTest, Screenshots) {
  // Runs only when OX_SCREENS_DIR names a folder; otherwise the test is skipped.
  const QByteArray dir = qgetenv("OX_SCREENS_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "set OX_SCREENS_DIR to keep screenshots";
  const std::string corpusPage = oxtest::CorpusPath("scans/feyn.tif");
  // An empty read means the corpus page is missing, and a generated 2400 x 3200 page is used
  // instead.
  const bool haveCorpus = !oxtest::ReadFileBytes(corpusPage).empty();
  Show();
  if (haveCorpus)
    Open(corpusPage);
  else
    Open(Write("screens.bmp", BilevelBmp(SpeckPage(2400, 3200, 21))));
  TOrvexView& v = View();
  auto shoot = [&](const char* name) {
    QTest::qWait(1200);  // the view draws filtered once it has been still
    QCoreApplication::processEvents();
    QPixmap shot;
    // Under xcb the window is grabbed from the screen, frame included. On other platforms, or when
    // that grab comes back empty, the widget renders itself.
    if (QScreen* screen = form_->screen(); screen && QGuiApplication::platformName() == "xcb")
      shot = screen->grabWindow(0, form_->frameGeometry().x(), form_->frameGeometry().y(),
                                form_->frameGeometry().width(), form_->frameGeometry().height());
    if (shot.isNull()) shot = form_->grab();
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/" + name));
  };
  shoot("1-open-whole-page.png");
  form_->TrackBar1->setValue(9);
  QTRY_VERIFY_WITH_TIMEOUT(Preview().Visible(), 20000);
  shoot("2-preview-at-fit.png");
  // The preview's middle run is centred in the view at 400 %, so the close-up shows a speck.
  const TOXPixelRun speck = Preview().Runs()[Preview().Runs().size() / 2];
  v.SetZoom(400);
  v.SetViewXY(std::max(0, speck.x0 * 4 - v.ClientWidth() / 2), std::max(0, speck.y * 4 - v.ClientHeight() / 2));
  shoot("3-preview-at-400.png");
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  shoot("4-after-despeck-400.png");
  // ShowWhole returns to the whole-page view for the last picture.
  form_->ShowWhole();
  shoot("5-after-despeck-whole-page.png");
}

}  // namespace
