// What every whole-reader fuzz target shares: the library started once, and
// load limits small enough that a claimed size cannot take the fuzzer's
// memory (the limits themselves are under test: a refusal is a clean
// failure, an allocation past them is a finding).
#pragma once

#include <cstdint>

#include "formats/library/library_startup.h"
#include "image/image_limits.h"
#include "image/settings.h"

namespace oxfuzz {

inline void StartLibrary() {
  static const bool started = [] {
    ox::OXInitializeLibrary();
    ox::TOXImageLimits limits;
    limits.MemoryBudget = int64_t(256) << 20;
    limits.MaxImages = 4096;
    ox::OXGlobalSettings().SetImageLimits(limits);
    // Keep every image in memory: a temporary file per input would only
    // slow the run down.
    ox::OXGlobalSettings().SetAutoLocateOnDisk(false);
    return true;
  }();
  (void)started;
}

}  // namespace oxfuzz
