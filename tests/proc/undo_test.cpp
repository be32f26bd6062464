/*
 * Tests the undo and redo lists of TOrvexProc on a 4x3 8-bit grey bitmap that starts filled with
 * zero. Each snapshot is captioned with its fill value and stores that value as its operation
 * number, so a caption or an operation code shows which state an entry holds. Index 0 is always
 * the newest entry. The tests cover eviction at the limit, moving entries between the undo and
 * redo lists, partial restores, event handlers, clearing, out-of-range reads, and the temporary
 * files that hold large snapshots.
 */
#include <gtest/gtest.h>

#include "proc/orvex_proc.h"
#include "support/open_files.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

class Undo : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse, so owner_ exists before its
  // address reaches proc_, and temp_ outlives proc_.
  Undo() : proc_(&owner_) {
    bmp().Allocate(4, 3, ox8g);
    bmp().Fill(0);
  }
  TOXBitmap& bmp() { return *proc_.AttachedOXBitmap(); }
  // Makes the image show `v` and saves a snapshot captioned with it.
  void SaveState(uint8_t v, bool clearRedo = false) {
    bmp().Fill(v);
    // The caption is the decimal text of v, and v is also the operation number that GetUndoInfo
    // reads back.
    proc_.SaveUndo(std::to_string(v), oxuImage, clearRedo, v);
  }
  // Every fill is uniform, so one pixel stands for the whole image.
  uint8_t Shown() { return bmp().Pixels_ox8(0, 0); }

  oxtest::TempDirGuard temp_;
  TOXObject owner_;
  TOrvexProc proc_;
};

TEST_F(Undo, LimitOneKeepsOnlyTheNewestSnapshot) {
  SaveState(1);
  SaveState(2);
  // With the default limit, the second save evicts the first, so only snapshot "2" remains.
  EXPECT_EQ(proc_.UndoCount(), 1);
  EXPECT_EQ(proc_.UndoCaptions(0), "2");
}

TEST_F(Undo, LimitThreeKeepsTheLastThree) {
  proc_.SetUndoLimit(3);
  for (uint8_t v = 1; v <= 4; ++v) SaveState(v);
  ASSERT_EQ(proc_.UndoCount(), 3);
  EXPECT_EQ(proc_.UndoCaptions(0), "4");
  EXPECT_EQ(proc_.UndoCaptions(1), "3");
  EXPECT_EQ(proc_.UndoCaptions(2), "2");
  // Snapshot "1" was evicted by the fourth save, and an index past the end reads as an empty
  // caption.
  EXPECT_EQ(proc_.UndoCaptions(3), "");
  TOXUndoSource s;
  int32_t op;
  // Index 1 is the second-newest entry, snapshot "3", whose operation number is 3.
  proc_.GetUndoInfo(1, s, op);
  EXPECT_EQ(op, 3);
}

TEST_F(Undo, UndoWithoutRedoKeepsTheSnapshot) {
  SaveState(7);
  bmp().Fill(9);
  // Undo(false) restores the newest snapshot but leaves it in the list and puts nothing on the
  // redo list.
  proc_.Undo(false);
  EXPECT_EQ(Shown(), 7);
  EXPECT_EQ(proc_.UndoCount(), 1);
  EXPECT_EQ(proc_.RedoCount(), 0);
  bmp().Fill(9);
  proc_.Undo(false);
  EXPECT_EQ(Shown(), 7) << "the snapshot can be restored again";
}

TEST_F(Undo, UndoWithRedoMovesThePresentToRedoAndBack) {
  SaveState(7);
  bmp().Fill(9);
  // Undo(true) consumes the snapshot and saves the present image (9) as a redo entry. That entry
  // carries the undone caption "7", while Redo brings back the 9.
  proc_.Undo(true);
  EXPECT_EQ(Shown(), 7);
  EXPECT_EQ(proc_.UndoCount(), 0);
  ASSERT_EQ(proc_.RedoCount(), 1);
  EXPECT_EQ(proc_.RedoCaptions(0), "7");
  proc_.Redo(true);
  EXPECT_EQ(Shown(), 9);
  EXPECT_EQ(proc_.RedoCount(), 0);
  EXPECT_EQ(proc_.UndoCount(), 1);
  proc_.Undo(true);
  EXPECT_EQ(Shown(), 7);
}

TEST_F(Undo, UndoSeveralStepsAtOnce) {
  proc_.SetUndoLimit(3);
  SaveState(1);
  SaveState(2);
  SaveState(3);
  bmp().Fill(4);
  // Undo entries are "3" at index 0, "2" at index 1 and "1" at index 2; restoring index 1 consumes
  // "3" and "2" and leaves "1". Both the present image (4) and state 3 go to the redo list.
  proc_.UndoAt(1, true);  // back to the state of the second snapshot
  EXPECT_EQ(Shown(), 2);
  ASSERT_EQ(proc_.UndoCount(), 1);
  EXPECT_EQ(proc_.UndoCaptions(0), "1");
  ASSERT_EQ(proc_.RedoCount(), 2);
  proc_.Redo(true);  // newest redo entry: the state after the second step
  EXPECT_EQ(Shown(), 3);
  proc_.Redo(true);
  EXPECT_EQ(Shown(), 4);
  EXPECT_EQ(proc_.RedoCount(), 0);
}

TEST_F(Undo, SavingWithClearRedoEmptiesTheRedoList) {
  SaveState(1);
  proc_.Undo(true);
  ASSERT_EQ(proc_.RedoCount(), 1);
  // Saving without clearRedo keeps the redo entry from the Undo above.
  SaveState(2, false);
  EXPECT_EQ(proc_.RedoCount(), 1);
  SaveState(3, true);
  EXPECT_EQ(proc_.RedoCount(), 0);
}

TEST_F(Undo, TinyImagesAreNotSavedButTheEventFires) {
  int events = 0;
  proc_.SetOnSaveUndo([&](TOXObject*, TOXUndoSource) { ++events; });
  // A 1x100 image is too small to be saved, yet the save-undo event still fires once.
  bmp().Allocate(1, 100, ox8g);
  proc_.SaveUndo();
  EXPECT_EQ(proc_.UndoCount(), 0);
  EXPECT_EQ(events, 1);
}

TEST_F(Undo, LimitZeroOrNegativeSavesNothingAndSendsNothing) {
  int events = 0;
  proc_.SetOnSaveUndo([&](TOXObject*, TOXUndoSource) { ++events; });
  // Limits of 0 and -1 behave alike for both lists.
  for (int32_t limit : {0, -1}) {
    proc_.SetUndoLimit(limit);
    SaveState(3);
    proc_.SaveRedo();
    EXPECT_EQ(proc_.UndoCount(), 0);
    EXPECT_EQ(proc_.RedoCount(), 0);
  }
  EXPECT_EQ(events, 0);
}

TEST_F(Undo, HandlerCanTakeOverTheRestore) {
  SaveState(5);
  bmp().Fill(6);
  bool seen = false;
  proc_.SetOnUndoRedoEvent([&](TOXObject* s, bool isUndo, TOXUndoSource src, TOXObject* obj, int32_t, bool& handled) {
    seen = s == &proc_ && isUndo && src == oxuImage && obj != nullptr;
    // Setting handled tells the component to skip its own restore, so the image keeps the 6.
    handled = true;
  });
  proc_.Undo(false);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Shown(), 6) << "handled: the component did not restore";
}

TEST_F(Undo, UndoRectRestoresOnlyTheRectangle) {
  SaveState(1);
  bmp().Fill(2);
  // Corners (2,1) and (1,2) give the inclusive rectangle x 1..2, y 1..2: pixel (2,2) is restored,
  // while (0,0) and (3,2) keep the 2. The snapshot stays in the list.
  proc_.UndoRect(2, 1, 1, 2);  // corners in any order
  EXPECT_EQ(bmp().Pixels_ox8(0, 0), 2);
  EXPECT_EQ(bmp().Pixels_ox8(1, 1), 1);
  EXPECT_EQ(bmp().Pixels_ox8(2, 2), 1);
  EXPECT_EQ(bmp().Pixels_ox8(3, 2), 2);
  EXPECT_EQ(proc_.UndoCount(), 1);
}

TEST_F(Undo, ClearOperationsAndOutOfRangeReads) {
  proc_.SetUndoLimit(5);
  for (uint8_t v = 1; v <= 4; ++v) SaveState(v);
  // ClearUndo drops the newest entry "4" and leaves "3", "2", "1"; ClearUndoAt(1) then drops "2".
  proc_.ClearUndo();
  EXPECT_EQ(proc_.UndoCaptions(0), "3");
  proc_.ClearUndoAt(1);
  EXPECT_EQ(proc_.UndoCount(), 2);
  EXPECT_EQ(proc_.UndoCaptions(1), "1");
  proc_.ClearUndoAt(17);  // ignored
  EXPECT_EQ(proc_.UndoCount(), 2);
  proc_.ClearAllUndo();
  EXPECT_FALSE(proc_.CanUndo());
  // The list is empty here, so even index 0 is out of range and each reader returns its default.
  const TOXUndoStore& list = proc_.UndoList();
  EXPECT_EQ(list.Captions(3), "");
  EXPECT_EQ(list.UndoObjects(3), nullptr);
  EXPECT_EQ(list.UndoSources(-1), oxuUnknown);
  EXPECT_EQ(list.UndoOperations(0), 0);
  EXPECT_EQ(list.MViewIndexes(0), -1);
  EXPECT_EQ(list.LayerIndexes(0), -1);
}

TEST(UndoFiles, SnapshotsLiveInTemporaryFilesExactlyAsLongAsTheyExist) {
  oxtest::TempDirGuard temp;
  TOXObject owner;
  TOrvexProc proc(&owner);
  proc.SetUndoLimit(2);
  TOXBitmap& bmp = *proc.AttachedOXBitmap();
  // At 3 bytes per pixel, 1000x1000 pixels give the 3,000,000-byte file buffer checked below.
  ASSERT_TRUE(bmp.Allocate(1000, 1000, ox24RGB));
  EXPECT_EQ(oxtest::CountOpenFiles(temp.Path() + "IMG-"), 0);
  proc.SaveUndo();
  auto* snapshot = dynamic_cast<TOXBitmap*>(proc.UndoList().UndoObjects(0));
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->Location(), oxFile);
  EXPECT_EQ(snapshot->FileBuffer().Size(), 3000000);
  EXPECT_EQ(oxtest::CountOpenFiles(temp.Path() + "IMG-"), 1);
  proc.SaveUndo();
  EXPECT_EQ(oxtest::CountOpenFiles(temp.Path() + "IMG-"), 2);
  // With a limit of 2, the third snapshot evicts the oldest, and that snapshot's file is closed.
  proc.SaveUndo();  // evicts the oldest
  EXPECT_EQ(oxtest::CountOpenFiles(temp.Path() + "IMG-"), 2);
  // Clearing closes every snapshot file and leaves the temporary folder empty.
  proc.ClearAllUndo();
  EXPECT_EQ(oxtest::CountOpenFiles(temp.Path() + "IMG-"), 0);
  EXPECT_EQ(temp.EntryCount(), 0);
}

}  // namespace
}  // namespace ox
