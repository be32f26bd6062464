#include "ui/app/edit_history.h"

#include <algorithm>
#include <numeric>

#include "proc/orvex_proc.h"

namespace ox {

TOXEditHistory::TOXEditHistory(TOrvexProc& Proc) : fProc(Proc) { Prepare(1); }

void TOXEditHistory::Reset() {
  fProc.ClearAllUndo();
  fProc.ClearAllRedo();
  fUndoSteps.clear();
  fRedoSteps.clear();
  fLevel = 0;
  fSavedLevel = 0;
}

void TOXEditHistory::Prepare(int32_t snapshots) {
  // Room for kSteps steps of this size, the load's snapshot and the
  // present-state copies; the history trims old steps itself.
  const int64_t need = int64_t(kSteps + 1) * std::max(snapshots, 1) + 4;
  if (fProc.UndoLimit() < need) fProc.SetUndoLimit(int32_t(std::min<int64_t>(need, 100000)));
}

void TOXEditHistory::Done(int32_t countBefore) {
  const int32_t added = fProc.UndoCount() - countBefore;
  if (added <= 0) return;
  // A new step ends the redo branch; the store cleared its redo list too.
  fRedoSteps.clear();
  if (fSavedLevel > fLevel) fSavedLevel = -1;  // the saved state is no longer reachable
  fUndoSteps.push_back(added);
  ++fLevel;
  Trim();
}

void TOXEditHistory::DropPresentCopies() {
  int32_t op = 0;
  TOXUndoSource source = oxuUnknown;
  while (fProc.UndoCount() > 0) {
    fProc.GetUndoInfo(0, source, op);
    if (op != 0) break;
    // Keep those that lie below the steps (the load's snapshot).
    const int32_t inSteps = std::accumulate(fUndoSteps.begin(), fUndoSteps.end(), 0);
    if (fProc.UndoCount() <= inSteps) break;
    fProc.ClearUndo();
  }
}

void TOXEditHistory::Trim() {
  while (int32_t(fUndoSteps.size()) > kSteps) {
    // Remove from the oldest end: whatever lies below the oldest step, then
    // the step's own snapshots.
    int32_t ops = fUndoSteps.front();
    fUndoSteps.erase(fUndoSteps.begin());
    while (ops > 0 && fProc.UndoCount() > 0) {
      const int32_t oldest = fProc.UndoCount() - 1;
      int32_t op = 0;
      TOXUndoSource source = oxuUnknown;
      fProc.GetUndoInfo(oldest, source, op);
      if (op != 0) --ops;
      fProc.ClearUndoAt(oldest);
    }
  }
}

void TOXEditHistory::Undo() {
  if (fUndoSteps.empty()) return;
  DropPresentCopies();
  const int32_t n = fUndoSteps.back();
  fUndoSteps.pop_back();
  for (int32_t k = 0; k < n && fProc.UndoCount() > 0; ++k) {
    const TOXUndoStore& list = fProc.UndoList();
    const int32_t page = list.MViewIndexes(list.Count() - 1);
    if (ShowPage) ShowPage(page);
    fProc.SetMViewIndex(page);
    fProc.Undo(true);
  }
  fRedoSteps.push_back(n);
  --fLevel;
}

void TOXEditHistory::Redo() {
  if (fRedoSteps.empty()) return;
  const int32_t n = fRedoSteps.back();
  fRedoSteps.pop_back();
  for (int32_t k = 0; k < n && fProc.RedoCount() > 0; ++k) {
    const TOXUndoStore& list = fProc.RedoList();
    const int32_t page = list.MViewIndexes(list.Count() - 1);
    if (ShowPage) ShowPage(page);
    fProc.SetMViewIndex(page);
    fProc.Redo(true);
  }
  fUndoSteps.push_back(n);
  ++fLevel;
}

}  // namespace ox
