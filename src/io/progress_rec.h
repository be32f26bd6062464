// The progress and abort record every reader gets.
#pragma once

#include <cstdint>

#include "image/events.h"

namespace ox {

struct TProgressRec {
  TOXProgressEvent fOnProgress;  // the component's internal progress callback
  TOXObject* Sender = nullptr;   // passed back as the event's sender
  int32_t val = 0;               // scratch: last percentage reported
  int32_t tot = 0;               // scratch: totals
  double per1 = 0;               // scratch: typically 100 / rows
  double per2 = 0;
  bool* Aborting = nullptr;      // the component's flag: read to stop, set on failure

  bool IsAborting() const { return Aborting && *Aborting; }
  void Abort() {
    if (Aborting) *Aborting = true;
  }
  void Report(int per) {
    if (fOnProgress) fOnProgress(Sender, per);
  }
};

}  // namespace ox
