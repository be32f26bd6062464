/*
 * Keeps each entry as an object plus an info record in two parallel vectors. Add, ClearAt and
 * ClearAll grow and shrink both vectors together, so index i names the same entry in each. Every
 * accessor checks the index: outside the list, a getter returns a default (an empty caption, null,
 * oxuUnknown, 0 or -1) and a setter does nothing.
 */
#include "proc/undo_store.h"

namespace ox {

void TOXUndoStore::Add(std::unique_ptr<TOXObject> Obj, TOXUndoSource Source, int32_t Operation, int32_t MViewIndex) {
  fObjectList.push_back(std::move(Obj));
  TOXUndoStoreInfo info;
  info.Source = Source;
  info.Operation = Operation;
  info.MViewIndex = MViewIndex;
  fInfoList.push_back(std::move(info));
}

std::unique_ptr<TOXObject> TOXUndoStore::ClearAt(int32_t idx, bool bFreeUndoImg) {
  if (!Valid(idx)) return nullptr;
  // The object is moved out before the erase so that it can be handed back; a caller that drops
  // the result frees it too.
  std::unique_ptr<TOXObject> obj = std::move(fObjectList[size_t(idx)]);
  fObjectList.erase(fObjectList.begin() + idx);
  fInfoList.erase(fInfoList.begin() + idx);
  if (bFreeUndoImg) obj.reset();
  return obj;
}

void TOXUndoStore::ClearAll() {
  fObjectList.clear();
  fInfoList.clear();
}

std::string TOXUndoStore::Captions(int32_t idx) const { return Valid(idx) ? fInfoList[size_t(idx)].Caption : ""; }
void TOXUndoStore::SetCaptions(int32_t idx, const std::string& v) {
  if (Valid(idx)) fInfoList[size_t(idx)].Caption = v;
}
TOXObject* TOXUndoStore::UndoObjects(int32_t idx) const {
  return Valid(idx) ? fObjectList[size_t(idx)].get() : nullptr;
}
TOXUndoSource TOXUndoStore::UndoSources(int32_t idx) const {
  return Valid(idx) ? fInfoList[size_t(idx)].Source : oxuUnknown;
}
int32_t TOXUndoStore::UndoOperations(int32_t idx) const { return Valid(idx) ? fInfoList[size_t(idx)].Operation : 0; }
void TOXUndoStore::SetUndoOperations(int32_t idx, int32_t v) {
  if (Valid(idx)) fInfoList[size_t(idx)].Operation = v;
}
// Outside the list this returns -1, unlike the 0 default of a stored record.
int32_t TOXUndoStore::MViewIndexes(int32_t idx) const { return Valid(idx) ? fInfoList[size_t(idx)].MViewIndex : -1; }
void TOXUndoStore::SetMViewIndexes(int32_t idx, int32_t v) {
  if (Valid(idx)) fInfoList[size_t(idx)].MViewIndex = v;
}
int32_t TOXUndoStore::LayerIndexes(int32_t idx) const { return Valid(idx) ? fInfoList[size_t(idx)].LayerIndex : -1; }
void TOXUndoStore::SetLayerIndexes(int32_t idx, int32_t v) {
  if (Valid(idx)) fInfoList[size_t(idx)].LayerIndex = v;
}
std::unique_ptr<TOXObject> TOXUndoStore::TakeObject(int32_t idx) {
  // The entry keeps its record and its place, so Count is unchanged.
  return Valid(idx) ? std::move(fObjectList[size_t(idx)]) : nullptr;
}

}  // namespace ox
