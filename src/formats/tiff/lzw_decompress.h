// TIFF LZW (compression 5): row-by-row decoding of one strip or tile.
#pragma once

#include <cstdint>

#include "image/settings.h"

namespace ox {

// The pluggable LZW decompressor that the TIFF reader calls for every row of
// a block (the settings hold the default as DefTIFF_LZWDECOMPFUNC).
//   CompBuf  the block's compressed bytes; nullptr with Id set frees the state
//   CompSize the block's length in bytes: no byte past it is ever read
//   LineSize bytes wanted per row
//   Id       the decoder's state: nullptr before the first row of a block
//   FillOrder 1 (most significant bit first) or 2 (least significant first)
// Returns the decoder's buffer whose first LineSize bytes are the row, or
// nullptr when the data cannot be decoded (the caller aborts the block).
// TTIFFLZWDecompFunc (image/settings.h) is the type of such a function.

// The default implementation. The first call of a block (Id nullptr)
// creates the state and keeps CompBuf, CompSize, LineSize and FillOrder of
// that call; later calls decode the next row; a call with CompBuf nullptr
// frees the state and sets Id to nullptr. A row cut short (End of
// Information, end of data, a code beyond the table) is returned unfinished:
// its remaining bytes keep what the buffer held before.
uint8_t* TIFFLZWDecompress(const uint8_t* CompBuf, int64_t CompSize, int64_t LineSize, void*& Id,
                           int32_t FillOrder);

}  // namespace ox
