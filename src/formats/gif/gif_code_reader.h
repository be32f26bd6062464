// LZW codes out of a GIF frame's data sub-blocks, least significant bit
// first. The sub-blocks are read through a fixed window as decoding goes,
// so a frame's compressed data is never gathered whole in memory.
#pragma once

#include <cstdint>
#include <cstring>

#include "image/stream.h"

namespace ox {

class TGIFCodeReader {
 public:
  // The stream stands at the first sub-block's length byte.
  explicit TGIFCodeReader(TOXStream& Stream) : fStream(Stream) {}
  TGIFCodeReader(const TGIFCodeReader&) = delete;
  TGIFCodeReader& operator=(const TGIFCodeReader&) = delete;

  // The next code of Width bits (at most 12); false once the data ends
  // before a whole code.
  bool Next(int Width, int32_t& Code) {
    if (fBits < Width) {
      if (fEnd - fPos >= 8)
        TakeEightBytes();
      else if (!Refill(Width))
        return false;
    }
    Code = int32_t(fBuffer & ((uint64_t(1) << Width) - 1));
    fBuffer >>= Width;
    fBits -= Width;
    return true;
  }

  // Whole bytes of data that no code has touched yet.
  bool BytesRemain();

  // Reads on to the terminating empty sub-block (or the end of the
  // stream), so the stream stands where the frame's data ends.
  void SkipRest();

 private:
  // As many whole bytes as fit above the bits held, read eight at once.
  void TakeEightBytes() {
    uint64_t v;
    std::memcpy(&v, fData + fPos, 8);
    const int take = (63 - fBits) >> 3;
    v &= (uint64_t(1) << (8 * take)) - 1;
    fBuffer |= v << fBits;
    fBits += 8 * take;
    fPos += size_t(take);
  }
  // Near the end of the window: gathers more data, then reads on.
  bool Refill(int Width);
  // Moves what is left of the window to its start and appends sub-blocks
  // until the window is nearly full or the data ends.
  void Gather();

  static constexpr size_t kWindow = 64 * 1024;
  static constexpr size_t kMaxBlock = 255;

  TOXStream& fStream;
  uint64_t fBuffer = 0;
  int fBits = 0;
  size_t fPos = 0;
  size_t fEnd = 0;
  // The length of the sub-block to read next, learnt with the previous
  // block's payload; -1 before the first.
  int fNextBlock = -1;
  bool fEnded = false;
  // One spare byte: the length byte read along with the last payload.
  uint8_t fData[kWindow + 1];
};

}  // namespace ox
