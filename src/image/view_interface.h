// What the processing and input components need of an image view. The Qt
// view implements it; tests implement it with a small fake. Keeping it here,
// below both components, lets them talk to a view without knowing Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image/events.h"
#include "image/types.h"

namespace ox {

class TOXBitmap;
class TOXDib;
class TOXMask;

enum TOXUpdateReason : uint8_t {
  oxurDefault,
  oxurScrolled,
  oxurZoomed,
  oxurSelectionChanged,
  oxurComponentStuffChanged,
  oxurImageEdited,
  oxurIO,
};

struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Told when the view it registered with is going away.
class TOXViewClient {
 public:
  virtual ~TOXViewClient() = default;
  virtual void ViewDestroyed(class TOXViewInterface* view) = 0;
};

class TOXViewInterface : public TOXObject {
 public:
  using TBitmapChangeEvent = std::function<void(TOXObject* Sender, bool destroying)>;

  // Repaint after a change, with the reason recorded first.
  virtual void SetUpdateReason(TOXUpdateReason reason) = 0;
  virtual void Update() = 0;
  // The image itself changed (size, format, content).
  virtual void ImageChange() = 0;
  virtual TColor Background() const = 0;

  // The view's current bitmap (the current layer's), or null; whether that
  // layer holds a usable bitmap.
  virtual TOXBitmap* IEBitmap() = 0;
  virtual bool IsValidBitmap() = 0;
  // The platform bitmap the view shows when it keeps no TOXBitmap.
  virtual TOXDib* Bitmap() { return nullptr; }
  virtual bool LegacyBitmap() const { return false; }
  virtual void SetLegacyBitmap(bool) {}

  // Layers: the bitmap of layer i (clamped by the caller), the current one.
  virtual int32_t LayersCount() { return 1; }
  virtual int32_t LayersCurrent() { return 0; }
  virtual TOXBitmap* LayerBitmap(int32_t) { return IEBitmap(); }

  // Selection: mask (may be null), whether a selection exists, its polygon.
  virtual TOXMask* SelectionMask() { return nullptr; }
  virtual bool Selected() { return false; }
  virtual std::vector<TPoint> PolySelPoints() { return {}; }

  // Listeners told whenever the view replaces its bitmap. Returns a handle.
  virtual void* RegisterBitmapChangeEvent(TBitmapChangeEvent event) = 0;
  virtual void RemoveBitmapChangeEvent(void* handle) = 0;

  // Free notification: clients are told when the view is destroyed.
  virtual void FreeNotification(TOXViewClient* client) = 0;
  virtual void RemoveFreeNotification(TOXViewClient* client) = 0;

  // Runs fn on the user-interface thread (queued when called from another
  // thread; at once when already there).
  virtual void RunOnUIThread(std::function<void()> fn) { fn(); }
  virtual bool IsUIThread() const { return true; }
};

}  // namespace ox
