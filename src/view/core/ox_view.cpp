// TOXView: construction, destruction, the component interface, the
// bitmap-change callbacks, the lazily created components and the simple
// properties.
#include "view/core/ox_view.h"

#include <algorithm>

#include "io/orvex_io.h"
#include "proc/orvex_proc.h"

namespace ox {

TOXView::TOXView() {
  // Update is a no-op while the lock count is positive, so setting up the bitmaps triggers no
  // recompute.
  LockUpdate();
  // The image lives in our platform bitmap (LegacyBitmap true): an empty
  // 24-bit one to start with.
  fOXBitmap = std::make_unique<TOXBitmap>();
  fOXBitmap->SetLocation(oxTBitmap);
  fOXBitmap->VclBitmap();
  fBackBuffer = std::make_unique<TOXBitmap>();
  fBackBuffer->SetLocation(oxTBitmap);
  // A small 24-bit back buffer to start with; the back-buffer preparation resizes it to the client
  // size.
  fBackBuffer->Allocate(10, 10, ox24RGB);
  UnLockUpdateEx();
}

TOXView::~TOXView() {
  // DestroyComponents runs first so that the components' workers are done before the timer, the
  // buffers and the image go.
  fDestroying = true;
  DestroyComponents();
  StopDelayCountdown();
  fBackBuffer.reset();
  // Callbacks that run from here on see IsValidBitmap() as false.
  fValid = false;
  // The clients hear about the end before the image goes, so that none of
  // them can be left holding a pointer into freed pixels.
  std::vector<std::unique_ptr<TBitmapChangeEntry>> entries;
  // Swapping the list out first means a callback that calls RemoveBitmapChangeEvent finds an empty
  // list and cannot disturb this loop.
  entries.swap(fBitmapChangeEvents);
  for (auto& entry : entries)
    if (entry->Callback) entry->Callback(this, true);
  std::vector<TOXViewClient*> clients;
  // The same swap lets a client call RemoveFreeNotification from ViewDestroyed.
  clients.swap(fClients);
  for (TOXViewClient* c : clients) c->ViewDestroyed(this);
  fOXBitmap.reset();
}

void TOXView::DestroyComponents() {
  fIO.reset();
  fProc.reset();
}

// ---------------------------------------------------------------- Interface

TOXDib* TOXView::Bitmap() {
  // Null when the pixels are held in the bitmap's own storage instead of the platform bitmap.
  return fLegacyBitmap && fOXBitmap ? fOXBitmap->VclBitmap() : nullptr;
}

void TOXView::SetLegacyBitmap(bool v) {
  if (v == fLegacyBitmap) return;
  fLegacyBitmap = v;
  // Moves the pixels: into our platform bitmap, or into storage of the
  // bitmap's own.
  fOXBitmap->SetLocation(v ? oxTBitmap : oxMemory);
  if (v) fOXBitmap->VclBitmap();
  CallBitmapChangeEvents();
  Update();
}

void* TOXView::RegisterBitmapChangeEvent(TBitmapChangeEvent event) {
  // Each entry is held by unique_ptr, so its address, which is the returned handle, stays valid as
  // the vector grows.
  fBitmapChangeEvents.push_back(std::make_unique<TBitmapChangeEntry>(TBitmapChangeEntry{std::move(event)}));
  return fBitmapChangeEvents.back().get();
}

void TOXView::RemoveBitmapChangeEvent(void* handle) {
  // A null or unknown handle is ignored.
  if (!handle) return;
  auto it = std::find_if(fBitmapChangeEvents.begin(), fBitmapChangeEvents.end(),
                         [handle](const auto& e) { return e.get() == handle; });
  if (it != fBitmapChangeEvents.end()) fBitmapChangeEvents.erase(it);
}

void TOXView::CallBitmapChangeEvents() {
  // A callback may remove entries (its own or others'): walk a snapshot and
  // skip what is gone.
  std::vector<TBitmapChangeEntry*> snapshot;
  for (auto& e : fBitmapChangeEvents) snapshot.push_back(e.get());
  for (TBitmapChangeEntry* entry : snapshot) {
    const bool present = std::any_of(fBitmapChangeEvents.begin(), fBitmapChangeEvents.end(),
                                     [entry](const auto& e) { return e.get() == entry; });
    if (present && entry->Callback) {
      // The callback is copied first because calling it may remove its own entry and destroy the
      // stored function.
      TBitmapChangeEvent callback = entry->Callback;
      callback(this, false);
    }
  }
}

void TOXView::FreeNotification(TOXViewClient* client) {
  // Null and duplicate clients are ignored, so each client hears ViewDestroyed at most once.
  if (client && std::find(fClients.begin(), fClients.end(), client) == fClients.end()) fClients.push_back(client);
}

void TOXView::RemoveFreeNotification(TOXViewClient* client) {
  // Removes every occurrence; an unknown client is a no-op.
  fClients.erase(std::remove(fClients.begin(), fClients.end(), client), fClients.end());
}

// ---------------------------------------------------------------- Components

TOrvexIO& TOXView::IO() {
  if (!fIO) {
    // The component gets the handlers current at creation; the setters below forward later changes
    // only to components that already exist.
    fIO = std::make_unique<TOrvexIO>(this);
    fIO->SetAttachedOrvex(this);
    fIO->SetOnProgress(fOnProgress);
    fIO->SetOnFinishWork(fOnFinishWork);
  }
  return *fIO;
}

TOrvexProc& TOXView::Proc() {
  if (!fProc) {
    fProc = std::make_unique<TOrvexProc>(this);
    fProc->SetAttachedOrvex(this);
    fProc->SetOnProgress(fOnProgress);
    fProc->SetOnFinishWork(fOnFinishWork);
    fProc->SetOnSaveUndo(fOnSaveUndo);
  }
  return *fProc;
}

void TOXView::SetOnProgress(TOXProgressEvent e) {
  fOnProgress = std::move(e);
  if (fIO) fIO->SetOnProgress(fOnProgress);
  if (fProc) fProc->SetOnProgress(fOnProgress);
}

void TOXView::SetOnFinishWork(TNotifyEvent e) {
  fOnFinishWork = std::move(e);
  if (fIO) fIO->SetOnFinishWork(fOnFinishWork);
  if (fProc) fProc->SetOnFinishWork(fOnFinishWork);
}

void TOXView::SetOnSaveUndo(std::function<void(TOXObject*, TOXUndoSource)> e) {
  fOnSaveUndo = std::move(e);
  if (fProc) fProc->SetOnSaveUndo(fOnSaveUndo);
}

// ---------------------------------------------------------------- Messages

void TOXView::PostViewMessage(int Msg, intptr_t Param) {
  // The view is captured by pointer, and the message runs at once on the user-interface thread or
  // queued from any other.
  RunOnUIThread([this, Msg, Param] { HandleViewMessage(Msg, Param); });
}

void TOXView::HandleViewMessage(int Msg, intptr_t Param) {
  switch (Msg) {
    // Unknown messages are ignored.
    case kOXViewMsgUpdate: Update(); break;
    case kOXViewMsgProgress:
      if (fOnProgress) fOnProgress(this, int(Param));
      break;
    case kOXViewMsgFinishWork:
      if (fOnFinishWork) fOnFinishWork(this);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- Image

void TOXView::Clear() {
  TOXBitmap& bmp = *fOXBitmap;
  double value = double(fBackground);
  const TRGB c = TColor2TRGB(fBackground);
  // Formats without colour take the background's grey level.
  const int grey = (c.r * 21 + c.g * 71 + c.b * 8) / 100;
  switch (bmp.PixelFormat()) {
    case ox1g: value = grey >= 128 ? 1 : 0; break;
    case ox8g: value = grey; break;
    case ox16g: value = grey * 257; break;
    case ox32f: value = grey / 255.0; break;
    // Sets the alpha byte so that the fill is opaque; other formats take the TColor value as it
    // is.
    case ox32RGB: value = double(fBackground | 0xFF000000u); break;
    default: break;
  }
  bmp.Fill(value);
  bmp.RemoveAlphaChannel(false);
  Update();
  ImageChange();
}

void TOXView::Blank() {
  TOXPixelFormat f = fOXBitmap->PixelFormat();
  // Keeps the current pixel format, with 24-bit RGB when there is none.
  if (f == oxnull) f = ox24RGB;
  fOXBitmap->Allocate(1, 1, f);
  Clear();
}

bool TOXView::IsEmpty() {
  // A 1 x 1 image, as left by Blank, counts as empty, while a 1 x 5 image does not.
  return !IsValidBitmap() || (fOXBitmap->Width() < 2 && fOXBitmap->Height() < 2);
}

// ---------------------------------------------------------------- Hints

void TOXView::SetInteractionHint(const std::string& Text, int32_t x, int32_t y, const std::string& minText) {
  fHintText = Text;
  fHintX = x;
  fHintY = y;
  // An empty text also drops the minimum text; only a repaint is requested, with no Update.
  fHintMinText = Text.empty() ? std::string() : minText;
  InvalidateView();
}

// ---------------------------------------------------------------- Properties

void TOXView::SetBackground(TColor v) {
  fBackground = v;
  // No equality check: setting the same colour still recomputes and reports an image change.
  SetUpdateReason(oxurComponentStuffChanged);
  Update();
  ImageChange();
}

void TOXView::SetBorderStyle(TBorderStyle v) {
  if (v == fBorderStyle) return;
  fBorderStyle = v;
  // The platform hears of the frame change before Update re-reads the window sizes.
  PlatformFrameChanged();
  Update();
}

void TOXView::SetCtl3D(bool v) {
  if (v == fCtl3D) return;
  fCtl3D = v;
  PlatformFrameChanged();
  Update();
}

void TOXView::SetZoomFilter(TResampleFilter v) {
  // Each setter returns early when the value is unchanged, so no Update runs needlessly.
  if (v == fZoomFilter) return;
  fZoomFilter = v;
  Update();
}

void TOXView::SetAutoFit(bool v) {
  if (v == fAutoFit) return;
  fAutoFit = v;
  Update();
}

void TOXView::SetAutoShrink(bool v) {
  if (v == fAutoShrink) return;
  fAutoShrink = v;
  Update();
}

void TOXView::SetAutoStretch(bool v) {
  if (v == fAutoStretch) return;
  fAutoStretch = v;
  Update();
}

void TOXView::SetBackgroundStyle(TOXBackgroundStyle v) {
  if (v == fBackgroundStyle) return;
  fBackgroundStyle = v;
  Update();
}

void TOXView::SetEnableAlphaChannel(bool v) {
  if (v == fEnableAlphaChannel) return;
  fEnableAlphaChannel = v;
  Update();
}

void TOXView::SetScrollBars(TScrollStyle v) {
  if (v == fViewport.ScrollBars()) return;
  fViewport.SetScrollBars(v);
  Update();
}

void TOXView::SetScrollBarsAlwaysVisible(bool v) {
  if (v == fScrollBarsAlwaysVisible) return;
  fScrollBarsAlwaysVisible = v;
  Update();
}

void TOXView::SetCenter(bool v) {
  // Two separate setters, so up to two Updates run.
  SetImageHorizAlignment(v ? oxhCenter : oxhLeft);
  SetImageVertAlignment(v ? oxvCenter : oxvTop);
}

void TOXView::SetImageHorizAlignment(TOXHAlign v) {
  if (v == fViewport.ImageHorizAlignment()) return;
  fViewport.SetImageHorizAlignment(v);
  // Marks the change as a scroll for what Update does next.
  SetUpdateReason(oxurScrolled);
  Update();
}

void TOXView::SetImageVertAlignment(TOXVAlign v) {
  if (v == fViewport.ImageVertAlignment()) return;
  fViewport.SetImageVertAlignment(v);
  SetUpdateReason(oxurScrolled);
  Update();
}

}  // namespace ox
