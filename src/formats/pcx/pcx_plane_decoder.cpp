#include "formats/pcx/pcx_plane_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ox {

namespace {

// The word tricks below count bytes from the low end of a word.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The top bit of each of the eight bytes in Word that has both top bits
// set, that is of each run count among them; zero when there is none.
inline uint64_t RunCounts(uint64_t Word) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  return Word & (Word << 1) & kHigh;
}

// Runs are mostly a few bytes long; a call to memset costs more than the
// bytes it writes until they are a good many.
inline void Fill(uint8_t* __restrict Out, uint8_t Value, int64_t Count) {
  if (Count >= 32) {
    std::memset(Out, Value, size_t(Count));
    return;
  }
  for (int64_t i = 0; i < Count; ++i) Out[i] = Value;
}

}  // namespace

int64_t TPCXPlaneDecoder::DecodeLine(uint8_t* Line, int64_t Bytes) {
  if (Bytes <= 0) return 0;
  if (!fRunLength) {
    const int64_t n = std::max<int64_t>(0, std::min(Bytes, fSize - fPos));
    // An empty piece may come without any buffer at all.
    if (n > 0) std::memcpy(Line, fData + fPos, size_t(n));
    fPos += n;
    if (n < Bytes && fLast) fRanShort = true;
    return n;
  }
  uint8_t* __restrict out = Line;
  uint8_t* const end = Line + Bytes;
  if (fCarryCount > 0) {
    const int64_t n = std::min<int64_t>(fCarryCount, Bytes);
    Fill(out, fCarryValue, n);
    out += n;
    fCarryCount -= int(n);
  }
  const uint8_t* in = fData + fPos;
  const uint8_t* const inEnd = fData + fSize;
  bool starved = false;
  if (fBulk) {
    uint8_t* bulkOut = out;
    fBulk(in, inEnd, bulkOut, end);
    out = bulkOut;
  }
  // The bulk of a line, while any token fits with room to spare: a run
  // is at most 63 bytes, so whole-word stores of up to 64 bytes stay in
  // the line, and eight coded bytes are always there to look at.
  while (kLittleEndian && end - out >= 64 && inEnd - in >= 16) {
    const uint8_t b = in[0];
    if (b < 0xC0) {
      uint64_t word;
      std::memcpy(&word, in, 8);
      std::memcpy(out, &word, 8);
      const uint64_t counts = RunCounts(word);
      // All eight are literals, or those before the first run count.
      const int64_t literals = counts ? std::countr_zero(counts) >> 3 : 8;
      out += literals;
      in += literals;
      continue;
    }
    const int64_t count = b & 0x3F;
    const uint64_t pattern = in[1] * 0x0101010101010101ull;
    in += 2;
    // Sixteen bytes of the value cover most runs (an escaped literal is a
    // run of one); only longer ones take the rest of the 64.
    std::memcpy(out, &pattern, 8);
    std::memcpy(out + 8, &pattern, 8);
    if (count > 16)
      for (int i = 16; i < 64; i += 8) std::memcpy(out + i, &pattern, 8);
    out += count;
  }
  while (out < end) {
    // Eight literals at a time while both sides have room for them.
    while (end - out >= 8 && inEnd - in >= 8) {
      uint64_t word;
      std::memcpy(&word, in, 8);
      if (RunCounts(word)) break;
      std::memcpy(out, &word, 8);
      out += 8;
      in += 8;
    }
    if (out == end) break;
    if (in == inEnd) {
      starved = true;
      break;
    }
    const uint8_t b = *in;
    if (b < 0xC0) {
      *out++ = b;
      ++in;
      continue;
    }
    if (inEnd - in < 2) {
      // A run count without its value: it waits for the next piece, or
      // the data ends there.
      starved = true;
      if (fLast) ++in;
      break;
    }
    const uint8_t value = in[1];
    in += 2;
    const int64_t count = b & 0x3F;
    const int64_t room = end - out;
    if (count <= 16 && room >= 16) {
      // Short runs, the common ones, as two word stores; what they write
      // past the run stays inside the line and is overwritten next.
      const uint64_t pattern = value * 0x0101010101010101ull;
      std::memcpy(out, &pattern, 8);
      std::memcpy(out + 8, &pattern, 8);
      out += count;
    } else if (count <= room) {
      Fill(out, value, count);
      out += count;
    } else {
      // The rest of the run belongs to the next plane line.
      Fill(out, value, room);
      out = end;
      fCarryCount = int(count - room);
      fCarryValue = value;
    }
  }
  fPos = in - fData;
  if (!starved) return Bytes;
  if (fLast) fRanShort = true;
  return out - Line;
}

}  // namespace ox
