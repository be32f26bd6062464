#include "formats/tiff/deflate_decompress.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace ox {

namespace {
// zlib counts in 32-bit units: feed and drain it in slices it can count.
constexpr int64_t kMaxSlice = int64_t(1) << 30;
}  // namespace

int64_t InflateBlock(const uint8_t* Input, int64_t InputLength, std::vector<uint8_t>& OutBuffer,
                     int64_t MaxOutSize) {
  OutBuffer.clear();
  if (!Input || InputLength <= 0 || MaxOutSize == 0) return 0;
  if (MaxOutSize < 0) MaxOutSize = std::numeric_limits<int64_t>::max();

  // Growth step: the input length rounded up to 256 bytes (at least 256, so
  // that the buffer always grows).
  const int64_t step = std::max<int64_t>(256, (InputLength + 255) / 256 * 256);

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EZDecompressionError("Error");

  int64_t produced = 0;
  int64_t fed = 0;
  OutBuffer.resize(size_t(std::min(step, MaxOutSize)));
  for (;;) {
    if (zs.avail_in == 0 && fed < InputLength) {
      const int64_t slice = std::min(kMaxSlice, InputLength - fed);
      zs.next_in = const_cast<Bytef*>(Input + fed);
      zs.avail_in = uInt(slice);
      fed += slice;
    }
    const int64_t room = std::min<int64_t>(kMaxSlice, int64_t(OutBuffer.size()) - produced);
    zs.next_out = OutBuffer.data() + produced;
    zs.avail_out = uInt(room);
    const int result = inflate(&zs, Z_NO_FLUSH);
    produced += room - int64_t(zs.avail_out);
    if (result == Z_STREAM_END || result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR)
      break;
    // No progress possible: the data ended before the stream did.
    if (result == Z_BUF_ERROR && zs.avail_in == 0 && fed >= InputLength) break;
    if (result < 0 && result != Z_BUF_ERROR) {
      inflateEnd(&zs);
      throw EZDecompressionError("Error");
    }
    if (produced >= MaxOutSize) break;
    if (produced == int64_t(OutBuffer.size()))
      OutBuffer.resize(size_t(std::min(int64_t(OutBuffer.size()) + step, MaxOutSize)));
  }
  if (inflateEnd(&zs) < 0) throw EZDecompressionError("Error");
  OutBuffer.resize(size_t(produced));
  return produced;
}

}  // namespace ox
