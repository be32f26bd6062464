/*
 * Exercises the TOrvexProc frame around Despeck and the image-processing calls it builds on. The
 * tests cover the order of the undo, progress and finish events, how they count rows, and the undo
 * snapshot that can be replayed. They also cover format refusal and conversion, selection masks
 * that limit or blend the result, and how the component follows, refreshes and detaches from an
 * attached view. Most tests hold a TempDirGuard for the duration, and the colour test checks that
 * its snapshot lives in file storage. EventLog turns the component's callbacks into text so the
 * order can be compared as a whole.
 */
#include "proc/orvex_proc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/exceptions.h"
#include "support/fake_view.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

// Records the component's events in order, as text.
struct EventLog {
  std::vector<std::string> events;
  // The sender of the most recent event; each handler overwrites it, so tests check the last one.
  TOXObject* sender = nullptr;
  void Attach(TOrvexProc& proc) {
    proc.SetOnProgress([this](TOXObject* s, int per) {
      sender = s;
      events.push_back("progress " + std::to_string(per));
    });
    proc.SetOnFinishWork([this](TOXObject* s) {
      sender = s;
      events.push_back("finish");
    });
    proc.SetOnSaveUndo([this](TOXObject* s, TOXUndoSource src) {
      sender = s;
      events.push_back("saveundo " + std::to_string(int(src)));
    });
  }
};

// A white ox1g image with black specks of 1, 2 and 6 pixels.
void DrawSpecks(TOXBitmap& bmp) {
  ASSERT_TRUE(bmp.Allocate(16, 4, ox1g));
  bmp.Fill(1);
  bmp.SetPixels_ox1g(1, 1, false);  // single
  bmp.SetPixels_ox1g(5, 1, false);  // pair
  bmp.SetPixels_ox1g(6, 1, false);
  for (int x = 9; x < 15; ++x) bmp.SetPixels_ox1g(x, 2, false);  // six in a row
}

// The undo event comes before any progress. The four rows then report 28, 57, 85, 114 by the
// worker's row formula, followed by an explicit 100 and finish. At size 2 the single and the pair
// go and the run of six stays.
TEST(ProcFrame, DespeckReportsEveryRowThenOneHundredThenFinish) {
  oxtest::TempDirGuard temp;
  TOXObject owner;
  TOrvexProc proc(&owner);
  DrawSpecks(*proc.AttachedOXBitmap());
  EventLog log;
  log.Attach(proc);
  proc.Despeck(0, 2, true);
  const std::vector<std::string> expected = {"saveundo 1", "progress 28", "progress 57", "progress 85",
                                             "progress 114", "progress 100", "finish"};
  EXPECT_EQ(log.events, expected);
  EXPECT_EQ(log.sender, &proc);
  TOXBitmap& bmp = *proc.AttachedOXBitmap();
  EXPECT_TRUE(bmp.Pixels_ox1g(1, 1));
  EXPECT_TRUE(bmp.Pixels_ox1g(5, 1));
  EXPECT_FALSE(bmp.Pixels_ox1g(9, 2)) << "a group of six stays at pixel size 2";
  ASSERT_EQ(proc.UndoCount(), 1);
  EXPECT_EQ(proc.UndoCaptions(0), "Despeck");
  TOXUndoSource source;
  int32_t op;
  proc.GetUndoInfo(0, source, op);
  EXPECT_EQ(source, oxuImage);
  EXPECT_EQ(op, 79);
}

// Size zero produces no event, no undo entry and no change. A negative size throws EOXException
// before any event or snapshot.
TEST(ProcFrame, ZeroPixelsDoesNothingNegativeIsRefusedBeforeTheFrame) {
  oxtest::TempDirGuard temp;
  TOXObject owner;
  TOrvexProc proc(&owner);
  DrawSpecks(*proc.AttachedOXBitmap());
  EventLog log;
  log.Attach(proc);
  proc.Despeck(0, 0, true);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(proc.UndoCount(), 0);
  EXPECT_FALSE(proc.AttachedOXBitmap()->Pixels_ox1g(1, 1));
  EXPECT_THROW(proc.Despeck(0, -3, true), EOXException);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(proc.UndoCount(), 0);
}

// The count of removed groups follows the pixel size: the single and the
// pair at 2, all three groups at 6, nothing after a size-0 call.
TEST(ProcFrame, DespeckCountsTheGroupsItRemoved) {
  oxtest::TempDirGuard temp;
  TOXObject owner;
  TOrvexProc proc(&owner);
  proc.SetUndoLimit(0);
  for (auto [pixels, groups] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{6, 3}, std::pair{0, 0}}) {
    // Each round redraws the specks, because the previous call removed some. The final size-0 call
    // must report 0, not keep the previous count.
    DrawSpecks(*proc.AttachedOXBitmap());
    proc.Despeck(0, pixels, true);
    EXPECT_EQ(proc.LastRemovedSpecks(), groups) << "pixel size " << pixels;
  }
}

// With default settings an ox24RGB image is converted to ox1g before the despeck, while the undo
// snapshot keeps the original format. Undo restores both the format and the black pixel.
TEST(ProcFrame, ColourImageIsSnapshotThenReducedAndUndoBringsItBack) {
  oxtest::TempDirGuard temp;
  TOXObject owner;
  TOrvexProc proc(&owner);
  TOXBitmap& bmp = *proc.AttachedOXBitmap();
  ASSERT_TRUE(bmp.Allocate(8, 6, ox24RGB));
  bmp.Fill(0xFFFFFF);
  bmp.SetPixels_ox24RGB(3, 3, TRGB{0, 0, 0});
  proc.Despeck(0, 1, false);
  EXPECT_EQ(bmp.PixelFormat(), ox1g);
  EXPECT_TRUE(bmp.Pixels_ox1g(3, 3)) << "the black speck is gone";
  ASSERT_EQ(proc.UndoCount(), 1);
  auto* snapshot = dynamic_cast<TOXBitmap*>(proc.UndoList().UndoObjects(0));
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->PixelFormat(), ox24RGB);
  EXPECT_EQ(snapshot->Location(), oxFile);
  proc.Undo();
  EXPECT_EQ(bmp.PixelFormat(), ox24RGB);
  EXPECT_EQ(bmp.Pixels_ox24RGB(3, 3), (TRGB{0, 0, 0}));
}

// With automatic conversion off the ox24RGB format is refused: the snapshot is still taken, but
// there is no progress, no finish and no change to the pixels.
TEST(ProcFrame, RefusedFormatLeavesTheImageButKeepsTheSnapshot) {
  oxtest::TempDirGuard temp;
  TOXObject owner;
  TOrvexProc proc(&owner);
  proc.SetAutoConvertFormat(false);
  TOXBitmap& bmp = *proc.AttachedOXBitmap();
  ASSERT_TRUE(bmp.Allocate(8, 6, ox24RGB));
  bmp.Fill(0x123456);
  EventLog log;
  log.Attach(proc);
  proc.Despeck(0, 5, true);
  EXPECT_EQ(bmp.PixelFormat(), ox24RGB);
  EXPECT_EQ(bmp.Pixels_ox24RGB(0, 0), TColor2TRGB(0x123456));
  const std::vector<std::string> expected = {"saveundo 1"};
  EXPECT_EQ(log.events, expected) << "no progress and no finish";
  EXPECT_EQ(proc.UndoCount(), 1);
}

// A TOrvexProc made without an owner starts with AutoUndo off, so a snapshot is only taken once it
// is set.
TEST(ProcFrame, WithoutOwnerNoSnapshotsUntilAutoUndoIsSet) {
  oxtest::TempDirGuard temp;
  TOrvexProc proc;
  EXPECT_FALSE(proc.AutoUndo());
  DrawSpecks(*proc.AttachedOXBitmap());
  proc.Despeck(0, 1, true);
  EXPECT_EQ(proc.UndoCount(), 0);
  proc.SetAutoUndo(true);
  proc.Despeck(0, 1, true);
  EXPECT_EQ(proc.UndoCount(), 1);
}

// An invalid view makes Despeck throw with this message before any event or snapshot.
TEST(ProcFrame, NoValidBitmapRaisesBeforeAnything) {
  oxtest::FakeView view;
  view.valid = false;
  TOXObject owner;
  TOrvexProc proc(&owner);
  proc.SetAttachedOrvex(&view);
  EventLog log;
  log.Attach(proc);
  try {
    proc.Despeck(0, 5, true);
    FAIL() << "must raise";
  } catch (const EOXException& e) {
    EXPECT_STREQ(e.what(), "Active layer does not contain bitmap");
  }
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(proc.UndoCount(), 0);
}

// One edit gives the view exactly one update and one image change, with the reason
// oxurImageEdited.
TEST(ProcFrame, ViewIsRefreshedAfterAnEdit) {
  oxtest::TempDirGuard temp;
  oxtest::FakeView view;
  TOrvexProc proc;
  proc.SetAttachedOrvex(&view);
  EXPECT_EQ(proc.AttachedOXBitmap(), view.bitmap.get());
  DrawSpecks(*view.bitmap);
  proc.Despeck(0, 1, true);
  EXPECT_TRUE(view.bitmap->Pixels_ox1g(1, 1));
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(view.imageChanges, 1);
  ASSERT_EQ(view.reasons.size(), 1u);
  EXPECT_EQ(view.reasons[0], oxurImageEdited);
}

// The component follows the view's bitmap when the view replaces it. Once the view is destroyed it
// falls back to an empty bitmap of its own. Attaching a bitmap directly detaches from the view and
// removes its listener and client entries.
TEST(ProcFrame, FollowsTheViewsBitmapAndForgetsADestroyedView) {
  auto view = std::make_unique<oxtest::FakeView>();
  TOrvexProc proc;
  proc.SetAttachedOrvex(view.get());
  EXPECT_EQ(view->listeners.size(), 1u);
  view->ReplaceBitmap();
  EXPECT_EQ(proc.AttachedOXBitmap(), view->bitmap.get());
  view.reset();
  EXPECT_EQ(proc.AttachedOrvex(), nullptr);
  ASSERT_NE(proc.AttachedOXBitmap(), nullptr);
  EXPECT_TRUE(proc.AttachedOXBitmap()->IsEmpty()) << "an own, fresh bitmap";

  oxtest::FakeView other;
  proc.SetAttachedOrvex(&other);
  TOXBitmap mine(2, 2, ox8g);
  proc.SetAttachedOXBitmap(&mine);
  EXPECT_EQ(proc.AttachedOrvex(), nullptr);
  EXPECT_TRUE(other.listeners.empty()) << "stopped listening";
  EXPECT_TRUE(other.clients.empty());
}

// The mask's bounding box, (2,2)-(7,7), sets the cut-out, and within it only selected pixels
// change. Its six rows give six progress reports plus the final 100.
TEST(ProcFrame, SelectionLimitsTheWorkToSelectedPixels) {
  oxtest::TempDirGuard temp;
  oxtest::FakeView view;
  TOrvexProc proc;
  proc.SetAttachedOrvex(&view);
  TOXBitmap& bmp = *view.bitmap;
  ASSERT_TRUE(bmp.Allocate(20, 10, ox1g));
  bmp.Fill(1);
  // Two single specks inside the selection's box, one selected, one not;
  // one speck outside the box.
  bmp.SetPixels_ox1g(3, 3, false);
  bmp.SetPixels_ox1g(6, 6, false);
  bmp.SetPixels_ox1g(15, 8, false);
  view.mask = std::make_unique<TOXMask>();
  view.mask->AllocateBits(20, 10, 1);
  view.mask->SetRectangle(2, 2, 4, 4, 255);
  view.mask->SetPixel(7, 7, 255);  // widens the box to (2,2)-(7,7); (6,6) stays unselected
  std::vector<int> progress;
  proc.SetOnProgress([&](TOXObject*, int per) { progress.push_back(per); });
  proc.Despeck(0, 1, true);
  EXPECT_TRUE(bmp.Pixels_ox1g(3, 3));
  EXPECT_FALSE(bmp.Pixels_ox1g(6, 6)) << "not selected: unchanged";
  EXPECT_FALSE(bmp.Pixels_ox1g(15, 8)) << "outside the box: unchanged";
  ASSERT_FALSE(progress.empty());
  // The cut-out has 6 rows: 6 reports and the final 100.
  EXPECT_EQ(progress.size(), 7u);
}

// The work bitmap is the two-pixel cut-out of the mask's box. Each pixel becomes old + floor((new
// - old) * mask / 256), and pixels with a zero mask keep their value.
TEST(ProcFrame, EightBitMaskBlendsTheResult) {
  oxtest::FakeView view;
  TOrvexProc proc;
  proc.SetAttachedOrvex(&view);
  TOXBitmap& bmp = *view.bitmap;
  ASSERT_TRUE(bmp.Allocate(4, 1, ox8g));
  bmp.Fill(100);
  view.mask = std::make_unique<TOXMask>();
  view.mask->AllocateBits(4, 1, 8);
  view.mask->SetPixel(1, 0, 128);
  view.mask->SetPixel(2, 0, 255);
  int32_t x1, y1, x2, y2;
  TOXBitmap* work = nullptr;
  TOXMask* mask = nullptr;
  ASSERT_TRUE(proc.BeginImageProcessing(TOXPixelFormatSet{ox8g}, x1, y1, x2, y2, "Test", work, mask, 1, true));
  ASSERT_NE(work, &bmp);
  EXPECT_EQ(work->Width(), 2);
  work->Fill(200);
  proc.EndImageProcessing(work, mask);
  EXPECT_EQ(bmp.Pixels_ox8(0, 0), 100);
  EXPECT_EQ(bmp.Pixels_ox8(1, 0), 150) << "100 + floor(100 * 128 / 256)";
  EXPECT_EQ(bmp.Pixels_ox8(2, 0), 199) << "100 + floor(100 * 255 / 256)";
  EXPECT_EQ(bmp.Pixels_ox8(3, 0), 100);
}

// Analysis hands out a cut-out of the selection's box; writes to it are not copied back and no
// undo entry is made.
TEST(ProcFrame, AnalysisMakesACutOutButWritesNothingBack) {
  oxtest::FakeView view;
  TOrvexProc proc;
  proc.SetAttachedOrvex(&view);
  ASSERT_TRUE(view.bitmap->Allocate(6, 6, ox8g));
  view.bitmap->Fill(10);
  view.mask = std::make_unique<TOXMask>();
  view.mask->AllocateBits(6, 6, 1);
  view.mask->SetRectangle(1, 1, 2, 3, 255);
  int32_t x1, y1, x2, y2;
  TOXBitmap* work = nullptr;
  TOXMask* mask = nullptr;
  ASSERT_TRUE(proc.BeginImageAnalysis(TOXPixelFormatSet{}, x1, y1, x2, y2, work, mask));
  EXPECT_EQ(x2, 2);
  EXPECT_EQ(y2, 3);
  work->Fill(99);
  proc.EndImageAnalysis(work);
  EXPECT_EQ(view.bitmap->Pixels_ox8(1, 1), 10);
  EXPECT_EQ(proc.UndoCount(), 0);
}

// Legacy mode stays on for ox24RGB and is switched off when asked about ox48RGB.
TEST(ProcFrame, LegacyBitmapIsSwitchedOffForFormatsItCannotHold) {
  oxtest::FakeView view;
  TOrvexProc proc;
  proc.SetAttachedOrvex(&view);
  view.legacy = true;
  proc.CheckLegacyBitmap(ox24RGB);
  EXPECT_TRUE(view.legacy);
  proc.CheckLegacyBitmap(ox48RGB);
  EXPECT_FALSE(view.legacy);
}

}  // namespace
}  // namespace ox
