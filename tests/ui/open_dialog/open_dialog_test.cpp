// The open dialog on the offscreen platform: its filter and zoom box, the
// preview of a selected file with the labels' texts, files that cannot be
// previewed, the zoom choices, the "Preview" check box, the preview window,
// confirmation and cancel, and ExecuteOpenDialog on an input component.
#include "ui/open_dialog/open_orvex_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "dialog_test_support.h"
#include "formats/gif/gif_builder.h"
#include "formats/gif/gif_lzw.h"
#include "ui/open_dialog/execute_open_dialog.h"
#include "support/corpus.h"
#include "ui/open_dialog/frame_strip.h"
#include "ui/open_dialog/preview_panel.h"
#include "ui/open_dialog/preview_window.h"
#include "io/file_format_registry.h"
#include "image/settings.h"
#include "io/orvex_io.h"
#include "support/bmp_builder.h"
#include "support/fax_encoder.h"
#include "support/temp_dir_guard.h"
#include "support/tiff_builder.h"
#include "ui/view/orvex_view.h"

namespace {

using namespace ox;

// Adding the Qt environment at static initialization makes it apply to every test in this file;
// gtest takes ownership of the object, and the constant exists only so the call runs.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new oxtest::DialogQtEnvironment);

// Builds a w x h 24-bit BMP in which every pixel is 0x3366CC. For the 4 x 2 call used below, the
// rows hold 4 * 3 = 12 bytes each, already a multiple of four, so there are 24 bytes of pixels;
// the 78-byte file the labels expect leaves 54 bytes for the headers.
std::vector<uint8_t> Bmp24(int w, int h) {
  oxtest::BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = 24;
  // Holds h rows of w equal pixel values, indexed by y and then x.
  std::vector<std::vector<uint32_t>> rows(size_t(h), std::vector<uint32_t>(size_t(w), 0x3366CC));
  s.pixels = oxtest::PackRows(rows, 24);
  return oxtest::BuildBmp(s);
}

// Builds a w x h 1-bit BMP whose pixels all take palette entry 1. A 1728-pixel row packs into 216
// bytes.
std::vector<uint8_t> Bmp1(int w, int h) {
  oxtest::BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = 1;
  // Entry 0 is black and entry 1 is white, so every pixel written below is white.
  s.palette = {ox::TRGB{0, 0, 0}, ox::TRGB{255, 255, 255}};
  std::vector<std::vector<uint32_t>> rows(size_t(h), std::vector<uint32_t>(size_t(w), 1));
  s.pixels = oxtest::PackRows(rows, 1);
  return oxtest::BuildBmp(s);
}

// The dialog's confirmation, as the Open button gives it.
void Accept(QFileDialog& d) { QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection); }

// The 1-based entry of the file type list now chosen.
int FilterChoice(QFileDialog& d) { return d.findChild<QComboBox*>("fileTypeCombo")->currentIndex() + 1; }

// Gives the current locale's thousands separator, so expected labels such as "1,757 KB" match
// whatever locale the test runs under.
std::string Sep() { return QLocale().groupSeparator().toStdString(); }

// The fixture owns a temporary folder, one dialog, and the files and folders a test made in that
// folder. Its destructor deletes them again.
class OpenDialogTest : public ::testing::Test {
 protected:
  // Files go before folders, because rmdir removes only empty directories. The destructor body
  // runs before any member is destroyed, so temp_ still exists here.
  ~OpenDialogTest() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    for (const std::string& d : dirs_) rmdir(d.c_str());
  }

  // Joins the name straight onto temp_.Path() with no separator, so Path() must end in one. The
  // path is recorded so the destructor removes the file.
  std::string Write(const std::string& name, const std::vector<uint8_t>& data) {
    const std::string path = temp_.Path() + name;
    oxtest::WriteBytes(path, data);
    files_.push_back(path);
    return path;
  }
  // The result of mkdir is not checked. The folder is recorded so the destructor can remove it
  // with rmdir.
  std::string Folder(const std::string& name) {
    const std::string path = temp_.Path() + name;
    mkdir(path.c_str(), 0700);
    dirs_.push_back(path);
    return path;
  }

  // Runs the dialog; Body runs once the dialog shows. The dialog is
  // cancelled afterwards unless Body closed it.
  bool Run(const std::function<void()>& Body) {
    // Setting the initial folder on every run makes the file list open on this test's files.
    dialog_.SetInitialDir(temp_.Path());
    // Body is copied into the callback. After Body returns, a dialog that is still visible is
    // rejected, which makes Execute return false. If Body accepted the dialog, Execute returns
    // true.
    dialog_.SetOnShow([this, Body](TOXObject*) {
      Body();
      // Window() is tested first because the callback could run while no window exists.
      if (dialog_.Window() && dialog_.Window()->isVisible()) dialog_.Window()->reject();
    });
    return dialog_.Execute();
  }

  // PicturePanel() is null again once Execute returns (see the end of
  // ShowsFilterZoomBoxAndPanels), so this helper is only valid inside a Run body.
  TOXPreviewPanel& Panel() { return *dialog_.PicturePanel(); }
  // Index i runs from 0 to 2: the format line, then the size and colours line, then the file and
  // memory sizes.
  std::string LabelText(int i) { return Panel().Label(i)->text().toStdString(); }

  // Members are destroyed in reverse order: dialog_ first, then the lists, and temp_ last.
  oxtest::TempDirGuard temp_;
  std::vector<std::string> files_, dirs_;
  TOpenOrvexDialog dialog_;
};

// Defaults of a dialog that has never been shown. SetShowAllFrames(false) leaves ShowAllFrames
// true, as the check after it requires. InitialDir drops a trailing separator, except when the
// path is the root.
TEST_F(OpenDialogTest, DefaultsOfTheDialog) {
  TOpenOrvexDialog d;
  EXPECT_EQ(d.FilterIndex(), 1);
  EXPECT_EQ(d.FilterDefault(), -1);
  EXPECT_TRUE(d.AutoSetFilter());
  EXPECT_EQ(d.AutoSetFilterFileType(), -1);
  EXPECT_TRUE(d.Options().Contains(ofHideReadOnly));
  EXPECT_EQ(d.ShowFormats(), oxsfImagesAndVideos);
  EXPECT_TRUE(d.ShowAllFrames());
  EXPECT_FALSE(d.AlwaysAnimate());
  EXPECT_EQ(d.PreviewBorderStyle(), oxpsDefault);
  EXPECT_EQ(d.PreviewSize(), oxspDefault);
  EXPECT_EQ(d.ZoomFilter(), rfFastLinear);
  EXPECT_FALSE(d.Ctl3D());
  EXPECT_TRUE(d.ShowPlacesBar());
  EXPECT_TRUE(d.ExtendedDialog());
  EXPECT_EQ(d.SelectedFrame(), 0);
  d.SetShowAllFrames(false);
  d.SetAlwaysAnimate(true);
  EXPECT_TRUE(d.ShowAllFrames());
  d.SetInitialDir("/tmp/some/");
  EXPECT_EQ(d.InitialDir(), "/tmp/some");
  d.SetInitialDir("/");
  EXPECT_EQ(d.InitialDir(), "/");
}

// Each of the four callbacks must fire exactly once per Execute. Body never closes the dialog, so
// Run returns false.
TEST_F(OpenDialogTest, ShowsFilterZoomBoxAndPanels) {
  int shown = 0, created = 0, destroyed = 0, closed = 0;
  dialog_.SetOnCreateCustomControls([&](TOXObject*) { ++created; });
  dialog_.SetOnDestroyCustomControls([&](TOXObject*) { ++destroyed; });
  dialog_.SetOnClose([&](TOXObject*) { ++closed; });
  EXPECT_FALSE(Run([&] {
    ++shown;
    QFileDialog& w = *dialog_.Window();
    EXPECT_TRUE(w.testOption(QFileDialog::DontUseNativeDialog));
    ASSERT_FALSE(w.nameFilters().isEmpty());
    // FilterChoice is 1-based, so 1 means the first entry, "All Common Graphic Files".
    EXPECT_EQ(FilterChoice(w), 1);
    EXPECT_TRUE(w.nameFilters().front().startsWith("All Common Graphic Files ("));
    EXPECT_TRUE(w.nameFilters()[1].startsWith("All Files (*.*) (*)"));
    // The third entry is JPEG. Index 3 in ExecuteOpenDialogHonoursFilterArguments picks this same
    // entry.
    EXPECT_TRUE(w.nameFilters()[2].startsWith("JPEG Image (*.jpg;*.jpeg;*.jpe;*.jif) (*.jpg *.jpeg"));

    QComboBox* zoom = Panel().ZoomBox();
    // Each zoom entry stores its percentage as item data, with 0 standing for "Fit". A view zoom
    // equal to the data is what the zoom tests check.
    const QStringList texts = {"Fit", "25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%", "300%", "400%"};
    const std::vector<int> values = {0, 25, 50, 75, 100, 125, 150, 175, 200, 300, 400};
    ASSERT_EQ(zoom->count(), texts.size());
    for (int i = 0; i < zoom->count(); ++i) {
      EXPECT_EQ(zoom->itemText(i), texts[i]);
      EXPECT_EQ(zoom->itemData(i).toInt(), values[size_t(i)]);
    }
    EXPECT_EQ(zoom->currentIndex(), 0);
    EXPECT_EQ(zoom->toolTip(), "Zoom");
    // These are the sizes at the default preview size. The view and the frame strip share one
    // rectangle, and only one of them is visible at a time.
    EXPECT_EQ(zoom->geometry(), QRect(6, 5, 70, 21));
    EXPECT_EQ(Panel().PreviewButton()->geometry(), QRect(85, 5, 23, 22));
    EXPECT_EQ(Panel().PlayButton()->geometry(), QRect(110, 5, 23, 22));
    EXPECT_EQ(Panel().View()->geometry(), QRect(6, 36, 233, 217));
    EXPECT_EQ(Panel().Frames()->geometry(), QRect(6, 36, 233, 217));
    // The label tops are 260, 283 and 306.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Panel().Label(i)->geometry(), QRect(6, 260 + 23 * i, 227, 23));
    EXPECT_EQ(Panel().Progress()->width(), 227);
    EXPECT_EQ(Panel().Progress()->height(), 19);
    // The Preview button stays disabled until a file has previewed.
    EXPECT_FALSE(Panel().PreviewButton()->isEnabled());
    EXPECT_EQ(Panel().PreviewButton()->toolTip(), "Preview");
    EXPECT_EQ(Panel().PlayButton()->toolTip(), "Animate");
    EXPECT_TRUE(Panel().PlayButton()->isVisible());
    EXPECT_TRUE(Panel().isVisible());
    QCheckBox* check = dialog_.InfoPanel()->PreviewCheck();
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), "Preview");
    EXPECT_EQ(check->geometry(), QRect(195, 0, 130, 23));
    EXPECT_FALSE(dialog_.InfoPanel()->AdvancedButton()->isVisible());
    EXPECT_EQ(dialog_.InfoPanel()->AdvancedButton()->text(), "Advanced...");
    // The preview view's settings.
    TOrvexView* view = Panel().View();
    EXPECT_FALSE(view->LegacyBitmap());
    EXPECT_TRUE(view->Center());
    EXPECT_EQ(view->ZoomFilter(), rfFastLinear);
    EXPECT_FALSE(view->DelayZoomFilter());
    EXPECT_TRUE(view->EnableAlphaChannel());
    EXPECT_EQ(view->BorderStyle(), bsSingle);
  }));
  // Each hook ran once and the dialog's windows are gone, so Panel() cannot be used once Run
  // returns.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(dialog_.Window(), nullptr);
  EXPECT_EQ(dialog_.PicturePanel(), nullptr);
}

// The large size adds 148 pixels of width and 66 of height, giving a 381 x 283 view. The labels
// move down by the same 66 pixels: label 2 goes from 306 to 372.
TEST_F(OpenDialogTest, LargePanelIsTallerAndWider) {
  dialog_.SetPreviewSize(oxspLarge);
  Run([&] {
    EXPECT_EQ(Panel().View()->geometry(), QRect(6, 36, 233 + 148, 217 + 66));
    EXPECT_EQ(Panel().Label(2)->geometry().top(), 306 + 66);
  });
}

// With AlwaysAnimate set, the Play button is hidden.
TEST_F(OpenDialogTest, AlwaysAnimateHidesThePlayButton) {
  dialog_.SetAlwaysAnimate(true);
  Run([&] { EXPECT_FALSE(Panel().PlayButton()->isVisible()); });
}

// Calling SelectionChange directly fires OnSelectionChange and fills the labels synchronously. The
// 24-bit image is reported as "16M Colors". Memory is 4 * 2 * 3 = 24 bytes.
TEST_F(OpenDialogTest, PreviewOfASelectedBitmapSetsTheLabels) {
  const std::string path = Write("small.bmp", Bmp24(4, 2));
  int selections = 0;
  dialog_.SetOnSelectionChange([&](TOXObject*) { ++selections; });
  Run([&] {
    dialog_.SelectionChange(path);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(LabelText(0), "Windows Bitmap (BMP) ver.3");
    EXPECT_EQ(LabelText(1), "4 x 2 pixels, 16M Colors");
    EXPECT_EQ(LabelText(2), "78 bytes (File), 24 bytes (Mem)");
    EXPECT_TRUE(Panel().PreviewButton()->isEnabled());
    EXPECT_TRUE(Panel().ZoomBox()->isEnabled());
    EXPECT_FALSE(Panel().Progress()->isVisible());
    EXPECT_EQ(Panel().View()->OXBitmap().Width(), 4);
    EXPECT_EQ(Panel().View()->OXBitmap().Height(), 2);
    // "Fit": the image fills the view.
    EXPECT_TRUE(Panel().View()->AutoFit());
    // A single image gives one frame, and it is read at full size rather than reduced.
    EXPECT_EQ(dialog_.PreviewFrames(), 1);
    EXPECT_FALSE(dialog_.PreviewReduced());
  });
}

// 1728 / 8 = 216 bytes per row, times 2200 rows, is 475,200 bytes; divided by 1024 that is 464.06,
// shown as 464 KB. The file adds only its headers and palette, so it shows the same figure.
TEST_F(OpenDialogTest, PreviewOfABilevelPageShowsTwoColorsAndItsMemory) {
  const std::string path = Write("fax.bmp", Bmp1(1728, 2200));
  const std::string wide = Write("wide.bmp", Bmp24(1000, 600));
  Run([&] {
    dialog_.SelectionChange(path);
    EXPECT_EQ(LabelText(1), "1728 x 2200 pixels, 2 Colors");
    // 2200 rows of 216 bytes.
    EXPECT_EQ(LabelText(2), "464 KB (File), 464 KB (Mem)");
    // 1,800,054 bytes of file; 600 rows of 3000 bytes.
    dialog_.SelectionChange(wide);
    // 600 rows * 3000 bytes = 1,800,000 bytes, and 1,800,000 / 1024 = 1757.8, shown as 1757, so KB
    // figures are truncated. Above 999 they carry the locale's separator.
    EXPECT_EQ(LabelText(2), "1" + Sep() + "757 KB (File), 1" + Sep() + "757 KB (Mem)");
  });
}

// selectFile goes through the dialog's file list, so the preview arrives later; QTRY_COMPARE polls
// until it does.
TEST_F(OpenDialogTest, SelectingInTheFileListPreviews) {
  const std::string path = Write("listed.bmp", Bmp24(3, 3));
  Run([&] {
    dialog_.Window()->selectFile(QString::fromStdString(path));
    QTRY_COMPARE(Panel().Label(1)->text(), QString("3 x 3 pixels, 16M Colors"));
    EXPECT_EQ(dialog_.PreviewedFile(), path);
  });
}

// The bad cases are a truncated BMP header, an empty file, a folder, a missing file, the good name
// with an extra suffix, and an empty path. A good file is previewed before each one, so the check
// really sees the labels and controls being cleared.
TEST_F(OpenDialogTest, AFileThatFailsToPreviewKeepsTheDialogUsable) {
  const std::string good = Write("good.bmp", Bmp24(4, 2));
  const std::string broken = Write("broken.bmp", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const std::string empty = Write("empty.bmp", {});
  const std::string folder = Folder("sub");
  const std::string missing = temp_.Path() + "missing.bmp";
  const bool ok = Run([&] {
    for (const std::string& bad : {broken, empty, folder, missing, good + "x", std::string()}) {
      dialog_.SelectionChange(good);
      // An ASSERT inside the lambda returns only from Body. Run then rejects the dialog, and the
      // EXPECT_TRUE(ok) after it fails.
      ASSERT_FALSE(LabelText(0).empty());
      dialog_.SelectionChange(bad);
      EXPECT_EQ(LabelText(0), "") << bad;
      EXPECT_EQ(LabelText(1), "") << bad;
      EXPECT_EQ(LabelText(2), "") << bad;
      EXPECT_FALSE(Panel().PreviewButton()->isEnabled()) << bad;
      EXPECT_FALSE(Panel().ZoomBox()->isEnabled()) << bad;
      EXPECT_FALSE(Panel().PlayButton()->isEnabled()) << bad;
      EXPECT_TRUE(Panel().View()->IsEmpty()) << bad;
      EXPECT_TRUE(dialog_.Window()->isVisible());
    }
    // Still usable: the next file previews and can be chosen.
    dialog_.SelectionChange(good);
    EXPECT_EQ(LabelText(1), "4 x 2 pixels, 16M Colors");
    // Accepting closes the dialog, so Run skips its reject and Execute returns true.
    dialog_.Window()->selectFile(QString::fromStdString(good));
    Accept(*dialog_.Window());
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(dialog_.FileName(), good);
  ASSERT_EQ(dialog_.Files().size(), 1u);
}

// Any zoom other than "Fit" turns AutoFit off and sets the view's zoom to the item's percentage.
// Choosing index 0 turns AutoFit back on. A new selection keeps the zoom already chosen.
TEST_F(OpenDialogTest, ZoomChoicesFitOrZoomThePreview) {
  const std::string path = Write("zoom.bmp", Bmp24(20, 10));
  Run([&] {
    dialog_.SelectionChange(path);
    QComboBox* zoom = Panel().ZoomBox();
    zoom->setCurrentIndex(zoom->findText("100%"));
    EXPECT_FALSE(Panel().View()->AutoFit());
    EXPECT_DOUBLE_EQ(Panel().View()->Zoom(), 100.0);
    zoom->setCurrentIndex(zoom->findText("25%"));
    EXPECT_DOUBLE_EQ(Panel().View()->Zoom(), 25.0);
    zoom->setCurrentIndex(zoom->findText("400%"));
    EXPECT_DOUBLE_EQ(Panel().View()->Zoom(), 400.0);
    // A new selection keeps the chosen zoom.
    dialog_.SelectionChange(path);
    EXPECT_DOUBLE_EQ(Panel().View()->Zoom(), 400.0);
    zoom->setCurrentIndex(0);
    EXPECT_TRUE(Panel().View()->AutoFit());
  });
}

// Unchecking the box clears the labels and the view at once. Selecting a file while unchecked
// still fills the labels from the headers but loads no image. Checking the box again loads the
// current file without a new selection.
TEST_F(OpenDialogTest, PreviewCheckBoxSwitchesImageLoadingOff) {
  const std::string path = Write("check.bmp", Bmp24(4, 2));
  Run([&] {
    dialog_.SelectionChange(path);
    QCheckBox* check = dialog_.InfoPanel()->PreviewCheck();
    check->setChecked(false);
    EXPECT_EQ(LabelText(0), "");
    EXPECT_FALSE(Panel().PreviewButton()->isEnabled());
    EXPECT_FALSE(Panel().ZoomBox()->isEnabled());
    EXPECT_TRUE(Panel().View()->IsEmpty());
    // Without the image the labels still come from the headers.
    dialog_.SelectionChange(path);
    EXPECT_EQ(LabelText(1), "4 x 2 pixels, 16M Colors");
    EXPECT_TRUE(Panel().View()->IsEmpty());
    check->setChecked(true);
    EXPECT_EQ(Panel().View()->OXBitmap().Width(), 4);
    EXPECT_TRUE(Panel().PreviewButton()->isEnabled());
  });
}

// Clicking Preview opens a window named "PreviewForm" with the file path as its title, showing the
// full image centred with both scroll bars.
TEST_F(OpenDialogTest, PreviewButtonOpensThePreviewWindow) {
  const std::string path = Write("window.bmp", Bmp24(30, 20));
  Run([&] {
    dialog_.SelectionChange(path);
    QTest::mouseClick(Panel().PreviewButton(), Qt::LeftButton);
    TOXPreviewWindow* w = dialog_.PreviewWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "PreviewForm");
    EXPECT_EQ(w->windowTitle().toStdString(), path);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->View()->OXBitmap().Width(), 30);
    EXPECT_EQ(w->View()->OXBitmap().Height(), 20);
    EXPECT_TRUE(w->View()->Center());
    EXPECT_EQ(w->View()->ScrollBars(), ssBoth);
    // Escape closes it.
    QTest::keyClick(w, Qt::Key_Escape);
    // The window may go away after the key event has been handled, so the null check is polled.
    QTRY_VERIFY(dialog_.PreviewWindow() == nullptr);
  });
}

// The four cases fit this rule: at least 100 x 100, the image's own size when it fits, and at most
// four fifths of each screen side. That cap is 800 of 1000 and 640 of 800, so 1000 x 300 gives 800
// x 300 and 3000 x 2000 gives 800 x 640.
TEST(PreviewWindow, ClientSizeFollowsTheImage) {
  const QSize screen(1000, 800);
  EXPECT_EQ(TOXPreviewWindow::ClientSizeFor(30, 20, screen), QSize(100, 100));
  EXPECT_EQ(TOXPreviewWindow::ClientSizeFor(640, 480, screen), QSize(640, 480));
  EXPECT_EQ(TOXPreviewWindow::ClientSizeFor(1000, 300, screen), QSize(800, 300));
  EXPECT_EQ(TOXPreviewWindow::ClientSizeFor(3000, 2000, screen), QSize(800, 640));
}

// OnCanClose is asked on each accept. A false answer keeps the dialog visible; the second accept,
// now allowed, closes it. That makes two questions and a true result.
TEST_F(OpenDialogTest, CanCloseThatSaysNoKeepsTheDialogOpen) {
  const std::string path = Write("refused.bmp", Bmp24(4, 2));
  bool allow = false;
  int asked = 0;
  dialog_.SetOnCanClose([&](TOXObject*, bool& CanClose) {
    ++asked;
    CanClose = allow;
  });
  const bool ok = Run([&] {
    dialog_.Window()->selectFile(QString::fromStdString(path));
    Accept(*dialog_.Window());
    EXPECT_TRUE(dialog_.Window()->isVisible());
    allow = true;
    Accept(*dialog_.Window());
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialog_.FileName(), path);
}

// filterSelected is emitted by hand after each change of the type box. The two changes counted at
// the end match those two emits.
TEST_F(OpenDialogTest, TypeChangeRemembersTheDefaultExtension) {
  int changes = 0;
  dialog_.SetOnTypeChange([&](TOXObject*) { ++changes; });
  Run([&] {
    EXPECT_EQ(dialog_.TypeDefaultExt(), "tif");  // first pattern of the head
    QFileDialog& w = *dialog_.Window();
    QComboBox* types = w.findChild<QComboBox*>("fileTypeCombo");
    // Index 2 is the JPEG entry, whose first pattern gives "jpg". Index 1 is "All Files", which
    // gives an empty extension.
    types->setCurrentIndex(2);
    emit w.filterSelected(types->currentText());
    EXPECT_EQ(dialog_.TypeDefaultExt(), "jpg");
    types->setCurrentIndex(1);
    emit w.filterSelected(types->currentText());
    EXPECT_EQ(dialog_.TypeDefaultExt(), "");
  });
  EXPECT_EQ(changes, 2);
}

// A watcher that acts on the open dialog once ExecuteOpenDialog shows it.
void WhenDialogShows(const std::function<void(QFileDialog&)>& Body) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, Body] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr || !dlg->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    Body(*dlg);
    if (dlg->isVisible()) dlg->reject();
  });
  timer->start();
}

// Cancelling returns an empty string and leaves both the image index and the file name as they
// were.
TEST_F(OpenDialogTest, ExecuteOpenDialogCancelledReturnsEmptyAndLeavesTheParameters) {
  TOrvexIO io;
  io.Params().SetImageIndex(7);
  io.Params().FileName = "before";
  WhenDialogShows([](QFileDialog&) {});
  EXPECT_EQ(ExecuteOpenDialog(io, TOXOpenDialogArgs{}), "");
  EXPECT_EQ(io.Params().ImageIndex(), 7);
  EXPECT_EQ(io.Params().FileName, "before");
  // The short form too.
  WhenDialogShows([](QFileDialog& d) { EXPECT_EQ(d.windowTitle(), "Pick one"); });
  EXPECT_EQ(ExecuteOpenDialog(io, "Pick one"), "");
}

// Accepting returns the chosen path. The image index is replaced from 5 to 0, the selected frame
// of a single-image file.
TEST_F(OpenDialogTest, ExecuteOpenDialogReturnsTheChosenPathAndFrame) {
  const std::string path = Write("chosen.bmp", Bmp24(4, 2));
  TOrvexIO io;
  io.Params().SetImageIndex(5);
  WhenDialogShows([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(path));
    Accept(d);
  });
  TOXOpenDialogArgs args;
  args.InitialDir = temp_.Path();
  EXPECT_EQ(ExecuteOpenDialog(io, args), path);
  EXPECT_EQ(io.Params().ImageIndex(), 0);
}

// LimitToFileType 3 keeps only the JPEG entry, plus the two "all" entries after it. DefaultFilter
// 3 names the same JPEG type, which is now first in the list.
TEST_F(OpenDialogTest, ExecuteOpenDialogHonoursFilterArguments) {
  TOrvexIO io;
  WhenDialogShows([](QFileDialog& d) {
    // Limited to JPEG: its entry first, then the two "all" entries.
    ASSERT_EQ(d.nameFilters().size(), 3);
    EXPECT_TRUE(d.nameFilters()[0].startsWith("JPEG Image"));
    EXPECT_EQ(FilterChoice(d), 1);
    EXPECT_TRUE(d.isSizeGripEnabled());
  });
  TOXOpenDialogArgs args;
  args.LimitToFileType = 3;
  args.DefaultFilter = 3;
  EXPECT_EQ(ExecuteOpenDialog(io, args), "");

  WhenDialogShows([](QFileDialog& d) {
    ASSERT_EQ(d.nameFilters().size(), 2);
    EXPECT_EQ(d.nameFilters()[0], "Mine (*.a *.b)");
    EXPECT_EQ(FilterChoice(d), 2);
  });
  // Filter holds pairs of description and patterns separated by "|". Semicolons between patterns
  // become spaces in the Qt entry. No "all" entries are added, and FilterIndex 2 picks "Yours".
  TOXOpenDialogArgs own;
  own.Filter = "Mine|*.a;*.b|Yours|*.c";
  own.FilterIndex = 2;
  EXPECT_EQ(ExecuteOpenDialog(io, own), "");
}

// The preview reads into the dialog's own view. The main view's bitmap, file name and width must
// stay those of main.bmp.
TEST_F(OpenDialogTest, PreviewsNeverTouchTheMainImage) {
  const std::string mainFile = Write("main.bmp", Bmp24(4, 2));
  const std::string other = Write("other.bmp", Bmp24(9, 7));
  TOrvexView view;
  ASSERT_TRUE(view.IO().LoadFromFile(mainFile, true));
  WhenDialogShows([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(other));
    // This label carries the size line, the same one as Label(1) in the other tests.
    auto* label = d.findChild<QLabel*>("PictureLabel2");
    ASSERT_NE(label, nullptr);
    QTRY_COMPARE(label->text(), QString("9 x 7 pixels, 16M Colors"));
  });
  TOXOpenDialogArgs args;
  args.InitialDir = temp_.Path();
  EXPECT_EQ(ExecuteOpenDialog(view, args), "");
  EXPECT_EQ(view.OXBitmap().Width(), 4);
  EXPECT_EQ(view.OXBitmap().Height(), 2);
  EXPECT_EQ(view.IO().Params().FileName, mainFile);
  EXPECT_EQ(view.IO().Params().Width, 4);
}

}  // namespace

namespace {

using namespace ox;

// A classic little-endian TIFF of `pages` bilevel pages of 8 x 2 pixels,
// uncompressed; the pixels are two bytes of the header.
std::vector<uint8_t> ThreePageTiff(int pages) {
  // Tags 256 to 279 give an 8 x 2 image at 1 bit per sample, with no compression and a
  // black-is-zero photometric. There is one strip of 2 bytes at offset 2, so the two rows are
  // header bytes 2 and 3.
  oxtest::TiffBuilder b(true, false);
  for (int i = 0; i < pages; ++i) {
    b.NewDirectory();
    b.Add(256, 3, {8}).Add(257, 3, {2}).Add(258, 3, {1}).Add(259, 3, {1}).Add(262, 3, {1});
    b.Add(273, 4, {2}).Add(277, 3, {1}).Add(278, 3, {2}).Add(279, 4, {2});
  }
  return b.Build();
}

// This fixture only groups the multi-frame tests; it shares the whole setup of OpenDialogTest.
class OpenDialogFramesTest : public OpenDialogTest {};

// A file with several pages swaps the view for the frame strip. The zoom box is disabled, and Play
// is enabled. Thumbnails load after the selection, so LoadedCount is polled.
TEST_F(OpenDialogFramesTest, AMultiPageFileShowsThumbnailsAndTheChosenPageIsReturned) {
  const std::string path = Write("pages.tif", ThreePageTiff(3));
  const bool ok = Run([&] {
    dialog_.SelectionChange(path);
    TOXFrameStrip& strip = *Panel().Frames();
    EXPECT_TRUE(strip.isVisible());
    EXPECT_FALSE(Panel().View()->isVisible());
    ASSERT_EQ(strip.FrameCount(), 3);
    EXPECT_EQ(strip.ThumbWidth(), 175);
    EXPECT_EQ(strip.ThumbHeight(), 189);
    EXPECT_EQ(strip.ThumbBorder(), 4);
    EXPECT_TRUE(Panel().PlayButton()->isEnabled());
    EXPECT_FALSE(Panel().ZoomBox()->isEnabled());
    EXPECT_TRUE(Panel().PreviewButton()->isEnabled());
    EXPECT_EQ(LabelText(0), "TIFF Image (TIFF) Uncompressed");
    EXPECT_EQ(LabelText(1), "8 x 2 pixels, 3 frames, 2 Colors");
    EXPECT_EQ(dialog_.PreviewFrames(), 3);
    QTRY_COMPARE(strip.LoadedCount(), 3);
    EXPECT_FALSE(strip.item(2)->icon().isNull());

    // Playing steps through the frames, one filling the view.
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(strip.Playing());
    EXPECT_FALSE(Panel().PreviewButton()->isEnabled());
    EXPECT_EQ(strip.ThumbWidth(), strip.width() - 4);
    EXPECT_EQ(strip.ThumbBorder(), 0);
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    EXPECT_FALSE(strip.Playing());
    EXPECT_EQ(strip.ThumbWidth(), 175);
    EXPECT_TRUE(Panel().PreviewButton()->isEnabled());

    // Selecting a frame in the strip sets the dialog's SelectedFrame, and accepting keeps it.
    strip.SetSelectedFrame(1);
    EXPECT_EQ(dialog_.SelectedFrame(), 1);
    // Typed into the name box, as a user may.
    dialog_.Window()->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    Accept(*dialog_.Window());
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(dialog_.FileName(), path);
  EXPECT_EQ(dialog_.SelectedFrame(), 1);
}

// Real animations and multi-page PCX files get the frame strip too, every
// frame loaded.
class OpenDialogCorpusFramesTest : public OpenDialogTest {
 protected:
  // Runs the dialog on a corpus file and checks that every frame gets a thumbnail. An ASSERT
  // failure ends only the lambda.
  void ExpectFrameStrip(const char* file, int frames) {
    const std::string path = oxtest::CorpusPath(file);
    Run([&] {
      dialog_.SelectionChange(path);
      TOXFrameStrip& strip = *Panel().Frames();
      EXPECT_TRUE(strip.isVisible());
      ASSERT_EQ(strip.FrameCount(), frames);
      EXPECT_EQ(dialog_.PreviewFrames(), frames);
      QTRY_COMPARE(strip.LoadedCount(), frames);
      EXPECT_FALSE(strip.item(frames - 1)->icon().isNull());
    });
  }
};

TEST_F(OpenDialogCorpusFramesTest, GifFramesShowInTheStrip) {
  OX_REQUIRE_CORPUS();
  ExpectFrameStrip("gif/dispose_bgnd.gif", 5);
}

// An animation's thumbnails are composed in one pass: loading frame i by
// itself would compose frames 0 .. i again, so a long animation would take
// about frames^2 / 2 frame decodes.
TEST_F(OpenDialogFramesTest, AnAnimationsThumbnailsDecodeEachFrameAboutOnce) {
  using namespace oxtest::gif;
  // 40 one-pixel frames at varying positions and colours. If each thumbnail composed all earlier
  // frames again, it would take 40 * 41 / 2 = 820 decodes.
  constexpr int kFrames = 40;
  std::vector<Frame> frames;
  for (int i = 0; i < kFrames; ++i) frames.push_back(Solid(i % 4, (i / 4) % 4, 1, 1, uint8_t(i % 6)));
  const std::string path = Write("anim.gif", Build(Animation(frames)));
  // decodes is static so the replacement decoder, a lambda with no captures, can count through it.
  // It is reset on every run.
  static int decodes;
  decodes = 0;
  const TGIFLZWDecompFunc old = OXGlobalSettings().DefGIF_LZWDECOMPFUNC();
  OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC([](TOXStream& s, int32_t h, int32_t w, bool il, uint8_t* data) {
    ++decodes;
    GIFLZWDecompress(s, h, w, il, data);
  });
  Run([&] {
    dialog_.SelectionChange(path);
    TOXFrameStrip& strip = *Panel().Frames();
    ASSERT_EQ(strip.FrameCount(), kFrames);
    QTRY_COMPARE(strip.LoadedCount(), kFrames);
    EXPECT_FALSE(strip.item(kFrames - 1)->icon().isNull());
  });
  // The decoder lives in global settings shared by later tests, so the old one is put back.
  OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(old);
  // Every thumbnail once, and the preview of the selected frame.
  EXPECT_GE(decodes, kFrames);
  EXPECT_LE(decodes, 2 * kFrames);
}

TEST_F(OpenDialogCorpusFramesTest, DcxPagesShowInTheStrip) {
  OX_REQUIRE_CORPUS();
  ExpectFrameStrip("dcx/feyn_3pages_bilevel.dcx", 3);
}

// The strip is found by its object name and polled until all 3 pages are known. Choosing page 2
// before accepting must set the I/O image index to 2.
TEST_F(OpenDialogFramesTest, ExecuteOpenDialogSetsTheImageIndexOfTheChosenPage) {
  const std::string path = Write("pages.tif", ThreePageTiff(3));
  TOrvexIO io;
  WhenDialogShows([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(path));
    auto* strip = d.findChild<TOXFrameStrip*>("FrameStrip");
    ASSERT_NE(strip, nullptr);
    QTRY_COMPARE(strip->FrameCount(), 3);
    strip->SetSelectedFrame(2);
    Accept(d);
  });
  TOXOpenDialogArgs args;
  args.InitialDir = temp_.Path();
  EXPECT_EQ(ExecuteOpenDialog(io, args), path);
  EXPECT_EQ(io.Params().ImageIndex(), 2);
}

TEST_F(OpenDialogTest, OnlyReducedPreviewsAreReadAgainForAZoom) {
  // Content detection calls this JPEG; the hook stands in for the reader.
  std::vector<uint8_t> jpeg(64, 0);
  jpeg[0] = 0xFF, jpeg[1] = 0xD8, jpeg[2] = 0xFF, jpeg[3] = 0xE0;
  const std::string path = Write("photo.jpg", jpeg);
  std::vector<int32_t> requested;
  // The hook stands in for the reader and records the width each read asks for. A request wider
  // than the view's client area gets the full 300 x 200 bitmap; anything else gets a 30 x 20
  // reduced one. The original size is always reported as 300 x 200.
  dialog_.SetOnPreviewFile([&](TOXObject*, TOrvexView* viewer, const std::string& name, bool paramsOnly) {
    EXPECT_EQ(name, path);
    EXPECT_FALSE(paramsOnly);
    TIOParams& p = viewer->IO().Params();
    EXPECT_EQ(p.JPEG_Scale, ioJPEG_AUTOCALC);
    requested.push_back(p.Width);
    // This split relies on the screen being wider than the preview view's client area.
    const bool full = p.Width > viewer->ClientWidth();
    viewer->OXBitmap().Allocate(full ? 300 : 30, full ? 200 : 20, ox24RGB);
    p.FileType = ioJPEG;
    p.OriginalWidth = 300;
    p.OriginalHeight = 200;
    p.SamplesPerPixel = 3;
    p.BitsPerSample = 8;
    viewer->Update();
    return true;
  });
  Run([&] {
    TOrvexView& view = *Panel().View();
    const int32_t screenWidth = QGuiApplication::primaryScreen()->size().width();
    // With "Fit" the first read asks for the client width and comes back reduced. The size label
    // still shows the original 300 x 200.
    dialog_.SelectionChange(path);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested.back(), view.ClientWidth());
    EXPECT_TRUE(dialog_.PreviewReduced());
    EXPECT_EQ(view.OXBitmap().Width(), 30);
    EXPECT_EQ(LabelText(1), "300 x 200 pixels, 16M Colors");

    QComboBox* zoom = Panel().ZoomBox();
    // Choosing a zoom over a reduced preview reads the file again at screen width, which yields
    // the full image.
    zoom->setCurrentIndex(zoom->findText("100%"));
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested.back(), screenWidth);
    EXPECT_FALSE(dialog_.PreviewReduced());
    EXPECT_EQ(view.OXBitmap().Width(), 300);
    EXPECT_DOUBLE_EQ(view.Zoom(), 100.0);
    EXPECT_FALSE(view.AutoFit());

    // The image is already full size, so 50% only rescales it: no third read.
    zoom->setCurrentIndex(zoom->findText("50%"));
    EXPECT_EQ(requested.size(), 2u);
    EXPECT_DOUBLE_EQ(view.Zoom(), 50.0);

    // With a zoom chosen the next selection reads the full image at once.
    dialog_.SelectionChange(path);
    ASSERT_EQ(requested.size(), 3u);
    EXPECT_EQ(requested.back(), screenWidth);

    zoom->setCurrentIndex(0);
    dialog_.SelectionChange(path);
    ASSERT_EQ(requested.size(), 4u);
    EXPECT_EQ(requested.back(), view.ClientWidth());
    EXPECT_TRUE(view.AutoFit());
  });
}

}  // namespace

namespace {

// Grabbing the dialog checks that it paints. The picture is saved only when the variable is set.
TEST_F(OpenDialogTest, Screenshot) {
  // Set OX_DIALOG_SCREENSHOT to a file name to keep a picture of the dialog.
  const std::string path = Write("shot.bmp", Bmp24(60, 40));
  Run([&] {
    dialog_.SelectionChange(path);
    const QImage shot = dialog_.Window()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QByteArray target = qgetenv("OX_DIALOG_SCREENSHOT");
    if (!target.isEmpty()) {
      EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target)));
    }
  });
}

}  // namespace

namespace {

// Without the extended part, the info panel, the zoom box and the labels are hidden, and only the
// view remains. With the places bar off, the file dialog's "sidebar" widget is hidden.
TEST_F(OpenDialogTest, WithoutTheExtendedPartOnlyThePictureShows) {
  dialog_.SetExtendedDialog(false);
  dialog_.SetShowPlacesBar(false);
  Run([&] {
    EXPECT_FALSE(dialog_.InfoPanel()->isVisible());
    EXPECT_FALSE(Panel().ZoomBox()->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Panel().Label(i)->isVisible());
    EXPECT_TRUE(Panel().View()->isVisible());
    QWidget* sidebar = dialog_.Window()->findChild<QWidget*>("sidebar");
    ASSERT_NE(sidebar, nullptr);
    EXPECT_FALSE(sidebar->isVisible());
  });
}

}  // namespace

namespace {

using namespace ox;

// A 1728 x 2200 fax page (ox1g rows, set bit white): white paper with a
// black frame 16 pixels wide and a black block in the middle.
constexpr int kFaxWidth = 1728, kFaxHeight = 2200;

// Black pixels are a 16-pixel frame on every edge plus a block covering x 600 to 1099 and y 900 to
// 1299.
bool FaxBlack(int x, int y) {
  const bool frame = x < 16 || y < 16 || x >= kFaxWidth - 16 || y >= kFaxHeight - 16;
  const bool block = x >= 600 && x < 1100 && y >= 900 && y < 1300;
  return frame || block;
}

oxtest::FaxRows FaxPage() {
  // Rows start all white, 0xFF. A black pixel clears its bit, with the most significant bit first:
  // x = 9 clears 0x40 in byte 1.
  oxtest::FaxRows rows(kFaxHeight, std::vector<uint8_t>(kFaxWidth / 8, 0xFF));
  for (int y = 0; y < kFaxHeight; ++y)
    for (int x = 0; x < kFaxWidth; ++x)
      if (FaxBlack(x, y)) rows[size_t(y)][size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
  return rows;
}

// A one-strip white-is-zero TIFF of the page, Group 4 (4) or uncompressed (1).
std::vector<uint8_t> FaxTiff(int compression) {
  const oxtest::FaxRows rows = FaxPage();
  std::vector<uint8_t> strip;
  if (compression == 4) {
    strip = oxtest::EncodeFax(rows, kFaxWidth, {});
  } else {
    for (const auto& row : rows)
      for (uint8_t byte : row) strip.push_back(uint8_t(~byte));  // stored 1 is black
  }
  std::vector<uint8_t> file;
  // The first pass builds the header with offset 0 only to learn its size. The second puts that
  // size in the strip offset, so the strip appended after the header starts there. This works
  // because a LONG tag keeps the header size the same whatever value it holds.
  uint64_t offset = 0;
  for (int pass = 0; pass < 2; ++pass) {
    oxtest::TiffBuilder b(true, false);
    b.NewDirectory();
    b.Add(256, 4, {kFaxWidth}).Add(257, 4, {kFaxHeight}).Add(258, 3, {1}).Add(259, 3, {uint64_t(compression)});
    b.Add(262, 3, {0}).Add(273, 4, {offset}).Add(277, 3, {1}).Add(278, 4, {kFaxHeight});
    b.Add(279, 4, {strip.size()});
    file = b.Build();
    offset = file.size();
  }
  file.insert(file.end(), strip.begin(), strip.end());
  return file;
}

// Raw, the strip is 2200 rows of 216 bytes, 475,200 bytes, under 1 KB of header. The G4 file must
// stay under 20 KB.
TEST_F(OpenDialogTest, SelectedFaxPageShowsItsSizeColoursAndMemory) {
  const std::vector<uint8_t> g4 = FaxTiff(4), raw = FaxTiff(1);
  // The page compresses well; stored raw it is 2200 rows of 216 bytes.
  ASSERT_LT(g4.size(), 1024u * 20);
  ASSERT_GT(raw.size(), 475200u);
  ASSERT_LT(raw.size(), 475200u + 1024);
  const std::string g4Path = Write("fax_g4.tif", g4);
  const std::string rawPath = Write("fax_raw.tif", raw);
  // This matches the label's file-size format: bytes below 1024, otherwise whole KB rounded down.
  const std::string g4File = g4.size() < 1024 ? std::to_string(g4.size()) + " bytes"
                                              : std::to_string(g4.size() / 1024) + " KB";
  Run([&] {
    // Selected in the file list, as a user does.
    dialog_.Window()->selectFile(QString::fromStdString(g4Path));
    QTRY_COMPARE(Panel().Label(1)->text(), QString("1728 x 2200 pixels, 2 Colors"));
    EXPECT_EQ(dialog_.PreviewedFile(), g4Path);
    EXPECT_EQ(LabelText(0), "TIFF Image (TIFF) Group 4 Fax");
    EXPECT_EQ(LabelText(1), "1728 x 2200 pixels, 2 Colors");
    // 2200 x ((1728 + 31) div 32) x 4 = 475,200 bytes in memory.
    EXPECT_EQ(LabelText(2), g4File + " (File), 464 KB (Mem)");
    EXPECT_EQ(dialog_.PreviewFrames(), 1);
    TOXBitmap& b = Panel().View()->OXBitmap();
    ASSERT_EQ(b.Width(), kFaxWidth);
    ASSERT_EQ(b.Height(), kFaxHeight);
    ASSERT_EQ(b.PixelFormat(), ox1g);
    // The points sit on both sides of each edge, of the frame and of the block. Pixels_ox1g is
    // true for white.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {15, 700}, {16, 16}, {599, 900}, {600, 900}, {1099, 1299}, {1100, 1299}, {1727, 2199}, {900, 40}})
      EXPECT_EQ(b.Pixels_ox1g(x, y), !FaxBlack(x, y)) << x << "," << y;
    EXPECT_TRUE(Panel().View()->AutoFit());
    EXPECT_TRUE(Panel().PreviewButton()->isEnabled());

    dialog_.Window()->selectFile(QString::fromStdString(rawPath));
    QTRY_COMPARE(Panel().Label(0)->text(), QString("TIFF Image (TIFF) Uncompressed"));
    EXPECT_EQ(LabelText(1), "1728 x 2200 pixels, 2 Colors");
    EXPECT_EQ(LabelText(2), "464 KB (File), 464 KB (Mem)");
    // (650, 950) lies in the block, so it is black; (650, 850) lies above the block, so it is
    // white.
    EXPECT_EQ(Panel().View()->OXBitmap().Pixels_ox1g(650, 950), false);
    EXPECT_EQ(Panel().View()->OXBitmap().Pixels_ox1g(650, 850), true);
  });
}

}  // namespace
