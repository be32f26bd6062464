// The bitmap a component (processing or input) works on: its own, one given
// by the caller, the current bitmap of an attached view, or one wrapping a
// platform bitmap. Attaching to a view registers for its bitmap-change
// callbacks and free notification, so the target follows the view when it
// replaces its bitmap and is never left pointing into a destroyed view.
#pragma once

#include <memory>

#include "image/bitmap.h"
#include "image/dib.h"
#include "image/view_interface.h"

namespace ox {

class TOXComponentTarget : private TOXViewClient {
 public:
  // FallbackToOwn: when an attached view offers neither a bitmap nor a
  // platform bitmap, work on an own empty bitmap (true) or on none (false).
  explicit TOXComponentTarget(bool FallbackToOwn);
  ~TOXComponentTarget() override;
  TOXComponentTarget(const TOXComponentTarget&) = delete;
  TOXComponentTarget& operator=(const TOXComponentTarget&) = delete;

  TOXBitmap* Bitmap() const { return fBitmap; }
  bool OwnsBitmap() const { return fOwnBitmap != nullptr; }
  TOXViewInterface* View() const { return fView; }
  TOXDib* PlatformBitmap() const { return fDib; }

  // A view replaces any other attachment; null gives a fresh own bitmap.
  void AttachView(TOXViewInterface* View);
  // The caller's bitmap (not owned). Null is ignored while a view is
  // attached, and otherwise gives a fresh own bitmap.
  void AttachBitmap(TOXBitmap* Bitmap);
  // Wraps a platform bitmap in an own bitmap (null: a fresh own bitmap).
  void AttachPlatformBitmap(TOXDib* Dib);
  // Wraps the attached platform bitmap again, so that changes made through
  // it are seen.
  void Rewrap();

 private:
  void ViewDestroyed(TOXViewInterface* view) override;
  void DetachView();
  void UseOwnBitmap();
  void FetchViewBitmap();

  bool fFallbackToOwn;
  TOXBitmap* fBitmap = nullptr;
  std::unique_ptr<TOXBitmap> fOwnBitmap;
  TOXViewInterface* fView = nullptr;
  void* fViewBitmapChangeHandle = nullptr;
  TOXDib* fDib = nullptr;
};

}  // namespace ox
