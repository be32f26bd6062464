/*
 * Keeps the window fData[fPos, fEnd) stocked with payload bytes, length bytes stripped, for the
 * inline Next to take codes from. Gather moves unread bytes to the front and reads each payload
 * with the next block's length in one read; fEnded marks the terminator or the end of the stream.
 */
#include "formats/gif/gif_code_reader.h"

namespace ox {

bool TGIFCodeReader::Refill(int Width) {
  if (fEnd - fPos < 8) Gather();
  if (fEnd - fPos >= 8) {
    TakeEightBytes();
    return true;
  }
  // Under eight bytes left even after gathering: single bytes are taken until Width bits are held.
  while (fBits < Width && fPos < fEnd) {
    fBuffer |= uint64_t(fData[fPos++]) << fBits;
    fBits += 8;
  }
  return fBits >= Width;
}

void TGIFCodeReader::Gather() {
  if (fEnded) return;
  const size_t left = fEnd - fPos;
  std::memmove(fData, fData + fPos, left);
  fPos = 0;
  fEnd = left;
  if (fNextBlock < 0) {
    uint8_t n = 0;
    if (fStream.Read(&n, 1) != 1) {
      fEnded = true;
      return;
    }
    fNextBlock = n;
  }
  while (fEnd + kMaxBlock <= kWindow) {
    const int64_t n = fNextBlock;
    if (n == 0) {
      fEnded = true;
      return;
    }
    // The payload and the length byte of the block after it, in one read.
    const int64_t got = fStream.Read(fData + fEnd, n + 1);
    if (got < n + 1) {
      fEnd += size_t(got > 0 ? (got < n ? got : n) : 0);
      fEnded = true;
      return;
    }
    fNextBlock = fData[fEnd + size_t(n)];
    fEnd += size_t(n);
  }
}

bool TGIFCodeReader::BytesRemain() {
  if (fBits >= 8 || fPos < fEnd) return true;
  Gather();
  return fPos < fEnd;
}

void TGIFCodeReader::SkipRest() {
  while (!fEnded) {
    fPos = fEnd;
    Gather();
  }
  fPos = fEnd;
  fBits = 0;
}

}  // namespace ox
