#include "formats/tiff/fax_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/tiff/fax_code_tables.h"
#include "formats/tiff/fill_order.h"

namespace ox {

namespace {

// ---------------------------------------------------------------------------
// Code lookup tables.
//
// Every run code of up to 13 bits is found with one look-up of the window's
// top 13 bits. The only longer codes are runs of 13 or more zeros ended by a
// one (EOL with fill bits), found by counting leading zeros. Mode codes are
// at most 12 bits long and need one look-up of the top 12 bits.

constexpr int kRunLookupBits = 13;
constexpr uint8_t kNoEntry = 0xFF;

struct TRunLookup {
  uint8_t Entry;
  uint8_t Length;
};

struct TFaxLookupTables {
  TRunLookup Run[2][1 << kRunLookupBits];  // [0] white, [1] black
  uint8_t Mode[1 << 12];

  TFaxLookupTables() {
    const TFaxRunCode* codes[2] = {kFaxWhiteCodes, kFaxBlackCodes};
    for (int colour = 0; colour < 2; ++colour) {
      std::fill(std::begin(Run[colour]), std::end(Run[colour]), TRunLookup{kNoEntry, 0});
      for (int entry = 0; entry < kFaxRunCodeCount; ++entry) {
        const TFaxRunCode& code = codes[colour][entry];
        if (code.Length > kRunLookupBits) continue;
        const int spare = kRunLookupBits - code.Length;
        const uint32_t first = code.Bits << spare;
        for (uint32_t i = 0; i < (1u << spare); ++i) Run[colour][first | i] = {uint8_t(entry), code.Length};
      }
    }
    for (uint32_t v = 0; v < (1u << 12); ++v) {
      Mode[v] = fmFill;  // no match: index 0, twelve bits
      for (int m = 0; m < kFaxModeCodeCount; ++m) {
        const TFaxModeCode& code = kFaxModeCodes[m];
        if ((v >> (12 - code.Length)) == code.Bits) {
          Mode[v] = uint8_t(m);
          break;
        }
      }
    }
  }
};

const TFaxLookupTables& Tables() {
  static const TFaxLookupTables tables;
  return tables;
}

// ---------------------------------------------------------------------------
// Bit access.

inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

inline uint64_t LoadLittleEndian64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline uint32_t ReverseBits32(uint32_t v) {
  return (uint32_t(kBitReverseTable[v & 0xFF]) << 24) | (uint32_t(kBitReverseTable[(v >> 8) & 0xFF]) << 16) |
         (uint32_t(kBitReverseTable[(v >> 16) & 0xFF]) << 8) | kBitReverseTable[v >> 24];
}

// The coded data of one strip as a stream of bits.
class TBitSource {
 public:
  TBitSource(const uint8_t* data, int64_t length, int32_t fillOrder)
      : fData(data), fLength(data && length > 0 ? length : 0), fLsbFirst(fillOrder == 2) {}

  int64_t Length() const { return fLength; }
  int64_t EndBit() const { return fLength * 8; }

  // The 32 bits from position p on, the first one in the top bit. A 64-bit
  // read keeps all 32 bits valid whatever p mod 8 is, so that the longest
  // codes (32 bits) are seen whole.
  uint32_t Window(int64_t p) const {
    const int64_t byte = p >> 3;
    const int shift = int(p & 7);
    uint8_t buffer[8];
    const uint8_t* src;
    if (byte + 8 <= fLength) {
      src = fData + byte;
    } else {
      std::memset(buffer, 0, sizeof buffer);
      if (byte < fLength) std::memcpy(buffer, fData + byte, size_t(fLength - byte));
      src = buffer;
    }
    if (!fLsbFirst) return uint32_t((LoadBigEndian64(src) << shift) >> 32);
    return ReverseBits32(uint32_t(LoadLittleEndian64(src) >> shift));
  }

 private:
  const uint8_t* fData;
  int64_t fLength;
  bool fLsbFirst;
};

// Looks up the run code at the top of Window; returns its entry index and
// length, or -1 when the window holds no code (32 zero bits).
inline int LookupRun(const TFaxLookupTables& tables, bool black, uint32_t window, int& length) {
  if (window >> (32 - kRunLookupBits)) {
    const TRunLookup e = tables.Run[black][window >> (32 - kRunLookupBits)];
    length = e.Length;
    return e.Entry == kNoEntry ? -1 : e.Entry;
  }
  if (window == 0) return -1;
  // 13 to 31 zeros and a one: entries 109 to 127.
  const int zeros = std::countl_zero(window);
  length = zeros + 1;
  return 108 + (zeros - 12);
}

inline const TFaxRunCode& RunCode(bool black, int entry) {
  return black ? kFaxBlackCodes[entry] : kFaxWhiteCodes[entry];
}

// ---------------------------------------------------------------------------
// Row painting and changing elements.

inline int64_t RowBytes(int64_t width) { return (width + 7) >> 3; }

// Clears the bits of pixels [from, from + count) that lie inside the row.
void PaintBlack(uint8_t* row, int64_t width, int64_t from, int64_t count) {
  int64_t to = from + count;
  if (from < 0) from = 0;
  if (to > width) to = width;
  if (to <= from) return;
  const int64_t firstByte = from >> 3;
  const int64_t lastByte = (to - 1) >> 3;
  const uint8_t firstMask = uint8_t(0xFF >> (from & 7));
  const uint8_t lastMask = uint8_t(0xFF << (7 - ((to - 1) & 7)));
  if (firstByte == lastByte) {
    row[firstByte] &= uint8_t(~(firstMask & lastMask));
    return;
  }
  row[firstByte] &= uint8_t(~firstMask);
  if (lastByte - firstByte > 1) std::memset(row + firstByte + 1, 0, size_t(lastByte - firstByte - 1));
  row[lastByte] &= uint8_t(~lastMask);
}

// The first position at or after x whose pixel has the given colour, or
// width when there is none. Positions before the row count as white.
// Whole 64-bit words of the other colour are skipped at once.
int64_t FindColour(const uint8_t* line, int64_t width, int64_t x, bool white) {
  if (x < 0) {
    if (white) return x;
    x = 0;
  }
  if (x >= width) return width;
  const uint8_t flip = white ? 0x00 : 0xFF;
  const uint64_t flip64 = white ? 0 : ~uint64_t(0);
  const int64_t bytes = RowBytes(width);
  int64_t byte = x >> 3;
  uint8_t b = uint8_t((line[byte] ^ flip) & (0xFF >> (x & 7)));
  if (b) return std::min(byte * 8 + std::countl_zero(b), width);
  ++byte;
  for (; byte + 8 <= bytes; byte += 8) {
    const uint64_t w = LoadBigEndian64(line + byte) ^ flip64;
    if (w) return std::min(byte * 8 + std::countl_zero(w), width);
  }
  for (; byte < bytes; ++byte) {
    b = uint8_t(line[byte] ^ flip);
    if (b) return std::min(byte * 8 + std::countl_zero(b), width);
  }
  return width;
}

// ---------------------------------------------------------------------------
// One-dimensional rows.

int64_t Decode1D(uint8_t* row, const TBitSource& src, int64_t width, int64_t p) {
  const TFaxLookupTables& tables = Tables();
  std::memset(row, 0xFF, size_t(RowBytes(width)));
  int64_t a0 = 0;
  bool black = false;
  bool makeUpPending = false;
  bool started = false;  // a code other than a leading EOL was read
  while (a0 < width || makeUpPending) {
    if ((p >> 3) >= src.Length()) {
      // End of data ends the row like an EOL would.
      if (black) PaintBlack(row, width, a0, width - a0);
      break;
    }
    int length = 0;
    const int entry = LookupRun(tables, black, src.Window(p), length);
    if (entry < 0) {
      // No code: garbage is skipped one bit at a time.
      ++p;
      continue;
    }
    p += length;
    const int32_t run = RunCode(black, entry).Run;
    if (run == kFaxRunEndOfLine) {
      if (!started) continue;  // EOLs before the row's first code
      // An EOL inside the row ends it; an unfinished black run reaches the end.
      if (black) PaintBlack(row, width, a0, width - a0);
      break;
    }
    started = true;
    if (run > 0) {
      if (black) PaintBlack(row, width, a0, run);
      a0 += run;
    }
    if (entry < kFaxFirstMakeUp) {
      makeUpPending = false;
      black = !black;
    } else {
      makeUpPending = true;
    }
  }
  return std::min(p, src.EndBit());
}

// ---------------------------------------------------------------------------
// Two-dimensional rows.

// Reads the run codes of one colour in horizontal mode: make-up codes go on
// while data remains. Returns the summed run, or -1 when the codes hold an
// EOL, an ignored code, or no code.
int64_t ReadHorizontalRun(const TFaxLookupTables& tables, const TBitSource& src, int64_t& p, bool black) {
  int64_t sum = 0;
  bool valid = true;
  for (;;) {
    if ((p >> 3) >= src.Length()) {
      p += RunCode(black, kFaxEndOfDataEntry).Length;
      return -1;
    }
    int length = 0;
    const int entry = LookupRun(tables, black, src.Window(p), length);
    if (entry < 0) return -1;
    p += length;
    const int32_t run = RunCode(black, entry).Run;
    if (run < 0)
      valid = false;
    else
      sum += run;
    if (entry < kFaxFirstMakeUp || (p >> 3) >= src.Length()) break;
  }
  return valid ? sum : -1;
}

// Uncompressed mode (ITU-T T.4): code words with a one after z zeros.
//   z = 0..4: z white pixels and one black; z = 5: five white pixels;
//   z = 6..10: exit after z - 6 white pixels, then a tag bit giving the
//   colour of the next run (1 black). Anything else leaves the mode.
void DecodeUncompressed(uint8_t* row, const TBitSource& src, int64_t width, int64_t& p, int64_t& a0,
                        bool& black) {
  if (a0 < 0) a0 = 0;
  while (a0 < width && p < src.EndBit()) {
    const uint32_t window = src.Window(p);
    const int zeros = window ? std::countl_zero(window) : 32;
    if (zeros <= 4) {
      PaintBlack(row, width, a0 + zeros, 1);
      a0 += zeros + 1;
      p += zeros + 1;
    } else if (zeros == 5) {
      a0 += 5;
      p += 6;
    } else if (zeros <= 10) {
      a0 += zeros - 6;
      p += zeros + 1;
      black = (src.Window(p) >> 31) != 0;
      p += 1;
      return;
    } else {
      return;  // not an uncompressed code (an EOL, or garbage): back to modes
    }
  }
}

int64_t Decode2D(uint8_t* row, const TBitSource& src, int64_t width, uint8_t* ref, int64_t p, bool g3) {
  const int64_t bytes = RowBytes(width);
  std::memset(row, 0xFF, size_t(bytes));
  const int64_t endBit = src.EndBit();
  int64_t a0 = -1;  // the imaginary white pixel before the row
  bool black = false;
  int64_t rowStart = p;
  const TFaxLookupTables& tables = Tables();
  while (a0 < width && p < endBit) {
    const int64_t codeStart = p;
    int mode = tables.Mode[src.Window(p) >> 20];
    p += kFaxModeCodes[mode].Length;
    if (mode == fmFill) {
      if (!g3) continue;  // not a code: twelve bits skipped
      // Fill bits: zeros up to and including the next one, then it is an EOL.
      while (p < endBit) {
        const uint32_t window = src.Window(p);
        if (window) {
          p += std::countl_zero(window) + 1;
          break;
        }
        p += 32;
      }
      mode = fmEndOfLine;
    }
    switch (mode) {
      case fmPass: {
        const int64_t b1 = FindColour(ref, width, FindColour(ref, width, a0, !black), black);
        const int64_t b2 = FindColour(ref, width, b1, !black);
        if (a0 < 0) a0 = 0;
        if (black) PaintBlack(row, width, a0, b2 - a0);
        a0 = b2;
        break;
      }
      case fmHorizontal: {
        const int64_t run1 = ReadHorizontalRun(tables, src, p, black);
        if (run1 < 0) break;  // invalid runs: the mode is dropped
        const int64_t run2 = ReadHorizontalRun(tables, src, p, !black);
        if (run2 < 0) break;
        if (a0 < 0) a0 = 0;
        const int64_t a0a1 = std::min(run1, width - a0);
        const int64_t a1 = a0 + a0a1;
        const int64_t a1a2 = std::min(run2, width - a1);
        if (black)
          PaintBlack(row, width, a0, a0a1);
        else
          PaintBlack(row, width, a1, a1a2);
        a0 = a1 + a1a2;
        break;
      }
      case fmVL3:
      case fmVL2:
      case fmVL1:
      case fmV0:
      case fmVR1:
      case fmVR2:
      case fmVR3: {
        const int64_t b1 = FindColour(ref, width, FindColour(ref, width, a0, !black), black);
        const int64_t a1 = std::min(b1 + kFaxVerticalOffset[mode], width);
        if (a0 < 0) a0 = 0;
        if (black && a1 > a0) PaintBlack(row, width, a0, a1 - a0);
        a0 = a1;
        black = !black;
        break;
      }
      case fmExtension2D:
      case fmExtension1D:
        DecodeUncompressed(row, src, width, p, a0, black);
        break;
      case fmEndOfLine:
        if (codeStart == rowStart) {
          // An EOL before the row's first code carries a tag bit: 1 means this
          // row is coded one-dimensionally.
          const bool oneDimensional = p < endBit && (src.Window(p) >> 31) != 0;
          ++p;
          if (oneDimensional) {
            p = Decode1D(row, src, width, p);
            std::memcpy(ref, row, size_t(bytes));
            return p;
          }
          rowStart = p;  // more EOLs may follow before the row's codes
          break;
        }
        // An EOL inside the row ends it and is left for the next row.
        if (black) PaintBlack(row, width, a0, width - a0);
        p = codeStart;
        a0 = width;
        break;
      default:
        break;
    }
  }
  std::memcpy(ref, row, size_t(bytes));
  return std::min(p, endBit);
}

}  // namespace

int64_t DecodeFaxRow1D(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       int64_t BitPos, int32_t FillOrder) {
  if (!Row || Width <= 0) return BitPos;
  const TBitSource src(Data, DataLength, FillOrder);
  return Decode1D(Row, src, Width, std::clamp<int64_t>(BitPos, 0, src.EndBit()));
}

int64_t DecodeFaxRowMH(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       int32_t FillOrder) {
  if (!Row || Width <= 0) return 0;
  const TBitSource src(Data, DataLength, FillOrder);
  const int64_t bits = Decode1D(Row, src, Width, 0);
  return (bits + 7) / 8;
}

int64_t DecodeFaxRow2D(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       uint8_t* RefLine, int64_t BitPos, int32_t FillOrder, bool G3LineHandling) {
  if (!Row || !RefLine || Width <= 0) return BitPos;
  const TBitSource src(Data, DataLength, FillOrder);
  return Decode2D(Row, src, Width, RefLine, std::clamp<int64_t>(BitPos, 0, src.EndBit()),
                  G3LineHandling);
}

void BuildFaxCodeTrees() { Tables(); }

void FreeFaxCodeTrees() {}

}  // namespace ox
