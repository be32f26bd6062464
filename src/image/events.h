// Common base of components and the event signatures shared by all layers.
#pragma once

#include <functional>

namespace ox {

// Tiny common base of the library's components and bitmaps, so that events
// can name their sender.
class TOXObject {
 public:
  virtual ~TOXObject() = default;
};

using TNotifyEvent = std::function<void(TOXObject* Sender)>;
using TOXProgressEvent = std::function<void(TOXObject* Sender, int per)>;

}  // namespace ox
