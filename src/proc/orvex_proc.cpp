/*
 * Runs the frame that every image operation shares, and keeps undo and redo for the attached
 * bitmap. An operation calls BeginImageProcessing or BeginImageAnalysis to check the image, take
 * an undo snapshot when AutoUndo is on, check the format, and pick either the whole bitmap or a
 * cut-out of the selection's bounding box. The worker runs on that bitmap, and the matching End
 * call writes a processed cut-out back through the mask, frees fCutOut and refreshes the view.
 * Snapshots sit in two TOXUndoStore lists, oldest first, while public positions count from the
 * newest entry. UndoAt and RedoAt with the automatic counterpart move entries to the other list,
 * adding a fresh snapshot of the present state.
 */
#include "proc/orvex_proc.h"

#include <algorithm>

#include "image/exceptions.h"
#include "image/messages.h"
#include "proc/despeck.h"

namespace ox {

TOrvexProc::TOrvexProc(TOXObject* Owner) : fAutoUndo(Owner != nullptr) {}

std::unique_ptr<TOrvexProc> TOrvexProc::CreateFromBitmap(TOXBitmap* Bitmap) {
  // The owner is null, so AutoUndo is off for components made by either factory.
  auto proc = std::make_unique<TOrvexProc>(nullptr);
  proc->SetAttachedOXBitmap(Bitmap);
  return proc;
}

std::unique_ptr<TOrvexProc> TOrvexProc::CreateFromBitmap(TOXDib* Bitmap) {
  auto proc = std::make_unique<TOrvexProc>(nullptr);
  proc->SetAttachedBitmap(Bitmap);
  return proc;
}

TOrvexProc::~TOrvexProc() {
  fUndoList.ClearAll();
  fRedoList.ClearAll();
}

// ---------------------------------------------------------------- Frame

void TOrvexProc::Update() {
  if (!fTarget.Bitmap()) return;
  // The alpha channel is dropped only when a platform bitmap is attached, and before the change is
  // signalled.
  if (fTarget.PlatformBitmap()) fTarget.Bitmap()->RemoveAlphaChannel(false);
  fTarget.Bitmap()->Changed();
  if (fTarget.View()) {
    fTarget.View()->SetUpdateReason(oxurImageEdited);
    fTarget.View()->Update();
    fTarget.View()->ImageChange();
  }
}

// Without a view, only the bitmap's presence is checked; with a view, its IsValidBitmap must also
// hold.
void TOrvexProc::CheckImage() {
  if (!fTarget.Bitmap() || (fTarget.View() && !fTarget.View()->IsValidBitmap()))
    throw EOXException("Active layer does not contain bitmap");
}

bool TOrvexProc::CheckFormat(TOXPixelFormatSet allowedFormats) {
  // The target is rewrapped before its bitmap is read, and a false result makes both Begin methods
  // return false.
  fTarget.Rewrap();
  if (!fTarget.Bitmap()) return false;
  return fTarget.Bitmap()->CheckFormat(allowedFormats, fAutoConvertFormat);
}

// By default the work rectangle is the whole image, with exclusive right and bottom edges. The
// mask is handed back whatever Selected() says, and the Begin methods test only that mask. True is
// returned only for a selected, non-empty mask.
bool TOrvexProc::GetReSel(int32_t& fSX1, int32_t& fSY1, int32_t& fSX2, int32_t& fSY2, std::vector<TPoint>& PolySel,
                          int32_t& PolySelCount, TOXMask*& mask) {
  fSX1 = 0;
  fSY1 = 0;
  fSX2 = fTarget.Bitmap() ? fTarget.Bitmap()->Width() : 0;
  fSY2 = fTarget.Bitmap() ? fTarget.Bitmap()->Height() : 0;
  mask = nullptr;
  PolySel.clear();
  PolySelCount = 0;
  if (!fTarget.View()) return false;
  mask = fTarget.View()->SelectionMask();
  if (fTarget.View()->Selected() && mask && !mask->IsEmpty()) {
    fSX1 = mask->X1();
    fSY1 = mask->Y1();
    // The mask's X2 and Y2 are inclusive, so adding 1 gives exclusive edges: mask columns 10..19
    // give fSX1 10 and fSX2 20.
    fSX2 = mask->X2() + 1;
    fSY2 = mask->Y2() + 1;
    PolySel = fTarget.View()->PolySelPoints();
    PolySelCount = int32_t(PolySel.size());
    return true;
  }
  return false;
}

TOXBitmap* TOrvexProc::CutOut(const TOXMask& mask, bool withAlpha, int32_t& x1, int32_t& y1, int32_t& x2,
                               int32_t& y2) {
  TOXBitmap& image = *fTarget.Bitmap();
  // Any earlier cut-out is replaced. Its size comes from the inclusive bounds: X1 10 and X2 19
  // give a width of 10.
  fCutOut = std::make_unique<TOXBitmap>();
  fCutOut->Allocate(mask.X2() - mask.X1() + 1, mask.Y2() - mask.Y1() + 1, image.PixelFormat());
  image.CopyPaletteTo(*fCutOut);
  image.CopyRectTo(*fCutOut, mask.X1(), mask.Y1(), 0, 0, fCutOut->Width(), fCutOut->Height(), withAlpha);
  // The work rectangle becomes the whole cut-out, replacing the image coordinates GetReSel wrote.
  x1 = 0;
  y1 = 0;
  x2 = fCutOut->Width();
  y2 = fCutOut->Height();
  return fCutOut.get();
}

bool TOrvexProc::BeginImageProcessing(TOXPixelFormatSet allowedFormats, int32_t& x1, int32_t& y1, int32_t& x2,
                                      int32_t& y2, const std::string& OpName, TOXBitmap*& ProcBitmap, TOXMask*& mask,
                                      int32_t OpID, bool ExtractROI) {
  // CheckImage throws before anything is saved. The snapshot is taken before CheckFormat, so it
  // holds the image before any conversion, and it stays in the list even when the format check
  // then returns false.
  CheckImage();
  if (fAutoUndo) SaveUndo(OpName, oxuImage, true, OpID);
  if (!CheckFormat(allowedFormats)) return false;
  std::vector<TPoint> poly;
  int32_t polyCount = 0;
  GetReSel(x1, y1, x2, y2, poly, polyCount, mask);
  // When ExtractROI is false, the worker gets the whole bitmap with the rectangle from GetReSel.
  ProcBitmap = (ExtractROI && mask && !mask->IsEmpty()) ? CutOut(*mask, true, x1, y1, x2, y2) : fTarget.Bitmap();
  return true;
}

void TOrvexProc::EndImageProcessing(TOXBitmap* ProcBitmap, TOXMask* mask) {
  // Write-back happens only when a cut-out was processed and a mask exists; the cut-out is copied
  // into the image through the mask.
  if (ProcBitmap && ProcBitmap != fTarget.Bitmap() && mask) {
    mask->CopyOXBitmap(*fTarget.Bitmap(), *ProcBitmap, false, true, false);
    TOXBitmap* cutAlpha = ProcBitmap->AlphaChannelOpt();
    // Alpha is written back only when the cut-out has an alpha channel that is not full, and the
    // image's alpha is then marked not full.
    if (cutAlpha && !cutAlpha->Full()) {
      TOXBitmap* alpha = fTarget.Bitmap()->AlphaChannel();
      if (alpha) {
        mask->CopyOXBitmap(*alpha, *cutAlpha, false, true, false);
        alpha->SetFull(false);
      }
    }
  }
  // Only the cut-out is freed; Update runs in every case.
  if (fCutOut && ProcBitmap == fCutOut.get()) fCutOut.reset();
  Update();
}

bool TOrvexProc::BeginImageAnalysis(TOXPixelFormatSet allowedFormats, int32_t& x1, int32_t& y1, int32_t& x2,
                                    int32_t& y2, TOXBitmap*& ProcBitmap, TOXMask*& mask) {
  CheckImage();
  if (!CheckFormat(allowedFormats)) return false;
  std::vector<TPoint> poly;
  int32_t polyCount = 0;
  GetReSel(x1, y1, x2, y2, poly, polyCount, mask);
  // Analysis cuts out whenever the mask is non-empty, without alpha, and saves no undo.
  ProcBitmap = (mask && !mask->IsEmpty()) ? CutOut(*mask, false, x1, y1, x2, y2) : fTarget.Bitmap();
  return true;
}

void TOrvexProc::EndImageAnalysis(TOXBitmap* ProcBitmap) {
  if (fCutOut && ProcBitmap == fCutOut.get()) fCutOut.reset();
}

void TOrvexProc::CheckLegacyBitmap(TOXPixelFormat PixelFormat) {
  static const TOXPixelFormatSet needMemory{ox8p, ox16g, ox32f, oxCMYK, ox48RGB, oxCIELab};
  // While a view uses its legacy bitmap, moving to one of these formats turns that mode off.
  if (fTarget.View() && fTarget.View()->LegacyBitmap() && needMemory.Contains(PixelFormat))
    fTarget.View()->SetLegacyBitmap(false);
}

void TOrvexProc::FinishWork() {
  // Progress reaches 100 before the finish event fires.
  if (fOnProgress) fOnProgress(this, 100);
  if (fOnFinishWork) fOnFinishWork(this);
}

// ---------------------------------------------------------------- Operations

void TOrvexProc::Despeck(int32_t NoiseColor, int32_t PixelsCount, bool CheckDiagonals) {
  // The count is reset first, so every early return leaves it at 0.
  fLastRemovedSpecks = 0;
  // A count of 0 returns before the negative check and before any undo snapshot.
  if (PixelsCount == 0) return;
  if (PixelsCount < 0) throw EOXException("Despeck: the pixel count must not be negative");
  const std::string name = OXMessage(MSG_DESPECK);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TOXBitmap* procBitmap = nullptr;
  TOXMask* mask = nullptr;
  // Only ox1g bitmaps are processed. A false return skips the worker, EndImageProcessing and
  // FinishWork.
  if (!BeginImageProcessing(TOXPixelFormatSet{ox1g}, x1, y1, x2, y2, name, procBitmap, mask, kOpDespeck, true))
    return;
  DespeckWorker(*procBitmap, x1, y1, x2, y2, NoiseColor, PixelsCount, CheckDiagonals, fOnProgress, this,
                &fLastRemovedSpecks);
  EndImageProcessing(procBitmap, mask);
  FinishWork();
}

// ---------------------------------------------------------------- Undo

std::unique_ptr<TOXObject> TOrvexProc::MakeSnapshot(TOXUndoSource Source) {
  // A null result makes SaveUndo and SaveRedo add nothing, though they still fire fOnSaveUndo.
  if (Source != oxuImage) {
    // Selections, objects and layers are the view's to serialise; a plain
    // view has none of them.
    return nullptr;
  }
  // An image narrower or shorter than 2 pixels gives no snapshot.
  if (fTarget.Bitmap()->Width() < 2 || fTarget.Bitmap()->Height() < 2) return nullptr;
  auto snapshot = std::make_unique<TOXBitmap>();
  snapshot->SetMinFileSize(0);
  snapshot->SetLocation(fUndoLocation);
  snapshot->Assign(*fTarget.Bitmap());
  return snapshot;
}

void TOrvexProc::AddSnapshot(TOXUndoStore& list, std::unique_ptr<TOXObject> snapshot, const std::string& Caption,
                             TOXUndoSource Source, int32_t Operation) {
  while (list.Count() > 0 && list.Count() >= EffectiveUndoLimit()) list.ClearAt(0, true);
  list.Add(std::move(snapshot), Source, Operation, fMViewIndex);
  const int32_t idx = list.Count() - 1;
  if (!Caption.empty()) list.SetCaptions(idx, Caption);
  // The layer index is recorded only for image snapshots taken with a view; otherwise it stays -1,
  // and Restore then uses the target bitmap.
  if (fTarget.View() && Source == oxuImage) list.SetLayerIndexes(idx, fTarget.View()->LayersCurrent());
}

void TOrvexProc::SaveUndo(const std::string& Caption, TOXUndoSource Source, bool ClearRedo, int32_t Operation) {
  // A zero or negative limit disables saving entirely, including the event.
  if (EffectiveUndoLimit() == 0) return;
  if (Source == oxuImage) {
    fTarget.Rewrap();
    if (!fTarget.Bitmap()) return;
  }
  if (std::unique_ptr<TOXObject> snapshot = MakeSnapshot(Source)) {
    AddSnapshot(fUndoList, std::move(snapshot), Caption, Source, Operation);
    // The redo list is cleared only when a snapshot was actually added.
    if (ClearRedo) fRedoList.ClearAll();
  }
  if (fOnSaveUndo) fOnSaveUndo(this, Source);
}

void TOrvexProc::SaveRedo(const std::string& Caption, TOXUndoSource Source) {
  if (EffectiveUndoLimit() == 0) return;
  if (Source == oxuImage) {
    fTarget.Rewrap();
    if (!fTarget.Bitmap()) return;
  }
  // Redo entries always carry operation 0.
  if (std::unique_ptr<TOXObject> snapshot = MakeSnapshot(Source))
    AddSnapshot(fRedoList, std::move(snapshot), Caption, Source, 0);
  if (fOnSaveUndo) fOnSaveUndo(this, Source);
}

void TOrvexProc::Restore(TOXUndoStore& list, int32_t index, bool isUndo) {
  const TOXUndoSource source = list.UndoSources(index);
  TOXObject* obj = list.UndoObjects(index);
  bool handled = false;
  // The handler sees the entry first; setting handled skips the built-in restore and Update.
  if (fOnUndoRedoEvent) fOnUndoRedoEvent(this, isUndo, source, obj, list.MViewIndexes(index), handled);
  if (handled) return;
  if (source != oxuImage) return;  // other sources belong to the view
  auto* snapshot = dynamic_cast<TOXBitmap*>(obj);
  if (!snapshot) return;
  TOXBitmap* target = fTarget.Bitmap();
  const int32_t layer = list.LayerIndexes(index);
  // A stored layer is clamped to the view's layers: layer 5 with 3 layers restores layer 2.
  if (fTarget.View() && layer >= 0) {
    const int32_t count = fTarget.View()->LayersCount();
    if (count > 0) target = fTarget.View()->LayerBitmap(std::clamp(layer, 0, count - 1));
  }
  // A null target skips the copy, but Update still runs.
  if (target) target->Assign(*snapshot);
  Update();
}

namespace {

// Moves entries last .. first (newest first) of `from` to `to` for an undo or
// redo with automatic counterpart: the newest becomes a fresh snapshot of
// the present state (made by saveNow), the others pass on the object of the
// entry after them.
template <typename SaveNow>
void MoveEntries(TOXUndoStore& from, TOXUndoStore& to, int32_t last, int32_t first, SaveNow saveNow) {
  // Trace with undo list [A,B,C], last 2 and first 1. At i 2 the present state goes to `to` with
  // C's record. At i 1, C's object goes to `to` with B's record. Redoing B then restores C's
  // snapshot, which is the state after B.
  for (int32_t i = last; i >= first; --i) {
    const int32_t before = to.Count();
    if (i == last) {
      saveNow(from.UndoSources(i));
    } else {
      // This Add bypasses AddSnapshot, so no limit trimming happens here. Entry i+1 is left with a
      // null object, and the caller clears it.
      to.Add(from.TakeObject(i + 1), from.UndoSources(i), 0, 0);
    }
    // Nothing is added when the limit is 0, the image is tiny, or the source is not the image.
    if (to.Count() == before) continue;  // nothing was saved
    const int32_t n = to.Count() - 1;
    to.SetCaptions(n, from.Captions(i));
    to.SetLayerIndexes(n, from.LayerIndexes(i));
    to.SetUndoOperations(n, from.UndoOperations(i));
    to.SetMViewIndexes(n, from.MViewIndexes(i));
  }
}

}  // namespace

void TOrvexProc::UndoAt(int32_t Position, bool AutoRedo) {
  fTarget.Rewrap();
  if (!fTarget.Bitmap()) return;
  const int32_t n = fUndoList.Count();
  if (n == 0 || Position < 0 || Position >= n) return;
  // Positions count from the newest: with 5 entries, Position 1 gives index 3.
  const int32_t t = n - 1 - Position;
  // The present state is captured before Restore overwrites it.
  if (AutoRedo) MoveEntries(fUndoList, fRedoList, n - 1, t, [this](TOXUndoSource s) { SaveRedo("", s); });
  Restore(fUndoList, t, true);
  if (AutoRedo) {
    // Entries t..n-1 are removed only with AutoRedo; without it, both lists stay as they were.
    for (int32_t i = n - 1; i >= t; --i) fUndoList.ClearAt(i, true);
    if (fTarget.View()) fTarget.View()->ImageChange();
  }
}

void TOrvexProc::RedoAt(int32_t Position, bool AutoUndo) {
  fTarget.Rewrap();
  if (!fTarget.Bitmap()) return;
  const int32_t n = fRedoList.Count();
  if (n == 0 || Position < 0 || Position >= n) return;
  const int32_t t = n - 1 - Position;
  if (AutoUndo)
    MoveEntries(fRedoList, fUndoList, n - 1, t, [this](TOXUndoSource s) { SaveUndo("", s, false, 0); });
  Restore(fRedoList, t, false);
  if (AutoUndo) {
    for (int32_t i = n - 1; i >= t; --i) fRedoList.ClearAt(i, true);
    if (fTarget.View()) fTarget.View()->ImageChange();
  }
}

void TOrvexProc::UndoRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fTarget.Rewrap();
  if (!fTarget.Bitmap() || fUndoList.Count() == 0) return;
  const int32_t idx = fUndoList.Count() - 1;
  if (fUndoList.UndoSources(idx) != oxuImage) return;
  auto* snapshot = dynamic_cast<TOXBitmap*>(fUndoList.UndoObjects(idx));
  if (!snapshot) return;
  // The corners are inclusive in either order: (5,5) and (2,3) copy columns 2..5 and rows 3..5, 4
  // by 3 pixels, from the newest snapshot. The entry stays in the list.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  snapshot->CopyRectTo(*fTarget.Bitmap(), x1, y1, x1, y1, x2 - x1 + 1, y2 - y1 + 1, true);
  Update();
}

// Positions count from the newest entry; ClearAt ignores any outside the list.
void TOrvexProc::ClearUndoAt(int32_t Position) { fUndoList.ClearAt(fUndoList.Count() - 1 - Position, true); }
void TOrvexProc::ClearRedoAt(int32_t Position) { fRedoList.ClearAt(fRedoList.Count() - 1 - Position, true); }

std::string TOrvexProc::UndoCaptions(int32_t Position) const {
  // A position outside the list gives an empty caption.
  return fUndoList.Captions(fUndoList.Count() - 1 - Position);
}
void TOrvexProc::SetUndoCaptions(int32_t Position, const std::string& v) {
  fUndoList.SetCaptions(fUndoList.Count() - 1 - Position, v);
}
std::string TOrvexProc::RedoCaptions(int32_t Position) const {
  return fRedoList.Captions(fRedoList.Count() - 1 - Position);
}
void TOrvexProc::GetUndoInfo(int32_t index, TOXUndoSource& UndoSource, int32_t& UndoOperation) const {
  // An index outside the list gives oxuUnknown and operation 0.
  const int32_t i = fUndoList.Count() - 1 - index;
  UndoSource = fUndoList.UndoSources(i);
  UndoOperation = fUndoList.UndoOperations(i);
}
void TOrvexProc::GetRedoInfo(int32_t index, TOXUndoSource& RedoSource, int32_t& RedoOperation) const {
  const int32_t i = fRedoList.Count() - 1 - index;
  RedoSource = fRedoList.UndoSources(i);
  RedoOperation = fRedoList.UndoOperations(i);
}

}  // namespace ox
