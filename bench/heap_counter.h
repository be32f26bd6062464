// Counts the bytes live on the C++ heap (operator new / delete) in this
// process, with a resettable peak, so a benchmark can report how much
// working memory one call needed.
#pragma once

#include <cstdint>

namespace oxbench {

int64_t HeapBytesNow();
// Starts a new peak measurement at the current level.
void ResetHeapPeak();
// Highest level since the last ResetHeapPeak.
int64_t HeapPeak();

}  // namespace oxbench
