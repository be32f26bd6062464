// Three plane lines of a true-colour PCX image (red, green, blue) into one
// row of blue, green, red pixels: after the decoding, the rest of the work
// of such an image, and the step that writes every byte of the bitmap.
//
// Large images are written around the caches (Stream): their rows are not
// read again before they would have left the caches anyway, and a line
// written whole that way is not first fetched from memory to be
// overwritten, which otherwise costs about as much as the write itself.
#pragma once

#include <cstdint>

namespace ox {

// Width pixels from the plane lines (each at least Width bytes) into Row
// (3 x Width bytes). Reads and writes nothing outside them.
using TPCXInterleave = void (*)(const uint8_t* Red, const uint8_t* Green, const uint8_t* Blue, uint8_t* Row,
                                int64_t Width, bool Stream);

// The fastest interleave this processor can run.
TPCXInterleave PCXInterleave();

// Every interleave this build has that this processor can run, the
// fastest first and the plain one, which runs anywhere, last; for tests.
int PCXInterleaveCount();
TPCXInterleave PCXInterleaveAt(int Index);

}  // namespace ox
