// The GIF LZW decoder: turns a frame's image data (minimum code size byte
// and data sub-blocks) into colour indices.
#pragma once

#include <cstdint>

#include "image/stream.h"

namespace ox {

// The default TGIFLZWDecompFunc (image/settings.h). Reads the minimum code
// size (2 to 9, otherwise the stream is put back and nothing is decoded),
// then the data sub-blocks as decoding goes, and decodes codes of 3 to 12
// bits, least significant bit first, into FData row by row: top to bottom,
// or in the four interlace passes. Indices past the last row are dropped;
// positions the data does not reach keep what FData held. An end code ends
// decoding and so does the end of the data; either way the stream is left
// after the data's terminating sub-block. A code beyond the table (or an
// end code straight after clear codes with data still following) marks the
// data as invalid: decoding stops and the stream goes back to where it
// stood. The code table never grows past 4096 entries.
void GIFLZWDecompress(TOXStream& Stream, int32_t Height, int32_t Width, bool Interlaced, uint8_t* FData);

}  // namespace ox
