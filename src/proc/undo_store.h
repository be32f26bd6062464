// One list of undo (or redo) snapshots, oldest first, with the record that
// describes each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/events.h"
#include "image/stream.h"

namespace ox {

enum TOXUndoSource : uint8_t {
  oxuUnknown,
  oxuImage,             // a copy of the image (a TOXBitmap)
  oxuSelection,         // the view's selection
  oxuObject,            // the vector objects of a vector view
  oxuLayer,             // the properties of all layers
  oxuFullLayer,         // the same plus the current layer's image
  oxuObjectsAndLayers,  // all objects and layers
};

// A serialised snapshot of something other than the image: the view writes
// and reads its own stream formats.
class TOXStreamSnapshot : public TOXObject {
 public:
  TOXMemoryStream Stream;
};

struct TOXUndoStoreInfo {
  std::string Caption;
  TOXUndoSource Source = oxuUnknown;
  int32_t Operation = 0;
  int32_t MViewIndex = 0;
  int32_t LayerIndex = -1;
};

class TOXUndoStore {
 public:
  TOXUndoStore() = default;
  TOXUndoStore(const TOXUndoStore&) = delete;
  TOXUndoStore& operator=(const TOXUndoStore&) = delete;

  // Appends the object with an empty caption and layer index -1.
  void Add(std::unique_ptr<TOXObject> Obj, TOXUndoSource Source, int32_t Operation, int32_t MViewIndex);
  // Removes entry idx (ignored outside the list); the object is freed when
  // bFreeUndoImg, otherwise handed back.
  std::unique_ptr<TOXObject> ClearAt(int32_t idx, bool bFreeUndoImg);
  void ClearAll();
  int32_t Count() const { return int32_t(fObjectList.size()); }

  std::string Captions(int32_t idx) const;
  void SetCaptions(int32_t idx, const std::string& v);
  TOXObject* UndoObjects(int32_t idx) const;
  TOXUndoSource UndoSources(int32_t idx) const;
  int32_t UndoOperations(int32_t idx) const;
  void SetUndoOperations(int32_t idx, int32_t v);
  int32_t MViewIndexes(int32_t idx) const;
  void SetMViewIndexes(int32_t idx, int32_t v);
  int32_t LayerIndexes(int32_t idx) const;
  void SetLayerIndexes(int32_t idx, int32_t v);
  // Takes the object of entry idx out, leaving null in its place.
  std::unique_ptr<TOXObject> TakeObject(int32_t idx);

 private:
  bool Valid(int32_t idx) const { return idx >= 0 && idx < Count(); }
  std::vector<std::unique_ptr<TOXObject>> fObjectList;
  std::vector<TOXUndoStoreInfo> fInfoList;
};

}  // namespace ox
