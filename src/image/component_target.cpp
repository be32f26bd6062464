/*
 * Keeps fBitmap pointing at the bitmap in use, and fOwnBitmap holding it when the target owns it.
 * Each attach call first drops the previous attachment. Attaching a view goes through
 * FetchViewBitmap, which runs again whenever the view reports a bitmap change.
 */
#include "image/component_target.h"

namespace ox {

TOXComponentTarget::TOXComponentTarget(bool FallbackToOwn) : fFallbackToOwn(FallbackToOwn) { UseOwnBitmap(); }

TOXComponentTarget::~TOXComponentTarget() { DetachView(); }

void TOXComponentTarget::UseOwnBitmap() {
  // Replaces any own bitmap with a fresh empty one.
  fOwnBitmap = std::make_unique<TOXBitmap>();
  fBitmap = fOwnBitmap.get();
}

void TOXComponentTarget::DetachView() {
  if (!fView) return;
  if (fViewBitmapChangeHandle) fView->RemoveBitmapChangeEvent(fViewBitmapChangeHandle);
  fView->RemoveFreeNotification(this);
  fViewBitmapChangeHandle = nullptr;
  fView = nullptr;
}

void TOXComponentTarget::ViewDestroyed(TOXViewInterface* view) {
  if (view != fView) return;
  // The view's bitmap goes with it: never keep pointing at it.
  fViewBitmapChangeHandle = nullptr;
  fView = nullptr;
  UseOwnBitmap();
}

void TOXComponentTarget::FetchViewBitmap() {
  if (!fView) return;
  // The view's own bitmap is used first, then its platform bitmap wrapped in an own bitmap.
  if (TOXBitmap* bmp = fView->IEBitmap()) {
    fOwnBitmap.reset();
    fBitmap = bmp;
  } else if (TOXDib* dib = fView->Bitmap()) {
    UseOwnBitmap();
    fOwnBitmap->EncapsulateTBitmap(dib, true);
  } else if (fFallbackToOwn) {
    UseOwnBitmap();
  } else {
    fOwnBitmap.reset();
    fBitmap = nullptr;
  }
}

void TOXComponentTarget::AttachView(TOXViewInterface* View) {
  // Re-attaching the same view returns early, so the callbacks are not registered twice.
  if (View == fView) return;
  DetachView();
  fDib = nullptr;
  if (!View) {
    UseOwnBitmap();
    return;
  }
  // fView is set before fetching because FetchViewBitmap reads it.
  fView = View;
  FetchViewBitmap();
  fView->FreeNotification(this);
  fViewBitmapChangeHandle = fView->RegisterBitmapChangeEvent([this](TOXObject*, bool destroying) {
    if (destroying)
      ViewDestroyed(fView);
    else
      FetchViewBitmap();
  });
}

void TOXComponentTarget::AttachBitmap(TOXBitmap* Bitmap) {
  if (!Bitmap) {
    if (fView) return;
    fDib = nullptr;
    UseOwnBitmap();
    return;
  }
  DetachView();
  fDib = nullptr;
  fOwnBitmap.reset();
  fBitmap = Bitmap;
}

void TOXComponentTarget::AttachPlatformBitmap(TOXDib* Dib) {
  DetachView();
  fDib = Dib;
  UseOwnBitmap();
  if (fDib) fOwnBitmap->EncapsulateTBitmap(fDib, true);
}

void TOXComponentTarget::Rewrap() {
  if (fDib && fBitmap) fBitmap->EncapsulateTBitmap(fDib, false);
}

}  // namespace ox
