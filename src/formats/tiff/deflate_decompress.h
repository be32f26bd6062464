// Deflate (compressions 8 and 32946): a strip or tile is inflated whole on
// its first row; row k is then bytes k * RowBytes onward of the result.
#pragma once

#include <cstdint>
#include <vector>

#include "image/exceptions.h"

namespace ox {

// zlib failed in a way that damaged data cannot explain (a broken stream
// state or an internal error). Its text is "Error".
class EZDecompressionError : public EOXException {
 public:
  using EOXException::EOXException;
};

// Inflates the InputLength bytes at Input into OutBuffer, which ends up
// holding exactly the bytes produced; returns their number. Damaged or
// truncated data ends inflation quietly with what was produced so far.
// Inflation stops once MaxOutSize bytes exist (the block's rows times
// RowBytes), so a small block cannot demand unbounded memory; a negative
// MaxOutSize means no limit. Raises EZDecompressionError("Error") for zlib
// failures other than data, dictionary and memory errors.
int64_t InflateBlock(const uint8_t* Input, int64_t InputLength, std::vector<uint8_t>& OutBuffer,
                     int64_t MaxOutSize);

}  // namespace ox
