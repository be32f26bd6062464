// A plain view for tests of the components that talk to a view: it owns a
// bitmap, an optional selection mask, and records what it was asked to do.
#pragma once

#include <algorithm>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "image/bitmap.h"
#include "image/mask.h"
#include "image/view_interface.h"

namespace oxtest {

class FakeView : public ox::TOXViewInterface {
 public:
  FakeView() : bitmap(std::make_unique<ox::TOXBitmap>()) {}
  ~FakeView() override {
    for (auto& [handle, event] : listeners) event(this, true);
    for (ox::TOXViewClient* c : std::vector<ox::TOXViewClient*>(clients)) c->ViewDestroyed(this);
  }

  void SetUpdateReason(ox::TOXUpdateReason r) override { reasons.push_back(r); }
  void Update() override { ++updates; }
  void ImageChange() override { ++imageChanges; }
  ox::TColor Background() const override { return 0xFFFFFF; }
  ox::TOXBitmap* IEBitmap() override { return bitmap.get(); }
  bool IsValidBitmap() override { return valid && bitmap != nullptr; }
  bool LegacyBitmap() const override { return legacy; }
  void SetLegacyBitmap(bool v) override { legacy = v; }
  ox::TOXMask* SelectionMask() override { return mask.get(); }
  bool Selected() override { return mask && !mask->IsEmpty(); }

  void* RegisterBitmapChangeEvent(TBitmapChangeEvent event) override {
    void* handle = reinterpret_cast<void*>(++nextHandle);
    listeners[handle] = std::move(event);
    return handle;
  }
  void RemoveBitmapChangeEvent(void* handle) override { listeners.erase(handle); }
  void FreeNotification(ox::TOXViewClient* client) override { clients.push_back(client); }
  // With queueUIWork, work sent from other threads waits in `queued` until
  // the test runs it (as a message loop would); otherwise it runs at once.
  void RunOnUIThread(std::function<void()> fn) override {
    if (queueUIWork) {
      std::lock_guard<std::mutex> lock(queueLock);
      queued.push_back(std::move(fn));
    } else {
      fn();
    }
  }
  int RunQueued() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(queueLock);
      work.swap(queued);
    }
    for (auto& fn : work) fn();
    return int(work.size());
  }
  void RemoveFreeNotification(ox::TOXViewClient* client) override {
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
  }

  // Replaces the bitmap and tells the listeners, as a view does when its
  // storage choice changes.
  void ReplaceBitmap() {
    bitmap = std::make_unique<ox::TOXBitmap>();
    for (auto& [handle, event] : listeners) event(this, false);
  }

  std::unique_ptr<ox::TOXBitmap> bitmap;
  std::unique_ptr<ox::TOXMask> mask;
  bool queueUIWork = false;
  std::mutex queueLock;
  std::vector<std::function<void()>> queued;
  bool valid = true;
  bool legacy = false;
  int updates = 0;
  int imageChanges = 0;
  std::vector<ox::TOXUpdateReason> reasons;
  std::map<void*, TBitmapChangeEvent> listeners;
  std::vector<ox::TOXViewClient*> clients;
  uintptr_t nextHandle = 0;
};

}  // namespace oxtest
