// The progress and abort record every reader gets.
#pragma once

#include <cstdint>
#include <string>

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
  std::string* ErrorText = nullptr;  // the component's reason for a failed load or save

  bool IsAborting() const { return Aborting && *Aborting; }
  void Abort() {
    if (Aborting) *Aborting = true;
  }
  // Aborts with a reason the user can read ("the image width 3000000
  // exceeds the width limit of 1048576"); the first reason given is kept.
  void Fail(const std::string& why) {
    if (ErrorText && ErrorText->empty()) *ErrorText = why;
    Abort();
  }
  void Report(int per) {
    if (fOnProgress) fOnProgress(Sender, per);
  }
};

}  // namespace ox
