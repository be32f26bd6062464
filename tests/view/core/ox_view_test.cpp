// TOXView without a window system: a small fake platform gives it a
// control with a one-pixel border and 16-pixel scroll bars that take room
// from the client area when they show, as a real window does.
#include "view/core/ox_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/orvex_io.h"
#include "proc/orvex_proc.h"
#include "support/temp_dir_guard.h"
#include "view/view_test_reader.h"

namespace {

using namespace ox;

// The client size is the control less 2 x frame, less bar for each bar shown. The default 802 x
// 602 is 800 x 600 bare and 784 x 584 with both bars.
class HeadlessView : public TOXView {
 public:
  HeadlessView(int32_t controlWidth = 802, int32_t controlHeight = 602) : cw(controlWidth), ch(controlHeight) {
    SetCtl3D(false);  // a plain one-pixel border, as the main window has
  }

  // When false, HandleAllocated reports no window, and the view behaves as it does before one
  // exists.
  bool window = true;
  int32_t cw, ch;
  int32_t frame = 1, bar = 16;
  bool hBar = false, vBar = false;
  int invalidations = 0, paints = 0, timerStarts = 0, timerStops = 0;
  bool timerRunning = false;
  std::vector<int32_t> hThumb, vThumb;

  bool HandleAllocated() const override { return window; }
  // The client size depends on hBar and vBar, which PlatformSetScrollBar sets, so each bar
  // decision Update makes changes the size it reads next.
  void PlatformClientSize(int32_t& w, int32_t& h) const override {
    w = cw - 2 * frame - (vBar ? bar : 0);
    h = ch - 2 * frame - (hBar ? bar : 0);
  }
  // The bare size ignores the bars; it is the room an image would have once no bar shows.
  void PlatformBareClientSize(int32_t& w, int32_t& h) const override {
    w = cw - 2 * frame;
    h = ch - 2 * frame;
  }
  void PlatformControlSize(int32_t& w, int32_t& h) const override {
    w = cw;
    h = ch;
  }
  void PlatformSetScrollBar(bool horizontal, const TOXScrollBarInfo& info) override {
    (horizontal ? hBar : vBar) = info.Visible;
  }
  // Each thumb move is recorded per axis, so tests can tell which axis the view actually moved.
  void PlatformSetScrollPos(bool horizontal, int32_t pos) override {
    (horizontal ? hThumb : vThumb).push_back(pos);
  }
  void InvalidateView() override { ++invalidations; }
  // A paint is counted always but renders the back buffer only while the paint lock count is zero.
  void PaintNow() override {
    ++paints;
    if (LockPaintCount() == 0) PrepareBackBuffer(TRect{0, 0, 0, 0});
  }
  void PlatformDelayTimer(bool run) override {
    if (run) ++timerStarts; else ++timerStops;
    timerRunning = run;
  }
  void Resize(int32_t w, int32_t h) {
    cw = w;
    ch = h;
    // The reason is set before Update so that Update treats the call as a size change.
    SetUpdateReason(oxurComponentStuffChanged);
    Update();
  }

  // Replaces the image as a loader does: Update, then ImageChange.
  void Load(int32_t w, int32_t h, TRGB c = TRGB{0, 0, 255}) {
    OXBitmap().Allocate(w, h, ox24RGB);
    OXBitmap().Fill(TRGB2TColor(c));
    // The load reason makes Update treat the image as new, which sets Modified and ImageSet.
    SetUpdateReason(oxurIO);
    Update();
    ImageChange();
  }
};

// Codes seen in the tests: changing reports 0 for x, 1 for y and 2 for zoom, each paired with the
// raw requested value.
struct Recorder {
  std::vector<std::pair<int, double>> changing;
  std::vector<int> changes;
  void Attach(TOXView& v) {
    v.SetOnViewChanging([this](TOXObject*, int c, double value) { changing.emplace_back(c, value); });
    v.SetOnViewChange([this](TOXObject*, int c) { changes.push_back(c); });
  }
  void Clear() {
    changing.clear();
    changes.clear();
  }
};

// ---------------------------------------------------------------- Construction

TEST(OXView, Defaults) {
  TOXView v;
  EXPECT_EQ(v.Zoom(), 100);
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), 0);
  EXPECT_TRUE(v.Center());
  EXPECT_EQ(v.ScrollBars(), ssBoth);
  EXPECT_TRUE(v.LegacyBitmap());
  ASSERT_NE(v.Bitmap(), nullptr);
  EXPECT_EQ(v.Bitmap()->BitCount(), 24);
  EXPECT_EQ(v.OXBitmap().Location(), oxTBitmap);
  // The back buffer starts at 10 x 10 24-bit and is resized when painting.
  EXPECT_EQ(v.BackBuffer().Width(), 10);
  EXPECT_EQ(v.BackBuffer().Height(), 10);
  EXPECT_EQ(v.BackBuffer().PixelFormat(), ox24RGB);
  EXPECT_EQ(v.BackBuffer().Location(), oxTBitmap);
  EXPECT_EQ(v.MouseWheelParams().Action(), oxmwZoom);
  EXPECT_TRUE(v.EnableInteractionHints());
  EXPECT_TRUE(v.EnableAlphaChannel());
  EXPECT_EQ(v.ZoomFilter(), rfNone);
  EXPECT_EQ(v.DelayZoomTime(), 4);
  EXPECT_EQ(v.MinBitmapSize(), 2);
  EXPECT_FALSE(v.HasIO());
  EXPECT_FALSE(v.HasProc());
  EXPECT_TRUE(v.IsValidBitmap());
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(v.UpdateReason(), oxurDefault);
  // Without a window the viewport is 50 x 50.
  EXPECT_EQ(v.ClientWidth(), 50);
  EXPECT_EQ(v.ClientHeight(), 50);
}

// ---------------------------------------------------------------- Update

TEST(OXView, LargeImageShowsBothScrollBars) {
  HeadlessView v;
  v.Load(2000, 1500);
  EXPECT_TRUE(v.hBar);
  EXPECT_TRUE(v.vBar);
  // 800 - 16 and 600 - 16: both bars take room.
  EXPECT_EQ(v.ClientWidth(), 784);
  EXPECT_EQ(v.ClientHeight(), 584);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(mx, 2001 - v.ClientWidth());
  EXPECT_EQ(my, 1501 - v.ClientHeight());
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.OffsetY(), 0);
  EXPECT_EQ(v.ViewX(), 0);
  // The bar covers 0..65535: ratio (viewport + max) / 65536.
  const TOXScrollBarInfo& h = v.HScrollBarInfo();
  EXPECT_TRUE(h.Enabled);
  EXPECT_EQ(h.Min, 0);
  EXPECT_EQ(h.Max, 65535);
  // 784 x 65536 / 2001 truncates to 25677.
  EXPECT_EQ(h.Page, int32_t(784 / (2001.0 / 65536.0)));
  EXPECT_EQ(h.Position, 0);
  EXPECT_DOUBLE_EQ(v.Viewport().HScrollRatio(), 2001.0 / 65536.0);
  // Update resets the reason to default once it has run.
  EXPECT_EQ(v.UpdateReason(), oxurDefault);
  EXPECT_TRUE(v.Modified());
  EXPECT_TRUE(v.ImageSet());
}

TEST(OXView, SmallImageIsCentredWithoutScrollBars) {
  HeadlessView v;
  v.Load(100, 80);
  EXPECT_FALSE(v.hBar);
  EXPECT_FALSE(v.vBar);
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), 0);
  // (800 - 100) / 2 = 350 and (600 - 80) / 2 = 260, both with the bars hidden.
  EXPECT_EQ(v.OffsetX(), (800 - 100) / 2);
  EXPECT_EQ(v.OffsetY(), (600 - 80) / 2);
  EXPECT_EQ(v.ExtentX(), 100);
  EXPECT_EQ(v.ExtentY(), 80);
}

TEST(OXView, SmallerImageAfterScrollingKeepsZoomAndClampsOrigin) {
  HeadlessView v;
  Recorder r;
  v.Load(2000, 1500);
  v.SetZoom(200);
  // At 200 % the image is 4000 x 3000, so 3000 x 2000 is a valid origin.
  v.SetViewXY(3000, 2000);
  EXPECT_EQ(v.ViewX(), 3000);
  r.Attach(v);
  v.Load(500, 400);  // 1000 x 800 zoomed in 800 x 600
  EXPECT_EQ(v.Zoom(), 200);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  // The new, smaller image keeps the zoom, and the old origin is clamped to the new maximum on
  // both axes.
  EXPECT_EQ(v.ViewX(), mx);
  EXPECT_EQ(v.ViewY(), my);
  EXPECT_LT(mx, 3000);
  ASSERT_GE(r.changing.size(), 2u);
  // The clamp reports x, then y, through OnViewChanging.
  EXPECT_EQ(r.changing[0].first, 0);
  EXPECT_EQ(r.changing[1].first, 1);
  EXPECT_EQ(r.changes.front(), 0);
}

TEST(OXView, OverflowOfFivePixelsScrollsFiveNotSix) {
  HeadlessView v;
  v.Load(805, 100);
  EXPECT_TRUE(v.hBar);
  EXPECT_FALSE(v.vBar);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  // The vertical bar stays hidden, so the client is 800 wide and the maximum is 805 - 800 = 5.
  EXPECT_EQ(mx, 5);
  EXPECT_EQ(my, 0);
}

TEST(OXView, ImageThatFitsOnceTheBarsGoLosesThem) {
  HeadlessView v;
  v.Load(2000, 1500);
  ASSERT_TRUE(v.hBar && v.vBar);
  // 790 x 590 overflows 784 x 584 but fits 800 x 600, so Update drops both bars instead of keeping
  // them for each other.
  v.Load(790, 590);  // wider and taller than the client with bars
  EXPECT_FALSE(v.hBar);
  EXPECT_FALSE(v.vBar);
  EXPECT_EQ(v.ClientWidth(), 800);
  // An image that needs the vertical bar keeps every column reachable.
  v.Load(790, 900);
  EXPECT_TRUE(v.vBar);
  // The vertical bar cuts the width to 784 < 790, which forces the horizontal bar as well.
  EXPECT_TRUE(v.hBar);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_GE(mx, 790 - v.ClientWidth());
}

TEST(OXView, ScrollBarsStyleAndAlwaysVisible) {
  HeadlessView v;
  // ssVertical suppresses the horizontal bar even though 2000 overflows.
  v.SetScrollBars(ssVertical);
  v.Load(2000, 1500);
  EXPECT_FALSE(v.hBar);
  EXPECT_TRUE(v.vBar);
  v.SetScrollBars(ssBoth);
  v.Load(100, 100);
  EXPECT_FALSE(v.hBar);
  v.SetScrollBarsAlwaysVisible(true);
  // Always-visible bars show even for a fitting image, but disabled.
  EXPECT_TRUE(v.hBar);
  EXPECT_TRUE(v.vBar);
  EXPECT_FALSE(v.HScrollBarInfo().Enabled);
}

TEST(OXView, WithoutWindowUpdateLeavesOriginAndBarsAlone) {
  HeadlessView v;
  v.window = false;
  v.Load(2000, 1500);
  EXPECT_FALSE(v.hBar);
  // Without a window, Update neither touches the bars nor centres the image, and the 50 x 50
  // client stands as the extent.
  EXPECT_EQ(v.ClientWidth(), 50);
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.ExtentX(), 50);
}

TEST(OXView, ResizeRunsUpdate) {
  HeadlessView v;
  v.Load(1000, 700);
  EXPECT_TRUE(v.hBar);
  v.Resize(1100, 800);
  EXPECT_FALSE(v.hBar);
  EXPECT_FALSE(v.vBar);
  // At 1100 x 800 the bare client is 1098 x 798 and holds 1000 x 700, so (1098 - 1000) / 2 = 49.
  EXPECT_EQ(v.OffsetX(), (1098 - 1000) / 2);
}

TEST(OXView, UpdateResetsTheReasonAndInvalidates) {
  HeadlessView v;
  v.SetUpdateReason(oxurImageEdited);
  const int before = v.invalidations;
  v.Update();
  EXPECT_EQ(v.UpdateReason(), oxurDefault);
  EXPECT_EQ(v.invalidations, before + 1);
  // Update invalidates once and marks the back buffer for redrawing.
  EXPECT_TRUE(v.BackBufferDirty());
  // UpdateNoPaint recomputes without invalidating.
  v.UpdateNoPaint();
  EXPECT_EQ(v.invalidations, before + 1);
}

TEST(OXView, UpdateLock) {
  HeadlessView v;
  const int before = v.invalidations;
  v.LockUpdate();
  v.SetUpdateReason(oxurIO);
  // While locked, Update is skipped entirely and the reason stays pending.
  v.Update();
  EXPECT_EQ(v.invalidations, before);
  EXPECT_EQ(v.UpdateReason(), oxurIO);  // nothing ran
  // UnLockUpdateEx releases the lock without running the pending update.
  EXPECT_EQ(v.UnLockUpdateEx(), 0);
  EXPECT_EQ(v.invalidations, before);
  v.LockUpdate();
  // UnLockUpdate releases the lock and runs the update, adding one invalidation.
  EXPECT_EQ(v.UnLockUpdate(), 0);
  EXPECT_EQ(v.invalidations, before + 1);
}

TEST(OXView, UnLockPaintMoreOftenThanLockPaint) {
  HeadlessView v;
  v.LockPaint();
  EXPECT_EQ(v.LockPaintCount(), 1);
  const int before = v.invalidations;
  // Unlocking below zero keeps the count at 0, and each UnLockPaint call invalidates, balanced or
  // not.
  EXPECT_EQ(v.UnLockPaint(), 0);
  EXPECT_EQ(v.UnLockPaint(), 0);
  EXPECT_EQ(v.UnLockPaint(), 0);
  EXPECT_EQ(v.LockPaintCount(), 0);
  EXPECT_EQ(v.invalidations, before + 3);
  v.LockPaint();
  v.LockPaint();
  // NPUnLockPaint decrements without invalidating.
  EXPECT_EQ(v.NPUnLockPaint(), 1);
  EXPECT_EQ(v.NPUnLockPaint(), 0);
  EXPECT_EQ(v.NPUnLockPaint(), 0);
  EXPECT_EQ(v.invalidations, before + 3);
}

TEST(OXView, ImageChangeAndBackground) {
  HeadlessView v;
  int changes = 0;
  v.SetOnImageChange([&](TOXObject* s) {
    EXPECT_EQ(s, &v);
    ++changes;
  });
  v.SetUpdateReason(oxurComponentStuffChanged);
  // ImageChange fires OnImageChange and sets Modified, but ImageSet stays false when the reason is
  // a component change.
  v.ImageChange();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(v.Modified());
  EXPECT_FALSE(v.ImageSet());
  // Changing the background also counts as an image change.
  v.SetBackground(0x123456);
  EXPECT_EQ(v.Background(), 0x123456u);
  EXPECT_EQ(changes, 2);
  v.SetUpdateReason(oxurDefault);
  v.ImageChange();
  EXPECT_TRUE(v.ImageSet());
}

// ---------------------------------------------------------------- Zoom

TEST(OXView, InvalidZoomsFireOnlyViewChanging) {
  HeadlessView v;
  v.Load(400, 300);
  Recorder r;
  r.Attach(v);
  const int paints = v.paints;
  // Zooms of 0 or below are rejected, and 100 equals the current zoom. All three are still
  // reported to OnViewChanging, but none to OnViewChange and none repaints.
  v.SetZoom(0);
  v.SetZoom(-10);
  v.SetZoom(100);
  EXPECT_EQ(v.Zoom(), 100);
  ASSERT_EQ(r.changing.size(), 3u);
  EXPECT_EQ(r.changing[0], (std::pair<int, double>{2, 0}));
  EXPECT_EQ(r.changing[1], (std::pair<int, double>{2, -10}));
  EXPECT_EQ(r.changing[2], (std::pair<int, double>{2, 100}));
  EXPECT_TRUE(r.changes.empty());
  EXPECT_EQ(v.paints, paints);
}

TEST(OXView, ZoomKeepsTheCentrePointAndPaintsAtOnce) {
  HeadlessView v;
  v.Load(2000, 1500);
  // Centre over image point (700, 500).
  const int32_t cx = v.ClientWidth() / 2, cy = v.ClientHeight() / 2;
  v.SetViewXY(700 - cx, 500 - cy);
  ASSERT_EQ(v.XScr2Bmp(cx), 700);
  ASSERT_EQ(v.YScr2Bmp(cy), 500);
  Recorder r;
  r.Attach(v);
  const int paints = v.paints;
  v.SetZoom(200);
  EXPECT_EQ(v.Zoom(), 200);
  EXPECT_EQ(v.ZoomX(), 200);
  EXPECT_EQ(v.ZoomY(), 200);
  EXPECT_NEAR(v.XScr2Bmp(v.ClientWidth() / 2), 700, 1);
  EXPECT_NEAR(v.YScr2Bmp(v.ClientHeight() / 2), 500, 1);
  // The zoom paints exactly once right away and leaves the paint lock released.
  EXPECT_EQ(v.paints, paints + 1);
  EXPECT_EQ(v.LockPaintCount(), 0);
  ASSERT_FALSE(r.changes.empty());
  EXPECT_EQ(r.changes.back(), 1);
  EXPECT_EQ(r.changing.front(), (std::pair<int, double>{2, 200}));
}

TEST(OXView, SingleAxisZoom) {
  HeadlessView v;
  v.Load(400, 300);
  v.SetZoomX(150);
  EXPECT_EQ(v.ZoomX(), 150);
  EXPECT_EQ(v.ZoomY(), 100);
  // Zoom() reports the x zoom after a single-axis change.
  EXPECT_EQ(v.Zoom(), 150);
  v.SetZoomY(50);
  EXPECT_EQ(v.ZoomY(), 50);
  // 300 rows at 50 % = 150.
  EXPECT_EQ(v.ExtentY(), 150);
}

TEST(OXView, ZoomAtCentreAndAtTheCursor) {
  HeadlessView v;
  v.Load(2000, 1500);
  // Centre true: the image point under (600, 500) goes to the middle.
  const int32_t bx = v.XScr2Bmp(600), by = v.YScr2Bmp(500);
  v.ZoomAt(600, 500, 300, true);
  EXPECT_EQ(v.Zoom(), 300);
  EXPECT_NEAR(v.XScr2Bmp(v.ClientWidth() / 2), bx, 1);
  EXPECT_NEAR(v.YScr2Bmp(v.ClientHeight() / 2), by, 1);
  // Centre false: the point stays near the cursor (within a zoomed pixel).
  const int32_t px = v.XScr2Bmp(500), py = v.YScr2Bmp(400);
  v.ZoomAt(500, 400, 400, false);
  EXPECT_EQ(v.Zoom(), 400);
  EXPECT_LE(std::abs(v.XBmp2Scr(px) - 500), 8);
  EXPECT_LE(std::abs(v.YBmp2Scr(py) - 400), 8);
  EXPECT_EQ(v.LockPaintCount(), 0);
}

TEST(OXView, FitStretchAndFitToWidth) {
  HeadlessView v;
  v.Load(2000, 1500);
  // The control without its border: 800 x 600.
  EXPECT_DOUBLE_EQ(v.GetIdealZoom(), 40);
  double x, y;
  v.GetIdealZoom(x, y);
  EXPECT_DOUBLE_EQ(x, 40);
  EXPECT_DOUBLE_EQ(y, 40);
  v.Fit();
  // 800 / 2000 = 600 / 1500 = 40 %, and at 40 % the image fits, so both bars go.
  EXPECT_EQ(v.Zoom(), 40);
  EXPECT_FALSE(v.hBar);
  EXPECT_FALSE(v.vBar);
  // A small image is not stretched unless asked.
  v.Load(200, 100);
  v.Fit(false);
  // Without stretching, Fit never enlarges past 100 %.
  EXPECT_EQ(v.Zoom(), 100);
  v.Fit(true);
  // The stretched zoom is min(800 / 200, 600 / 100) = 4, i.e. 400 %.
  EXPECT_EQ(v.Zoom(), 400);
  v.Stretch();
  // Stretch takes each axis separately: 800 / 200 and 600 / 100.
  EXPECT_EQ(v.ZoomX(), 400);
  EXPECT_EQ(v.ZoomY(), 600);
  EXPECT_FALSE(v.hBar);
  EXPECT_FALSE(v.vBar);
  // Too small to fit: nothing happens.
  v.Load(1, 100);
  v.Fit();
  EXPECT_EQ(v.ZoomX(), 400);
  // Fit to width: a tall image then needs the vertical bar, and the second
  // step accounts for it.
  v.Load(400, 2000);
  v.FitToWidth();
  EXPECT_TRUE(v.vBar);
  // At 800 / 400 = 200 % the image is 4000 tall, so the vertical bar appears. The second step
  // refits to 784 / 400 = 196 %.
  EXPECT_DOUBLE_EQ(v.Zoom(), 784 / 4.0);
  v.Load(2000, 300);
  v.FitToHeight();
  EXPECT_TRUE(v.hBar);
  // The same in height: 584 / 300.
  EXPECT_DOUBLE_EQ(v.Zoom(), 584 / 3.0);
}

TEST(OXView, IdealZoomMarginsFollowBorderAndStyle) {
  HeadlessView v;
  v.Load(1000, 1000);
  // 1000 pixels across 600 gives 60 %.
  EXPECT_DOUBLE_EQ(v.GetIdealZoom(), 60);  // (602 - 2) / 10
  v.SetCtl3D(true);
  // With the 3-D edge of 2: (602 - 4) / 1000.
  EXPECT_DOUBLE_EQ(v.GetIdealZoom(), 59.8);  // edge metric 2
  v.SetBorderStyle(bsNone);
  // With no border, the whole 602 is used.
  EXPECT_DOUBLE_EQ(v.GetIdealZoom(), 60.2);
  v.SetBackgroundStyle(oxbsSoftShadow);
  EXPECT_DOUBLE_EQ(v.GetIdealZoom(), 58.4);  // 9 each side
  v.SetBackgroundStyle(oxbsCropShadow);
  // (602 - 10) / 1000: 5 each side for the crop shadow.
  EXPECT_DOUBLE_EQ(v.GetIdealZoom(), 59.2);
  v.Load(0, 0);
  double x = -1, y = -1;
  v.GetIdealZoom(x, y);
  // An empty image yields 0 on both axes.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(OXView, AutoModes) {
  HeadlessView v;
  v.SetAutoFit(true);
  v.Load(2000, 1500);
  // AutoFit refits on every load, stretching small images as well.
  EXPECT_DOUBLE_EQ(v.Zoom(), 40);
  EXPECT_FALSE(v.hBar);
  v.Load(200, 100);
  EXPECT_DOUBLE_EQ(v.Zoom(), 400);
  // With AutoFit the wheel does nothing.
  v.MouseWheel(-120, 10, 10, false);
  EXPECT_DOUBLE_EQ(v.Zoom(), 400);
  v.SetAutoFit(false);
  v.SetZoom(100);
  v.SetAutoShrink(true);
  v.Load(200, 100);
  // AutoShrink only reduces: 200 x 100 fits already.
  EXPECT_DOUBLE_EQ(v.Zoom(), 100);  // not enlarged
  v.Load(1600, 300);
  // The reduction is 800 / 1600 = 50 %.
  EXPECT_DOUBLE_EQ(v.Zoom(), 50);
  // One column narrower than the window: nothing to shrink.
  v.SetZoom(100);
  v.Load(799, 500);
  EXPECT_DOUBLE_EQ(v.Zoom(), 100);
  v.SetAutoShrink(false);
  v.SetAutoStretch(true);
  v.Load(1600, 300);
  // AutoStretch only enlarges.
  EXPECT_DOUBLE_EQ(v.Zoom(), 100);  // not reduced
  v.Load(100, 300);
  // min(800 / 100, 600 / 300) = 2, i.e. 200 %.
  EXPECT_DOUBLE_EQ(v.Zoom(), 200);
  // Tiny images keep 100.
  v.Load(1, 1);
  EXPECT_DOUBLE_EQ(v.Zoom(), 100);
}

// ---------------------------------------------------------------- Origin and scrolling

TEST(OXView, SetViewXYClampsPaintsAndMovesTheThumbs) {
  HeadlessView v;
  v.Load(2000, 1500);
  Recorder r;
  r.Attach(v);
  const int paints = v.paints;
  // Both values are clamped: -5 to 0 and 100000 to the maximum.
  v.SetViewXY(-5, 100000);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), my);
  EXPECT_EQ(v.paints, paints + 1);
  // OnViewChanging receives the raw requests, before clamping.
  EXPECT_EQ(r.changing[0], (std::pair<int, double>{0, -5}));
  EXPECT_EQ(r.changing[1], (std::pair<int, double>{1, 100000}));
  // One change event, with code 0, covers the move of both axes.
  EXPECT_EQ(r.changes, std::vector<int>{0});
  ASSERT_FALSE(v.vThumb.empty());
  // The thumb is origin / ratio, truncated.
  EXPECT_EQ(v.vThumb.back(), int32_t(my / v.Viewport().VScrollRatio()));
  EXPECT_TRUE(v.hThumb.empty());  // x did not change
  // Nothing changes: no paint, no change event.
  r.Clear();
  // Both values clamp to the current origin, so nothing is repainted or reported.
  v.SetViewXY(0, my + 50);
  EXPECT_EQ(v.paints, paints + 1);
  EXPECT_TRUE(r.changes.empty());
  v.SetViewX(10);
  EXPECT_EQ(v.ViewX(), 10);
  EXPECT_EQ(v.hThumb.back(), int32_t(10 / v.Viewport().HScrollRatio()));
}

TEST(OXView, ScrollBarLinesAndPagesAtZoom400) {
  HeadlessView v;
  v.Load(2000, 1500);
  v.SetZoom(400);
  v.SetViewXY(0, 0);
  v.Scroll(true, oxscLineDown);
  // At 400 % a line step moves one image pixel, which is 4 units of origin.
  EXPECT_EQ(v.ViewX(), 4);
  v.Scroll(true, oxscLineUp);
  EXPECT_EQ(v.ViewX(), 0);
  // A page step moves one client height or width.
  v.Scroll(false, oxscPageDown);
  EXPECT_EQ(v.ViewY(), v.ClientHeight());
  v.Scroll(true, oxscPageDown);
  EXPECT_EQ(v.ViewX(), v.ClientWidth());
  v.Scroll(true, oxscBottom);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(v.ViewX(), mx);
  v.Scroll(true, oxscTop);
  EXPECT_EQ(v.ViewX(), 0);
  v.Scroll(true, oxscLineUp);
  EXPECT_EQ(v.ViewX(), 0);  // clamped
}

TEST(OXView, ThumbDragWithoutTrackingWaitsForRelease) {
  HeadlessView v;
  v.Load(2000, 1500);
  v.HScrollBarParams().SetTracking(false);
  // With tracking off, ThumbTrack is ignored and only ThumbPosition moves the origin.
  v.Scroll(true, oxscThumbTrack, 20000);
  EXPECT_EQ(v.ViewX(), 0);
  v.Scroll(true, oxscThumbPosition, 20000);
  EXPECT_EQ(v.ViewX(), int32_t(std::nearbyint(20000 * v.Viewport().HScrollRatio())));
  // Tracking is switched off only on the horizontal bar, so the vertical bar still follows
  // ThumbTrack.
  v.Scroll(false, oxscThumbTrack, 20000);
  EXPECT_EQ(v.ViewY(), int32_t(std::nearbyint(20000 * v.Viewport().VScrollRatio())));
  const int32_t y = v.ViewY();
  // EndScroll leaves the origin where it is.
  v.Scroll(false, oxscEndScroll, 0);
  EXPECT_EQ(v.ViewY(), y);
}

// ---------------------------------------------------------------- Wheel

TEST(OXView, WheelZoomsByEightPercentAroundTheCentre) {
  HeadlessView v;
  v.Load(2000, 1500);
  v.SetViewXY(500, 400);
  // The image column at the screen centre, which the wheel zoom must keep there.
  const int32_t cx = v.XScr2Bmp(v.ClientWidth() / 2);
  v.MouseWheel(-120, 0, 0, false);  // toward the user
  EXPECT_EQ(v.Zoom(), 108);
  EXPECT_NEAR(v.XScr2Bmp(v.ClientWidth() / 2), cx, 1);
  v.MouseWheel(120, 0, 0, false);
  v.MouseWheel(120, 0, 0, false);
  EXPECT_EQ(v.Zoom(), 91);  // 108 - round(8.64) = 99, 99 - round(7.92) = 91
}

TEST(OXView, WheelEvents) {
  HeadlessView v;
  v.Load(400, 300);
  std::vector<double> in, out;
  v.SetOnZoomIn([&](TOXObject* s, double& z) {
    EXPECT_EQ(s, &v);
    in.push_back(z);
    z = 400;
  });
  v.SetOnZoomOut([&](TOXObject*, double& z) { out.push_back(z); });
  v.MouseWheel(-120, 0, 0, false);
  // OnZoomIn sees the proposed 108 and replaces it with 400.
  EXPECT_EQ(in, std::vector<double>{108});
  EXPECT_EQ(v.Zoom(), 400);
  EXPECT_TRUE(out.empty());
  // Down to 1, then one more notch: OnZoomOut sees 0, the zoom stays 1.
  v.SetZoom(1);
  v.MouseWheel(120, 0, 0, false);
  // The step is at least 1: 1 - 1 = 0 reaches OnZoomOut, but a zoom of 0 is rejected.
  EXPECT_EQ(out, std::vector<double>{0});
  EXPECT_EQ(v.Zoom(), 1);
  v.SetZoom(6);
  v.MouseWheel(120, 0, 0, false);
  // round(0.48) = 0, so the minimum step of 1 applies.
  EXPECT_EQ(v.Zoom(), 5);
  // Many small deltas: one step each.
  v.SetOnZoomIn(nullptr);
  v.SetZoom(100);
  v.MouseWheel(-1, 0, 0, false);
  v.MouseWheel(-1, 0, 0, false);
  // Each call counts as a full notch whatever its size: 100 -> 108 -> 108 + round(8.64) = 117.
  EXPECT_EQ(v.Zoom(), 117);
  // Inverted.
  v.MouseWheelParams().SetInvertDirection(true);
  v.SetZoom(100);
  v.MouseWheel(-120, 0, 0, false);
  // Inverted, a delta toward the user zooms out: 100 - 8.
  EXPECT_EQ(v.Zoom(), 92);
  // None.
  v.MouseWheelParams().SetAction(oxmwNone);
  v.MouseWheel(-120, 0, 0, false);
  EXPECT_EQ(v.Zoom(), 92);
}

TEST(OXView, WheelZoomAtTheMouse) {
  HeadlessView v;
  v.Load(2000, 1500);
  v.MouseWheelParams().SetZoomPosition(oxmwMouse);
  const int32_t bx = v.XScr2Bmp(200), by = v.YScr2Bmp(150);
  v.MouseWheel(-120, 200, 150, false);
  EXPECT_EQ(v.Zoom(), 108);
  // In mouse mode, the image point under the cursor stays within 2 screen pixels of it.
  EXPECT_LE(std::abs(v.XBmp2Scr(bx) - 200), 2);
  EXPECT_LE(std::abs(v.YBmp2Scr(by) - 150), 2);
}

TEST(OXView, WheelScrolls) {
  HeadlessView v;
  TOXMouseWheelParams p(oxmwVScroll);
  // Changing the wheel action through a params object is copied into the view.
  v.SetMouseWheelParams(p);
  EXPECT_EQ(v.MouseWheelParams().Action(), oxmwVScroll);
  v.Load(2000, 1500);
  v.MouseWheel(-120, 0, 0, false);  // toward the user: down
  EXPECT_EQ(v.ViewY(), 47);         // round(584 x 8 / 100)
  v.MouseWheel(120, 0, 0, false);
  EXPECT_EQ(v.ViewY(), 0);
  v.MouseWheel(-120, 0, 0, true);  // Ctrl: horizontally
  EXPECT_EQ(v.ViewX(), 63);        // round(784 x 8 / 100)
  // Only horizontal scrolling possible: horizontal without Ctrl.
  v.Load(2000, 100);
  v.SetViewXY(0, 0);
  v.MouseWheel(-120, 0, 0, false);
  EXPECT_EQ(v.ViewX(), 64);  // no vertical bar: round(800 x 8 / 100)
}

// ---------------------------------------------------------------- Callbacks

struct Client : TOXViewClient {
  int destroyed = 0;
  // Counts notifications sent through FreeNotification when the view is destroyed.
  void ViewDestroyed(TOXViewInterface*) override { ++destroyed; }
};

TEST(OXView, BitmapChangeCallbacks) {
  std::vector<std::string> calls;
  Client client;
  {
    TOXView v;
    // Each registration returns its own non-null handle, used later for removal.
    void* a = v.RegisterBitmapChangeEvent([&](TOXObject* s, bool d) {
      EXPECT_EQ(s, &v);
      calls.push_back(d ? "a destroying" : "a");
    });
    void* b = v.RegisterBitmapChangeEvent([&](TOXObject*, bool d) { calls.push_back(d ? "b destroying" : "b"); });
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    v.CallBitmapChangeEvents();
    // Callbacks run in registration order with the view as sender and destroying false.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // A null handle or an unknown one is ignored.
    v.RemoveBitmapChangeEvent(nullptr);
    int unknown = 0;
    v.RemoveBitmapChangeEvent(&unknown);
    EXPECT_EQ(v.BitmapChangeEventCount(), 2);
    v.RemoveBitmapChangeEvent(a);
    EXPECT_EQ(v.BitmapChangeEventCount(), 1);
    calls.clear();
    v.CallBitmapChangeEvents();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    calls.clear();
    v.FreeNotification(&client);
  }
  // On destruction the remaining callbacks run with destroying true, and each client registered
  // with FreeNotification gets ViewDestroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"b destroying"}));
  EXPECT_EQ(client.destroyed, 1);
}

TEST(OXView, CallbackMayRemoveItself) {
  TOXView v;
  int calls = 0;
  void* handle = nullptr;
  handle = v.RegisterBitmapChangeEvent([&](TOXObject*, bool) {
    ++calls;
    // Removing a callback while CallBitmapChangeEvents is running does not skip the one after it.
    v.RemoveBitmapChangeEvent(handle);
  });
  v.RegisterBitmapChangeEvent([&](TOXObject*, bool) { ++calls; });
  v.CallBitmapChangeEvents();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(v.BitmapChangeEventCount(), 1);
}

TEST(OXView, LegacyBitmapSwitch) {
  HeadlessView v;
  v.Load(30, 20, TRGB{1, 2, 3});
  int calls = 0;
  v.RegisterBitmapChangeEvent([&](TOXObject*, bool) { ++calls; });
  v.SetLegacyBitmap(true);
  // Setting the current value does nothing, so no callback fires.
  EXPECT_EQ(calls, 0);
  v.SetLegacyBitmap(false);
  EXPECT_EQ(calls, 1);
  // Switching moves the pixels to the other storage and fires the change callbacks. The platform
  // bitmap exists only in legacy mode.
  EXPECT_EQ(v.Bitmap(), nullptr);
  EXPECT_NE(v.OXBitmap().Location(), oxTBitmap);
  EXPECT_EQ(v.OXBitmap().Width(), 30);
  EXPECT_EQ(v.OXBitmap().Pixels_ox24RGB(29, 19), (TRGB{1, 2, 3}));
  v.SetLegacyBitmap(true);
  EXPECT_EQ(calls, 2);
  ASSERT_NE(v.Bitmap(), nullptr);
  EXPECT_EQ(v.Bitmap()->Width(), 30);
  EXPECT_EQ(v.OXBitmap().Pixels_ox24RGB(0, 0), (TRGB{1, 2, 3}));
  // A size change made through the platform bitmap is seen by Update.
  v.Bitmap()->Create(64, 48, 24);
  v.Update();
  EXPECT_EQ(v.OXBitmap().Width(), 64);
  // (800 - 64) / 2 = 368, and the new width is picked up by Update.
  EXPECT_EQ(v.OffsetX(), (800 - 64) / 2);
}

// ---------------------------------------------------------------- Components

TEST(OXView, ComponentsAreCreatedOnFirstUseWithTheHandlers) {
  HeadlessView v;
  std::vector<std::pair<TOXObject*, int>> progress;
  int finished = 0;
  v.SetOnProgress([&](TOXObject* s, int per) { progress.emplace_back(s, per); });
  v.SetOnFinishWork([&](TOXObject*) { ++finished; });
  int undo = 0;
  v.SetOnSaveUndo([&](TOXObject*, TOXUndoSource) { ++undo; });
  EXPECT_FALSE(v.HasIO());
  TOrvexIO& io = v.IO();
  EXPECT_TRUE(v.HasIO());
  EXPECT_EQ(&v.IO(), &io);
  EXPECT_EQ(io.AttachedOrvex(), &v);
  EXPECT_EQ(io.OXBitmap(), &v.OXBitmap());
  // Creating IO registers one bitmap-change callback on the view; Proc below adds a second.
  EXPECT_EQ(v.BitmapChangeEventCount(), 1);
  ASSERT_TRUE(io.OnProgress());
  io.OnProgress()(&io, 42);
  // The view's handler is reached with the component, not the view, as sender.
  EXPECT_EQ(progress.back(), (std::pair<TOXObject*, int>{&io, 42}));
  ASSERT_TRUE(io.OnFinishWork());
  io.OnFinishWork()(&io);
  EXPECT_EQ(finished, 1);

  TOrvexProc& proc = v.Proc();
  EXPECT_EQ(proc.AttachedOrvex(), &v);
  EXPECT_EQ(proc.AttachedOXBitmap(), &v.OXBitmap());
  EXPECT_TRUE(proc.OnSaveUndo());
  EXPECT_EQ(v.BitmapChangeEventCount(), 2);
  // Later handlers reach the existing components.
  int later = 0;
  // Setting a handler later reaches components that already exist.
  v.SetOnProgress([&](TOXObject*, int) { ++later; });
  io.OnProgress()(&io, 1);
  proc.OnProgress()(&proc, 1);
  EXPECT_EQ(later, 2);
  // A null handler clears it on every component.
  v.SetOnFinishWork(nullptr);
  EXPECT_FALSE(io.OnFinishWork());
  EXPECT_FALSE(proc.OnFinishWork());
}

TEST(OXView, LoadThroughIOUpdatesTheView) {
  oxtest::RegisterViewTestReader();
  oxtest::TempDirGuard temp;
  const std::string path = temp.Path() + "image.bmp";
  oxtest::WriteFile(path, oxtest::ViewTestImage(2000, 1500, TRGB{10, 20, 30}));
  HeadlessView v;
  std::vector<int> progress;
  int finished = 0;
  v.SetOnProgress([&](TOXObject*, int per) { progress.push_back(per); });
  v.SetOnFinishWork([&](TOXObject*) { ++finished; });
  int changes = 0;
  v.SetOnImageChange([&](TOXObject*) { ++changes; });
  EXPECT_TRUE(v.IO().LoadFromFileBMP(path));
  std::remove(path.c_str());
  EXPECT_EQ(v.OXBitmap().Width(), 2000);
  EXPECT_EQ(v.Bitmap()->Width(), 2000);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(finished, 1);
  ASSERT_FALSE(progress.empty());
  // Progress ends at 100 once the load completes.
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(v.hBar);
  EXPECT_TRUE(v.vBar);
  // Then despeck through Proc: the view is refreshed again.
  v.Proc().SetUndoLocation(oxMemory);
  v.Proc().Despeck(0, 1, true);
  EXPECT_EQ(changes, 2);
  // Despeck produces a 1-bit image and a second image change.
  EXPECT_EQ(v.OXBitmap().PixelFormat(), ox1g);
}

TEST(OXView, PrivateMessages) {
  HeadlessView v;
  std::vector<std::pair<TOXObject*, int>> progress;
  int finished = 0;
  v.SetOnProgress([&](TOXObject* s, int per) { progress.emplace_back(s, per); });
  v.SetOnFinishWork([&](TOXObject* s) {
    EXPECT_EQ(s, &v);
    ++finished;
  });
  const int before = v.invalidations;
  // On the headless view, each message is handled before PostViewMessage returns.
  v.PostViewMessage(kOXViewMsgUpdate, 0);
  EXPECT_EQ(v.invalidations, before + 1);
  v.PostViewMessage(kOXViewMsgProgress, 37);
  EXPECT_EQ(progress.back(), (std::pair<TOXObject*, int>{&v, 37}));
  v.PostViewMessage(kOXViewMsgFinishWork, 0);
  EXPECT_EQ(finished, 1);
  // Unknown message codes have no effect.
  v.PostViewMessage(1234, 0);  // unknown: ignored
  EXPECT_EQ(finished, 1);
}

// ---------------------------------------------------------------- Image

TEST(OXView, ClearBlankIsEmpty) {
  HeadlessView v;
  v.Load(10, 10, TRGB{0, 0, 0});
  v.OXBitmap().AlphaChannel();
  ASSERT_TRUE(v.OXBitmap().HasAlphaChannel());
  v.SetBackground(0x00FF8040);  // red 0x40, green 0x80, blue 0xFF
  int changes = 0;
  v.SetOnImageChange([&](TOXObject*) { ++changes; });
  // Clear fills the image with the background colour, removes the alpha channel and fires one
  // image change.
  v.Clear();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(v.OXBitmap().HasAlphaChannel());
  EXPECT_EQ(v.OXBitmap().Pixels_ox24RGB(5, 5), (TRGB{0xFF, 0x80, 0x40}));
  EXPECT_FALSE(v.IsEmpty());
  v.Blank();
  // Blank leaves a single pixel of background colour.
  EXPECT_EQ(v.OXBitmap().Width(), 1);
  EXPECT_EQ(v.OXBitmap().Height(), 1);
  EXPECT_EQ(v.OXBitmap().Pixels_ox24RGB(0, 0), (TRGB{0xFF, 0x80, 0x40}));
  EXPECT_TRUE(v.IsEmpty());
  v.Load(1, 5);
  EXPECT_FALSE(v.IsEmpty());  // empty only when both sides are below 2
}

TEST(OXView, AlphaChannelFollowsANewImageSize) {
  HeadlessView v;
  v.Load(10, 10);
  v.OXBitmap().Allocate(20, 15, ox24RGB);
  auto stale = std::make_unique<TOXBitmap>(10, 10, ox8g);
  stale->Fill(7);
  // The alpha channel now has the old 10 x 10 size under a 20 x 15 image.
  v.OXBitmap().ReplaceAlphaChannel(std::move(stale));
  ASSERT_TRUE(v.OXBitmap().HasAlphaChannel());
  ASSERT_EQ(v.OXBitmap().AlphaChannelOpt()->Width(), 10);
  // Update replaces a mismatched alpha channel with one of the image's size, filled with 255.
  v.Update();
  TOXBitmap* alpha = v.OXBitmap().AlphaChannelOpt();
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->Width(), 20);
  EXPECT_EQ(alpha->Height(), 15);
  EXPECT_EQ(alpha->Pixels_ox8(19, 14), 255);
}

// ---------------------------------------------------------------- Painting

TEST(OXView, BackBufferFollowsTheClientAndShowsTheImage) {
  // A 202 x 102 control with a one-pixel border gives a 200 x 100 client.
  HeadlessView v(202, 102);
  v.SetBackground(0x00FFFFFF);
  v.Load(100, 50, TRGB{0, 0, 255});
  int drawn = 0;
  v.SetOnDrawBackBuffer([&](TOXObject*) { ++drawn; });
  ASSERT_TRUE(v.PrepareBackBuffer(TRect{0, 0, 199, 99}));
  EXPECT_EQ(drawn, 1);
  EXPECT_FALSE(v.BackBufferDirty());
  TOXBitmap& bb = v.BackBuffer();
  EXPECT_EQ(bb.Width(), 200);
  EXPECT_EQ(bb.Height(), 100);
  EXPECT_EQ(bb.Pixels_ox24RGB(0, 0), (TRGB{255, 255, 255}));
  // The 100 x 50 image is centred at (50, 25), so its last pixel is (149, 74).
  EXPECT_EQ(bb.Pixels_ox24RGB(50, 25), (TRGB{0, 0, 255}));
  EXPECT_EQ(bb.Pixels_ox24RGB(149, 74), (TRGB{0, 0, 255}));
  EXPECT_EQ(bb.Pixels_ox24RGB(150, 75), (TRGB{255, 255, 255}));
  // A paint without changes does not redraw.
  ASSERT_TRUE(v.PrepareBackBuffer(TRect{0, 0, 199, 99}));
  EXPECT_EQ(drawn, 1);
  // Zoom 200 with the origin moved: pixels double.
  v.OXBitmap().SetPixels_ox24RGB(10, 10, TRGB{0, 255, 0});
  v.SetZoom(200);
  v.SetViewXY(0, 0);
  ASSERT_TRUE(v.PrepareBackBuffer(TRect{0, 0, 199, 99}));
  // At 200 % with the origin at 0, image pixel (10, 10) covers screen pixels 20..21 on both axes.
  EXPECT_EQ(bb.Pixels_ox24RGB(20, 20), (TRGB{0, 255, 0}));
  EXPECT_EQ(bb.Pixels_ox24RGB(21, 21), (TRGB{0, 255, 0}));
  EXPECT_EQ(bb.Pixels_ox24RGB(22, 22), (TRGB{0, 0, 255}));
  // Without a window there is nothing to paint.
  v.window = false;
  // Without a window there is nothing to prepare, and the call fails.
  EXPECT_FALSE(v.PrepareBackBuffer(TRect{}));
}

TEST(OXView, DelayedFilterCountdown) {
  HeadlessView v;
  v.Load(400, 300);
  v.SetZoom(150);
  // The filter is delayed only when DelayZoomFilter is on and a filter other than rfNone is set.
  EXPECT_FALSE(v.FilterDelayed());
  EXPECT_EQ(v.timerStarts, 0);
  v.SetDelayZoomFilter(true);
  v.SetZoomFilter(rfFastLinear);
  v.SetZoom(120);
  EXPECT_TRUE(v.FilterDelayed());
  EXPECT_TRUE(v.timerRunning);
  // The countdown starts at DelayZoomTime, 4 by default.
  EXPECT_EQ(v.DelayCountdown(), 4);
  const int before = v.invalidations;
  for (int i = 0; i < 3; ++i) v.DelayTimerTick();
  EXPECT_TRUE(v.FilterDelayed());
  EXPECT_EQ(v.invalidations, before);
  // The last tick ends the delay, stops the timer and invalidates once, so the filtered picture is
  // drawn.
  v.DelayTimerTick();
  EXPECT_FALSE(v.FilterDelayed());
  EXPECT_FALSE(v.timerRunning);
  EXPECT_EQ(v.invalidations, before + 1);
  EXPECT_TRUE(v.BackBufferDirty());
  // Scrolling arms it too.
  v.SetZoom(400);
  // The ticks run the earlier countdown out, so FilterDelayed below can only come from the scroll.
  for (int i = 0; i < 4; ++i) v.DelayTimerTick();
  v.SetViewX(100);
  EXPECT_TRUE(v.FilterDelayed());
}

TEST(OXView, InteractionHint) {
  HeadlessView v;
  const int before = v.invalidations;
  v.SetInteractionHint("X=12 Y=34", 5, 6, "X=000 Y=000");
  EXPECT_EQ(v.InteractionHintText(), "X=12 Y=34");
  EXPECT_EQ(v.InteractionHintMinText(), "X=000 Y=000");
  EXPECT_EQ(v.InteractionHintX(), 5);
  EXPECT_EQ(v.InteractionHintY(), 6);
  // Setting a hint invalidates once.
  EXPECT_EQ(v.invalidations, before + 1);
  v.SetInteractionHint("", 0, 0, "ignored");
  // Empty text clears the hint; the other arguments are not kept then.
  EXPECT_TRUE(v.InteractionHintText().empty());
}

TEST(OXView, GetRenderRectangles) {
  HeadlessView v;
  v.Load(100, 80);
  int32_t xd, yd, dxd, dyd, xs, ys, dxs, dys;
  v.GetRenderRectangles(xd, yd, dxd, dyd, xs, ys, dxs, dys);
  // The destination is the centred image at (350, 260); the source is the whole 100 x 80 image.
  EXPECT_EQ(xd, 350);
  EXPECT_EQ(yd, 260);
  EXPECT_EQ(dxd, 100);
  EXPECT_EQ(dyd, 80);
  EXPECT_EQ(xs, 0);
  EXPECT_EQ(ys, 0);
  EXPECT_EQ(dxs, 100);
  EXPECT_EQ(dys, 80);
}

TEST(OXView, AlignmentSetters) {
  HeadlessView v;
  v.Load(100, 80);
  v.SetCenter(false);
  EXPECT_FALSE(v.Center());
  // Turning centring off falls back to left and top alignment.
  EXPECT_EQ(v.ImageHorizAlignment(), oxhLeft);
  EXPECT_EQ(v.ImageVertAlignment(), oxvTop);
  EXPECT_EQ(v.OffsetX(), 0);
  v.SetImageHorizAlignment(oxhRight);
  v.SetImageVertAlignment(oxvBottom);
  // 800 - 100 and 600 - 80.
  EXPECT_EQ(v.OffsetX(), 700);
  EXPECT_EQ(v.OffsetY(), 520);
  v.SetCenter(true);
  EXPECT_TRUE(v.Center());
  EXPECT_EQ(v.OffsetX(), 350);
}

}  // namespace
