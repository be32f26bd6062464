// The Qt widget TOrvexView on the offscreen platform: it shows a loaded
// image, its scroll bars appear and move, the wheel zooms, the components
// are created on first use, work from other threads arrives on the
// user-interface thread, and the back buffer is shown without a copy.
#include "ui/view/orvex_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "io/orvex_io.h"
#include "proc/orvex_proc.h"
#include "support/temp_dir_guard.h"
#include "view/view_test_reader.h"

namespace {

using namespace ox;

// One application for the whole binary, gone before the program's statics.
class QtEnvironment : public ::testing::Environment {
 public:
  // The offscreen platform is forced only when none is set, so a run can still pick a real display
  // through QT_QPA_PLATFORM.
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are statics that outlive the
    // application object.
    static int argc = 1;
    static char name[] = "test_view";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  // The application is destroyed here, at test-environment teardown, before any static destructors
  // run.
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
// AddGlobalTestEnvironment takes ownership of the environment. Registering it at static
// initialisation makes SetUp run before every test in the binary.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class OrvexViewTest : public ::testing::Test {
 protected:
  // Once per suite, the test reader is registered so that LoadFromFileBMP can read the files
  // written by Write.
  static void SetUpTestSuite() { oxtest::RegisterViewTestReader(); }

  // A 402 x 302 view with a one-pixel border leaves a 400 x 300 client area, and every pixel
  // coordinate below relies on that.
  OrvexViewTest() {
    parent_ = std::make_unique<QWidget>();
    parent_->resize(402, 302);
    view_ = new TOrvexView(parent_.get());
    view_->SetCtl3D(false);  // a one-pixel border, as the main window has
    view_->SetBackground(0x00FFFFFF);
    view_->setGeometry(0, 0, 402, 302);
    parent_->show();
    // The window is waited on until it is exposed; otherwise grabs and scroll-bar visibility would
    // not reflect a real layout.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(parent_.get()));
  }

  // The destructor body runs before the members are destroyed, so the files are removed while
  // temp_ still exists. parent_ is destroyed afterwards and takes view_ with it as its child.
  ~OrvexViewTest() override {
    for (const std::string& f : files_) std::remove(f.c_str());
  }

  std::string Write(const std::string& name, int w, int h, TRGB c) {
    const std::string path = temp_.Path() + name;
    oxtest::WriteFile(path, oxtest::ViewTestImage(w, h, c));
    files_.push_back(path);
    return path;
  }

  // A failed ASSERT_TRUE here returns only from Load, so the calling test keeps running on an
  // empty view.
  void Load(int w, int h, TRGB c) { ASSERT_TRUE(view_->IO().LoadFromFileBMP(Write("image.bmp", w, h, c))); }

  // The grab covers the viewport only, without border or scroll bars, and is converted to RGB32 so
  // that pixelColor compares exact 8-bit channels.
  QImage Screen() { return view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The event is sent as a vertical angle delta at the viewport's centre; negative deltas are
  // toward the user. sendEvent delivers it synchronously.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF pos(view_->viewport()->width() / 2.0, view_->viewport()->height() / 2.0);
    QWheelEvent event(pos, view_->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &event);
  }

  oxtest::TempDirGuard temp_;
  std::vector<std::string> files_;
  std::unique_ptr<QWidget> parent_;
  // Owned through Qt's parent-child link to parent_, not by the fixture.
  TOrvexView* view_ = nullptr;
};

TEST_F(OrvexViewTest, ShowsALoadedImageCentred) {
  // TRGB holds blue first, so {0, 0, 255} is shown as pure red.
  Load(100, 80, TRGB{0, 0, 255});  // red
  EXPECT_EQ(view_->ClientWidth(), 400);
  EXPECT_EQ(view_->ClientHeight(), 300);
  EXPECT_FALSE(view_->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(view_->verticalScrollBar()->isVisible());
  // The image is centred: (400 - 100) / 2 = 150 and (300 - 80) / 2 = 110.
  EXPECT_EQ(view_->OffsetX(), 150);
  EXPECT_EQ(view_->OffsetY(), 110);
  const QImage screen = Screen();
  ASSERT_EQ(screen.width(), 400);
  EXPECT_EQ(screen.pixelColor(200, 150), QColor(255, 0, 0));
  EXPECT_EQ(screen.pixelColor(150, 110), QColor(255, 0, 0));
  // The last image pixel is at 150 + 99 and 110 + 79; one further right (250) is already
  // background.
  EXPECT_EQ(screen.pixelColor(249, 189), QColor(255, 0, 0));
  EXPECT_EQ(screen.pixelColor(149, 110), QColor(255, 255, 255));
  EXPECT_EQ(screen.pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_EQ(screen.pixelColor(250, 150), QColor(255, 255, 255));
}

TEST_F(OrvexViewTest, ScrollBarsAppearForALargeImageAndMove) {
  // 2000 x 1500 exceeds 400 x 300, so both bars show and each one takes its thickness from the
  // other axis's client size.
  Load(2000, 1500, TRGB{0, 255, 0});
  QScrollBar* h = view_->horizontalScrollBar();
  QScrollBar* v = view_->verticalScrollBar();
  EXPECT_TRUE(h->isVisible());
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(view_->ClientWidth(), 400 - v->width());
  EXPECT_EQ(view_->ClientHeight(), 300 - h->height());
  EXPECT_EQ(view_->viewport()->width(), view_->ClientWidth());
  int32_t mx, my;
  view_->GetMaxViewXY(mx, my);
  // The largest origin is one more than image size minus client width.
  EXPECT_EQ(mx, 2001 - view_->ClientWidth());
  EXPECT_EQ(my, 1501 - view_->ClientHeight());
  EXPECT_EQ(h->minimum(), 0);
  EXPECT_EQ(h->pageStep(), view_->HScrollBarInfo().Page);
  // The bar always spans 0..65535. Qt's maximum excludes the page, so it is 65536 minus the page
  // step.
  EXPECT_EQ(h->maximum(), 65536 - h->pageStep());
  // A click on the arrow: one pixel at zoom 100; the thumb follows.
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view_->ViewX(), 1);
  EXPECT_EQ(h->value(), ScrollBarPosition(1, view_->Viewport().HScrollRatio()));
  // A page.
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page step moves the origin by exactly one client height.
  EXPECT_EQ(view_->ViewY(), view_->ClientHeight());
  // To the end.
  h->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(view_->ViewX(), mx);
  // Setting the origin moves the thumb.
  view_->SetViewXY(100, 50);
  EXPECT_EQ(h->value(), ScrollBarPosition(100, view_->Viewport().HScrollRatio()));
  EXPECT_EQ(v->value(), ScrollBarPosition(50, view_->Viewport().VScrollRatio()));
  // The picture shows the image from the origin on.
  EXPECT_EQ(Screen().pixelColor(0, 0), QColor(0, 255, 0));
}

TEST_F(OrvexViewTest, ThumbDragFollowsTracking) {
  Load(2000, 1500, TRGB{0, 255, 0});
  QScrollBar* h = view_->horizontalScrollBar();
  h->setSliderDown(true);
  // Holding the slider down and moving it emits sliderMoved, which with tracking on moves the
  // origin at once to the thumb value times the ratio, rounded.
  h->setSliderPosition(20000);  // a drag: SliderMove
  EXPECT_EQ(view_->ViewX(), int32_t(std::nearbyint(20000 * view_->Viewport().HScrollRatio())));
  h->setSliderDown(false);
  // With tracking off, a drag changes nothing until sliderReleased, which applies the thumb's
  // final position.
  view_->HScrollBarParams().SetTracking(false);
  const int32_t before = view_->ViewX();
  h->setSliderDown(true);
  h->setSliderPosition(30000);
  EXPECT_EQ(view_->ViewX(), before);  // nothing until release
  h->setSliderDown(false);           // release: thumb position
  EXPECT_EQ(view_->ViewX(), int32_t(std::nearbyint(30000 * view_->Viewport().HScrollRatio())));
}

TEST_F(OrvexViewTest, ResizeHidesAndShowsTheBars) {
  Load(500, 400, TRGB{0, 0, 0});
  EXPECT_TRUE(view_->horizontalScrollBar()->isVisible());
  parent_->resize(602, 502);
  view_->setGeometry(0, 0, 602, 502);
  // At 602 x 502 the 600 x 500 client holds the 500 x 400 image, so both bars go and it is
  // centred: (600 - 500) / 2 = 50.
  EXPECT_FALSE(view_->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(view_->verticalScrollBar()->isVisible());
  EXPECT_EQ(view_->OffsetX(), 50);
  view_->setGeometry(0, 0, 402, 302);
  EXPECT_TRUE(view_->horizontalScrollBar()->isVisible());
}

TEST_F(OrvexViewTest, WheelZooms) {
  Load(2000, 1500, TRGB{0, 0, 0});
  Wheel(-120);  // toward the user
  // Each notch changes the zoom by 8 % of the current value, rounded: 100 + 8 = 108, 108 -
  // round(8.64) = 99, 99 - round(7.92) = 91.
  EXPECT_EQ(view_->Zoom(), 108);
  Wheel(120);
  EXPECT_EQ(view_->Zoom(), 99);
  Wheel(120);
  EXPECT_EQ(view_->Zoom(), 91);
  std::vector<double> zoomIn;
  // OnZoomIn receives the proposed zoom (91 + round(7.28) = 98) and may overwrite it, and the view
  // then uses the overwritten value.
  view_->SetOnZoomIn([&](TOXObject* s, double& z) {
    EXPECT_EQ(s, view_);
    zoomIn.push_back(z);
    z = 400;
  });
  Wheel(-120);
  EXPECT_EQ(zoomIn, std::vector<double>{98});
  EXPECT_EQ(view_->Zoom(), 400);
  // Scrolling with Ctrl held goes sideways.
  view_->MouseWheelParams().SetAction(oxmwVScroll);
  view_->SetViewXY(0, 0);
  Wheel(-120, Qt::ControlModifier);
  EXPECT_GT(view_->ViewX(), 0);
  EXPECT_EQ(view_->ViewY(), 0);
  Wheel(-120);
  EXPECT_GT(view_->ViewY(), 0);
}

TEST_F(OrvexViewTest, ComponentsAreCreatedLazilyWithTheHandlers) {
  int progress = 0, finished = 0;
  view_->SetOnProgress([&](TOXObject*, int) { ++progress; });
  view_->SetOnFinishWork([&](TOXObject*) { ++finished; });
  // IO and Proc do not exist until first requested; the handlers set above are passed to them when
  // they are created.
  EXPECT_FALSE(view_->HasIO());
  EXPECT_FALSE(view_->HasProc());
  TOrvexIO& io = view_->IO();
  EXPECT_EQ(io.AttachedOrvex(), static_cast<TOXViewInterface*>(view_));
  EXPECT_EQ(io.OXBitmap(), &view_->OXBitmap());
  ASSERT_TRUE(io.OnFinishWork());
  TOrvexProc& proc = view_->Proc();
  EXPECT_EQ(proc.AttachedOXBitmap(), &view_->OXBitmap());
  Load(50, 40, TRGB{255, 255, 255});
  // The load reports finish once through the view's handler, and Despeck below adds a second.
  EXPECT_EQ(finished, 1);
  EXPECT_GT(progress, 0);
  proc.SetUndoLocation(oxMemory);
  proc.Despeck(0, 1, true);
  EXPECT_EQ(finished, 2);
}

TEST_F(OrvexViewTest, WorkerMessagesArriveOnTheUserInterfaceThread) {
  QThread* uiThread = QThread::currentThread();
  std::vector<QThread*> progressThreads;
  QThread* finishThread = nullptr;
  int finished = 0;
  view_->SetOnProgress([&](TOXObject*, int) { progressThreads.push_back(QThread::currentThread()); });
  view_->SetOnFinishWork([&](TOXObject*) {
    finishThread = QThread::currentThread();
    ++finished;
  });
  const std::string path = Write("async.bmp", 300, 200, TRGB{0, 0, 255});
  TOrvexIO& io = view_->IO();
  // In async mode the worker posts its progress and finish messages instead of calling the
  // handlers.
  io.SetAsyncMode(true);
  io.LoadFromFileBMP(path);
  // WaitThreads waits for the worker only; no message is delivered until the event queue is
  // processed.
  io.WaitThreads(false);  // the worker is done; its messages wait in the queue
  EXPECT_EQ(finished, 0);
  // sendPostedEvents dispatches on the calling thread, which is the UI thread, so every handler
  // must report uiThread.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(finishThread, uiThread);
  ASSERT_FALSE(progressThreads.empty());
  for (QThread* t : progressThreads) EXPECT_EQ(t, uiThread);
  EXPECT_EQ(view_->OXBitmap().Width(), 300);
  // The bitmap and the picture are already updated once the posted messages have run.
  EXPECT_EQ(Screen().pixelColor(200, 150), QColor(255, 0, 0));

  // The view's own messages, posted from another thread.
  int viewProgress = -1;
  view_->SetOnProgress([&](TOXObject* s, int per) {
    EXPECT_EQ(s, static_cast<TOXObject*>(view_));
    EXPECT_EQ(QThread::currentThread(), uiThread);
    viewProgress = per;
  });
  // PostViewMessage from a non-UI thread queues the message rather than calling the handler on the
  // worker.
  std::thread worker([this] {
    EXPECT_FALSE(view_->IsUIThread());
    view_->PostViewMessage(kOXViewMsgProgress, 64);
    view_->PostViewMessage(kOXViewMsgFinishWork, 0);
    view_->PostViewMessage(kOXViewMsgUpdate, 0);
  });
  worker.join();
  // After join, nothing has run yet; the progress value 64 appears only once the queue is
  // processed.
  EXPECT_EQ(viewProgress, -1);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(viewProgress, 64);
  EXPECT_EQ(finished, 2);
}

TEST_F(OrvexViewTest, BackBufferIsShownWithoutACopy) {
  Load(100, 80, TRGB{0, 0, 255});
  // The grab forces a paint, which sizes the back buffer to the 400 x 300 viewport.
  Screen();  // paints
  TOXDib* dib = view_->BackBuffer().VclBitmap();
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->Width(), 400);
  EXPECT_EQ(dib->Height(), 300);
  const QImage image = view_->BackBufferImage();
  EXPECT_EQ(image.format(), QImage::Format_BGR888);
  // The QImage wraps the bitmap's own memory: the same pixel pointer and row length, read as
  // BGR888, so no pixel data is copied.
  EXPECT_EQ(image.constBits(), dib->Bits());
  EXPECT_EQ(image.bytesPerLine(), dib->RowLen());
  EXPECT_EQ(image.pixelColor(200, 150), QColor(255, 0, 0));
}

TEST_F(OrvexViewTest, PaintHooksAndHintBox) {
  Load(400, 300, TRGB{0, 0, 0});  // black, fills the view
  int paints = 0, canvas = 0;
  view_->SetOnPaint([&](TOXObject*) { ++paints; });
  // The canvas hook is called with the whole viewport rectangle.
  view_->SetOnDrawCanvas([&](TOXObject*, QPainter&, const QRect& r) {
    EXPECT_EQ(r, view_->viewport()->rect());
    ++canvas;
  });
  // The hint box is drawn at (10, 10) and sized from the longer template text.
  view_->SetInteractionHint("X=1 Y=2", 10, 10, "X=000 Y=000");
  const QImage screen = Screen();
  EXPECT_GE(paints, 1);
  EXPECT_GE(canvas, 1);
  // Half-transparent light yellow over black inside the box, the frame's
  // white top edge, black outside.
  const QColor inside = screen.pixelColor(40, 18);
  EXPECT_NEAR(inside.red(), 128, 2);
  EXPECT_NEAR(inside.green(), 128, 2);
  EXPECT_NEAR(inside.blue(), 48, 2);
  EXPECT_EQ(screen.pixelColor(20, 16), QColor(255, 255, 255));
  EXPECT_EQ(screen.pixelColor(5, 5), QColor(0, 0, 0));
  // Disabling hints removes the box from the next paint, leaving the black image.
  view_->SetEnableInteractionHints(false);
  EXPECT_EQ(Screen().pixelColor(40, 18), QColor(0, 0, 0));
}

TEST_F(OrvexViewTest, LegacyBitmapAndDefaults) {
  // A view without a parent keeps its default 105 x 105 size, and without a window its client area
  // is 50 x 50.
  TOrvexView loose;
  EXPECT_EQ(loose.width(), 105);
  EXPECT_EQ(loose.height(), 105);
  EXPECT_EQ(loose.ClientWidth(), 50);  // no window yet
  EXPECT_TRUE(loose.LegacyBitmap());
  ASSERT_NE(view_->Bitmap(), nullptr);
  Load(64, 48, TRGB{1, 2, 3});
  EXPECT_EQ(view_->Bitmap()->Width(), 64);
  // Turning the legacy bitmap off drops the platform bitmap but keeps the image, and IO keeps
  // pointing at the same OXBitmap.
  view_->SetLegacyBitmap(false);
  EXPECT_EQ(view_->Bitmap(), nullptr);
  EXPECT_EQ(view_->OXBitmap().Width(), 64);
  EXPECT_EQ(view_->IO().OXBitmap(), &view_->OXBitmap());
}

}  // namespace
