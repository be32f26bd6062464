// The window's undo and redo steps over the processing component's undo
// store. One step of the user (a despeck of the shown page, or a despeck of
// every page) may leave several snapshots in the store, one per page it
// changed; the history remembers how many, so that one Undo takes them all
// back. Snapshots are tagged with their page (the store's multi-image
// index), and each is restored on its own page.
//
// The history also tells whether the document differs from what was last
// saved: it counts steps done and undone, and remembers the count at the
// last save.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ox {

class TOrvexProc;

class TOXEditHistory {
 public:
  // How many steps of the user the store keeps at least.
  static constexpr int32_t kSteps = 10;

  explicit TOXEditHistory(TOrvexProc& Proc);

  // Shows the given page before one of its snapshots is restored.
  std::function<void(int32_t Page)> ShowPage;

  // A file was opened (or the document emptied): no steps, nothing unsaved.
  void Reset();
  // Call before a step that may add up to `snapshots` snapshots: makes the
  // store deep enough.
  void Prepare(int32_t snapshots);
  // A step ended; it added the snapshots the store gained since `countBefore`.
  // A step that added none (nothing to do) is no step.
  void Done(int32_t countBefore);

  bool CanUndo() const { return !fUndoSteps.empty(); }
  bool CanRedo() const { return !fRedoSteps.empty(); }
  void Undo();
  void Redo();

  // The document was saved as it is now.
  void MarkSaved() { fSavedLevel = fLevel; }
  // Something changed that no step can take back (the shown page was
  // reloaded with other content, for instance).
  void MarkUnsaved() { fSavedLevel = -1; }
  bool Modified() const { return fLevel != fSavedLevel; }

  int32_t UndoSteps() const { return int32_t(fUndoSteps.size()); }
  int32_t RedoSteps() const { return int32_t(fRedoSteps.size()); }

 private:
  // Snapshots of operation 0 on top of the undo list copy the present state
  // (the one the window saves after every load): restoring them would
  // change nothing, so they go before an undo.
  void DropPresentCopies();
  // Drops the oldest steps beyond kSteps, with any snapshots below them.
  void Trim();

  TOrvexProc& fProc;
  std::vector<int32_t> fUndoSteps;  // snapshots per step, oldest first
  std::vector<int32_t> fRedoSteps;
  int64_t fLevel = 0;
  int64_t fSavedLevel = 0;
};

}  // namespace ox
