// Loading the tool's input through the input component, with the reason
// of a failure put into words.
#pragma once

#include <string>

#include "despeck/command_line.h"
#include "despeck/progress_line.h"
#include "io/orvex_io.h"

namespace oxtool {

struct LoadOutcome {
  bool Loaded = false;  // the load answered true
  std::string Error;    // set when not Loaded: names the file and the reason
};

// LoadFromFile(Input, true) with the options' image index and native pixel
// format. No exception leaves: one raised by the load becomes the error text.
// Why a load of FileName through io answered false, in words: the reader's
// own reason when it gave one, else what the file system or the type says.
std::string LoadFailureReason(ox::TOrvexIO& io, const std::string& FileName);

LoadOutcome LoadInput(ox::TOrvexIO& io, const DespeckOptions& options, ProgressLine& progress);

}  // namespace oxtool
