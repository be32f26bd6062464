// TOrvexProc: the component that edits an image. Every operation runs in the
// same frame: image check, undo snapshot, format check and conversion,
// selection cut-out, the worker with progress, write-back through the
// selection mask, view refresh, end-of-work signal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "image/component_target.h"
#include "image/events.h"
#include "image/mask.h"
#include "image/view_interface.h"
#include "proc/undo_store.h"

namespace ox {

using TOXSaveUndoEvent = std::function<void(TOXObject* Sender, TOXUndoSource Source)>;
using TOXOnUndoRedoEvent = std::function<void(TOXObject* Sender, bool bIsUndo, TOXUndoSource Source,
                                              TOXObject* UndoObj, int32_t iIndex, bool& bHandled)>;

// Operation numbers recorded with undo snapshots.
constexpr int32_t kOpDespeck = 79;

class TOrvexProc : public TOXObject {
 public:
  // An unattached component with an own empty bitmap. AutoUndo is on when
  // an owner is given.
  explicit TOrvexProc(TOXObject* Owner = nullptr);
  static std::unique_ptr<TOrvexProc> CreateFromBitmap(TOXBitmap* Bitmap);
  static std::unique_ptr<TOrvexProc> CreateFromBitmap(TOXDib* Bitmap);
  ~TOrvexProc() override;
  TOrvexProc(const TOrvexProc&) = delete;
  TOrvexProc& operator=(const TOrvexProc&) = delete;

  // --- Attachment ---
  TOXViewInterface* AttachedOrvex() const { return fTarget.View(); }
  void SetAttachedOrvex(TOXViewInterface* Value) { fTarget.AttachView(Value); }
  TOXBitmap* AttachedOXBitmap() const { return fTarget.Bitmap(); }
  void SetAttachedOXBitmap(TOXBitmap* Value) { fTarget.AttachBitmap(Value); }
  TOXDib* AttachedBitmap() const { return fTarget.PlatformBitmap(); }
  void SetAttachedBitmap(TOXDib* Value) { fTarget.AttachPlatformBitmap(Value); }

  // --- Properties ---
  bool AutoUndo() const { return fAutoUndo; }
  void SetAutoUndo(bool v) { fAutoUndo = v; }
  bool AutoConvertFormat() const { return fAutoConvertFormat; }
  void SetAutoConvertFormat(bool v) { fAutoConvertFormat = v; }
  TColor Background() const { return fBackground; }
  void SetBackground(TColor v) { fBackground = v; }
  TOXLocation UndoLocation() const { return fUndoLocation; }
  void SetUndoLocation(TOXLocation v) { fUndoLocation = v; }
  int32_t UndoLimit() const { return fUndoLimit; }
  void SetUndoLimit(int32_t v) { fUndoLimit = v; }
  int32_t MViewIndex() const { return fMViewIndex; }
  // The image (page) of a multi-image document the component works on now;
  // recorded with every snapshot it saves.
  void SetMViewIndex(int32_t v) { fMViewIndex = v; }

  const TOXProgressEvent& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOXProgressEvent e) { fOnProgress = std::move(e); }
  const TNotifyEvent& OnFinishWork() const { return fOnFinishWork; }
  void SetOnFinishWork(TNotifyEvent e) { fOnFinishWork = std::move(e); }
  const TOXSaveUndoEvent& OnSaveUndo() const { return fOnSaveUndo; }
  void SetOnSaveUndo(TOXSaveUndoEvent e) { fOnSaveUndo = std::move(e); }
  const TOXOnUndoRedoEvent& OnUndoRedoEvent() const { return fOnUndoRedoEvent; }
  void SetOnUndoRedoEvent(TOXOnUndoRedoEvent e) { fOnUndoRedoEvent = std::move(e); }

  // --- The frame ---
  void Update();
  bool BeginImageProcessing(TOXPixelFormatSet allowedFormats, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                            const std::string& OpName, TOXBitmap*& ProcBitmap, TOXMask*& mask, int32_t OpID,
                            bool ExtractROI);
  void EndImageProcessing(TOXBitmap* ProcBitmap, TOXMask* mask);
  bool BeginImageAnalysis(TOXPixelFormatSet allowedFormats, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                          TOXBitmap*& ProcBitmap, TOXMask*& mask);
  void EndImageAnalysis(TOXBitmap* ProcBitmap);
  bool GetReSel(int32_t& fSX1, int32_t& fSY1, int32_t& fSX2, int32_t& fSY2, std::vector<TPoint>& PolySel,
                int32_t& PolySelCount, TOXMask*& mask);
  void CheckLegacyBitmap(TOXPixelFormat PixelFormat);
  void FinishWork();

  // --- Operations ---
  // Turns every group of NoiseColor pixels (0 black, else white) of at most
  // PixelsCount pixels into the other colour. Nothing at all for 0; a
  // negative count raises before anything happens.
  void Despeck(int32_t NoiseColor, int32_t PixelsCount, bool CheckDiagonals);
  // Number of groups the last Despeck recoloured (0 when it did nothing).
  int64_t LastRemovedSpecks() const { return fLastRemovedSpecks; }

  // --- Undo and redo (positions count from the newest entry) ---
  void SaveUndo(const std::string& Caption, TOXUndoSource Source, bool ClearRedo, int32_t Operation);
  void SaveUndo(TOXUndoSource Source = oxuImage, bool ClearRedo = false) { SaveUndo("", Source, ClearRedo, 0); }
  void SaveUndoCaptioned(const std::string& Caption, TOXUndoSource Source = oxuImage) {
    SaveUndo(Caption, Source, false, 0);
  }
  void SaveRedo(const std::string& Caption, TOXUndoSource Source);
  void SaveRedo(TOXUndoSource Source = oxuImage) { SaveRedo("", Source); }
  void SaveRedoCaptioned(const std::string& Caption, TOXUndoSource Source = oxuImage) { SaveRedo(Caption, Source); }
  void Undo(bool AutoRedo = false) { UndoAt(0, AutoRedo); }
  void UndoAt(int32_t Position, bool AutoRedo = false);
  void Redo(bool AutoUndo = false) { RedoAt(0, AutoUndo); }
  void RedoAt(int32_t Position, bool AutoUndo = false);
  void UndoRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void ClearUndo() { ClearUndoAt(0); }
  void ClearUndoAt(int32_t Position);
  void ClearAllUndo() { fUndoList.ClearAll(); }
  void ClearRedo() { ClearRedoAt(0); }
  void ClearRedoAt(int32_t Position);
  void ClearAllRedo() { fRedoList.ClearAll(); }
  bool CanUndo() const { return fUndoList.Count() > 0; }
  bool CanRedo() const { return fRedoList.Count() > 0; }
  int32_t UndoCount() const { return fUndoList.Count(); }
  int32_t RedoCount() const { return fRedoList.Count(); }
  std::string UndoCaptions(int32_t Position) const;
  void SetUndoCaptions(int32_t Position, const std::string& v);
  std::string RedoCaptions(int32_t Position) const;
  void GetUndoInfo(int32_t index, TOXUndoSource& UndoSource, int32_t& UndoOperation) const;
  void GetRedoInfo(int32_t index, TOXUndoSource& RedoSource, int32_t& RedoOperation) const;
  // The lists themselves, for inspection.
  const TOXUndoStore& UndoList() const { return fUndoList; }
  const TOXUndoStore& RedoList() const { return fRedoList; }

 private:
  void CheckImage();
  bool CheckFormat(TOXPixelFormatSet allowedFormats);
  // Copies the mask's bounding box of the image into a new cut-out (kept
  // until the frame ends) and makes the work rectangle cover it.
  TOXBitmap* CutOut(const TOXMask& mask, bool withAlpha, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
  // Makes a snapshot object of the image for the given source, or null.
  std::unique_ptr<TOXObject> MakeSnapshot(TOXUndoSource Source);
  void AddSnapshot(TOXUndoStore& list, std::unique_ptr<TOXObject> snapshot, const std::string& Caption,
                   TOXUndoSource Source, int32_t Operation);
  void Restore(TOXUndoStore& list, int32_t index, bool isUndo);
  int32_t EffectiveUndoLimit() const { return fUndoLimit < 0 ? 0 : fUndoLimit; }

  bool fAutoUndo = false;
  TColor fBackground = 0xFFFFFF;
  // The bitmap worked on: own, the caller's, the view's or a wrapped
  // platform bitmap.
  TOXComponentTarget fTarget{true};
  bool fAutoConvertFormat = true;
  TOXUndoStore fUndoList;
  TOXUndoStore fRedoList;
  TOXLocation fUndoLocation = oxFile;
  int32_t fUndoLimit = 1;
  TOXSaveUndoEvent fOnSaveUndo;
  TOXProgressEvent fOnProgress;
  int64_t fLastRemovedSpecks = 0;
  TNotifyEvent fOnFinishWork;
  int32_t fMViewIndex = 0;
  TOXOnUndoRedoEvent fOnUndoRedoEvent;
  std::unique_ptr<TOXBitmap> fCutOut;  // the selection cut-out of a running operation
};

}  // namespace ox
