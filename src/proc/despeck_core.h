// The despeck engine on plain row buffers, apart from the bitmap container:
// the worker in despeck.h adapts a TOXBitmap to it, and tests and benchmarks
// can drive it on rows they own.
#pragma once

#include <cstdint>

#include "proc/despeck_plan.h"
#include "proc/despeck_sweep.h"

namespace ox::despeck_detail {

// Despecks an ox1g image given as row pointers (rows[y] is row y from the
// top, holding at least ceil(width / 8) bytes; set bit = white, leftmost pixel
// in the most significant bit). Same contract as DespeckWorker: nothing at all
// happens for PixelsCount 0; a negative PixelsCount changes nothing but the
// rows are still reported.
DespeckStats DespeckRowPointers(uint8_t* const* rows, int32_t width, int32_t height, const DespeckJob& job,
                                const ProgressFn& progress);

}  // namespace ox::despeck_detail
