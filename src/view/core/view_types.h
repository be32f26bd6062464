// Small value types of the view: alignments, scroll-bar style, border
// style, scroll codes and the event signatures of the view.
#pragma once

#include <cstdint>
#include <functional>

#include "image/events.h"

namespace ox {

enum TOXHAlign : uint8_t { oxhLeft, oxhCenter, oxhRight };
enum TOXVAlign : uint8_t { oxvTop, oxvCenter, oxvBottom };

// Which scroll bars may appear.
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TBorderStyle : uint8_t { bsNone, bsSingle };

// What a scroll bar asks for (the platform's scroll codes).
enum TOXScrollCode : uint8_t {
  oxscLineUp,
  oxscLineDown,
  oxscPageUp,
  oxscPageDown,
  oxscThumbPosition,
  oxscThumbTrack,
  oxscTop,
  oxscBottom,
  oxscEndScroll,
};

// OnViewChange (Sender, Change): 0 origin changed, 1 zoom changed.
using TViewChangeEvent = std::function<void(TOXObject* Sender, int Change)>;
// OnViewChanging (Sender, Change, newValue): 0 new ViewX, 1 new ViewY,
// 2 new zoom.
using TViewChangingEvent = std::function<void(TOXObject* Sender, int Change, double newValue)>;
// OnZoomIn / OnZoomOut (Sender, var NewZoom).
using TOXZoomEvent = std::function<void(TOXObject* Sender, double& NewZoom)>;
// The bitmap-change callback (the view, destroying flag).
using TOXBitmapChangeEvent = std::function<void(TOXObject* Sender, bool destroying)>;

}  // namespace ox
