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
// at most 12 bits long and need one look-up of the top 12 bits. Entries hold
// the code's length and value themselves: a second, dependent look-up per
// code would lengthen the chain from one code's length to the next code.

constexpr int kRunLookupBits = 13;
constexpr uint8_t kNoEntry = 0xFF;

struct TRunLookup {
  int16_t Run;  // the entry's run value
  uint8_t Entry;
  uint8_t Length;
};

struct TModeLookup {
  uint8_t Mode;
  uint8_t Length;
};

struct TFaxLookupTables {
  TRunLookup Run[2][1 << kRunLookupBits];  // [0] white, [1] black
  TModeLookup Mode[1 << 12];

  TFaxLookupTables() {
    const TFaxRunCode* codes[2] = {kFaxWhiteCodes, kFaxBlackCodes};
    for (int colour = 0; colour < 2; ++colour) {
      std::fill(std::begin(Run[colour]), std::end(Run[colour]), TRunLookup{0, kNoEntry, 0});
      for (int entry = 0; entry < kFaxRunCodeCount; ++entry) {
        const TFaxRunCode& code = codes[colour][entry];
        if (code.Length > kRunLookupBits) continue;
        const int spare = kRunLookupBits - code.Length;
        const uint32_t first = code.Bits << spare;
        for (uint32_t i = 0; i < (1u << spare); ++i)
          Run[colour][first | i] = {int16_t(code.Run), uint8_t(entry), code.Length};
      }
    }
    for (uint32_t v = 0; v < (1u << 12); ++v) {
      Mode[v] = {fmFill, kFaxModeCodes[fmFill].Length};  // no match: index 0, twelve bits
      for (int m = 0; m < kFaxModeCodeCount; ++m) {
        const TFaxModeCode& code = kFaxModeCodes[m];
        if ((v >> (12 - code.Length)) == code.Bits) {
          Mode[v] = {uint8_t(m), code.Length};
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

  // The 32 bits from position p on, the first one in the top bit, so that
  // the longest codes (32 bits) are seen whole. The 64 bits from a byte
  // boundary are kept and serve every window that lies inside them: codes
  // are read one after another, and a memory read per code would sit in the
  // chain from each code's length to the next code.
  uint32_t Window(int64_t p) const {
    const uint64_t offset = uint64_t(p - fCachePos);
    if (offset > 32) Load(p);
    return uint32_t((fCache << (p - fCachePos)) >> 32);
  }

 private:
  // Fills the cache with the 64 bits from the byte holding p; bits past the
  // end of the data read as zero.
  void Load(int64_t p) const {
    const int64_t byte = p >> 3;
    uint8_t buffer[8];
    const uint8_t* src;
    if (byte + 8 <= fLength) {
      src = fData + byte;
    } else {
      std::memset(buffer, 0, sizeof buffer);
      if (byte < fLength) std::memcpy(buffer, fData + byte, size_t(fLength - byte));
      src = buffer;
    }
    if (!fLsbFirst) {
      fCache = LoadBigEndian64(src);
    } else {
      const uint64_t v = LoadLittleEndian64(src);
      fCache = (uint64_t(ReverseBits32(uint32_t(v))) << 32) | ReverseBits32(uint32_t(v >> 32));
    }
    fCachePos = byte * 8;
  }

  const uint8_t* fData;
  int64_t fLength;
  bool fLsbFirst;
  mutable uint64_t fCache = 0;
  mutable int64_t fCachePos = INT64_MIN / 2;  // no bits cached yet
};

// Looks up the run code at the top of Window; returns its entry index,
// length and run value, or -1 when the window holds no code (32 zero bits).
inline int LookupRun(const TFaxLookupTables& tables, bool black, uint32_t window, int& length, int32_t& run) {
  if (window >> (32 - kRunLookupBits)) {
    const TRunLookup e = tables.Run[black][window >> (32 - kRunLookupBits)];
    length = e.Length;
    run = e.Run;
    return e.Entry == kNoEntry ? -1 : e.Entry;
  }
  if (window == 0) return -1;
  // 13 to 31 zeros and a one: entries 109 to 127, EOLs with fill bits.
  const int zeros = std::countl_zero(window);
  length = zeros + 1;
  run = kFaxRunEndOfLine;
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
// Rows as lists of changing elements.
//
// A changes list holds the positions where a row's colour changes, in
// ascending order: even entries start black runs, odd entries end them (the
// row starts white). It has an even count and is followed by
// kFaxChangeSentinels entries equal to the width, so that a search for the
// next change of either colour, and the one after it, stops inside the list.

inline void StoreBigEndian64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// Writes the whole row from a changes list: white and black 64-bit words are
// stored as they are completed, so that every pixel is written exactly once
// instead of whitening the row and then clearing each black run.
void PaintRowFromChanges(uint8_t* row, int64_t width, const int32_t* changes, int32_t count) {
  const int64_t bytes = RowBytes(width);
  const int64_t fullWords = bytes >> 3;
  int64_t word = 0;  // index of the word being assembled
  uint64_t acc = ~uint64_t(0);
  auto store = [&](uint64_t v) {
    if (word < fullWords) {
      StoreBigEndian64(row + word * 8, v);
    } else {
      uint8_t tail[8];
      StoreBigEndian64(tail, v);
      std::memcpy(row + word * 8, tail, size_t(bytes - word * 8));
    }
    ++word;
  };
  for (int32_t i = 0; i + 1 < count; i += 2) {
    const int64_t s = changes[i];
    const int64_t e = changes[i + 1];  // s <= e <= width
    if (s == e) continue;              // a zero-length run paints nothing
    const int64_t sw = s >> 6;
    if (sw > word) {
      store(acc);
      while (word < sw) store(~uint64_t(0));
      acc = ~uint64_t(0);
    }
    const int64_t ew = (e - 1) >> 6;
    const uint64_t headMask = ~uint64_t(0) >> (s & 63);                 // pixels from s on
    const uint64_t tailKeep = (~uint64_t(0) >> 1) >> ((e - 1) & 63);  // pixels after e - 1
    if (ew == word) {
      acc &= ~(headMask & ~tailKeep);
    } else {
      store(acc & ~headMask);
      while (word < ew) store(0);
      acc = tailKeep;
    }
  }
  const int64_t words = (bytes + 7) >> 3;
  if (word < words) {
    store(acc);
    while (word < words) store(~uint64_t(0));
  }
}

// Lists the changing elements of a row of bits; returns their count (even:
// a row that ends black gets width as its last entry). Padding bits past the
// width are ignored.
int32_t ChangesFromRow(const uint8_t* row, int64_t width, int32_t* changes) {
  int32_t n = 0;
  int64_t x = 0;
  bool white = true;
  for (;;) {
    x = FindColour(row, width, x, !white);
    if (x >= width) break;
    changes[n++] = int32_t(x);
    white = !white;
  }
  if (n & 1) changes[n++] = int32_t(width);
  return n;
}

// Where decoded rows go: Start, then every coded black run [from, to) in the
// order it is decoded (clipped to the row here), then Finish. A run is
// reported once, whole, when it ends: a make-up code and its terminating
// code, or a run that pass codes carry on, are one run. Zero-length runs are
// reported too: they are changing elements that the next row refers to.

// Paints straight into the row (the row-at-a-time entry points).
class TBitRowSink {
 public:
  TBitRowSink(uint8_t* row, int64_t width) : fRow(row), fWidth(width) {}
  void Start() { std::memset(fRow, 0xFF, size_t(RowBytes(fWidth))); }
  void Black(int64_t from, int64_t to) { PaintBlack(fRow, fWidth, from, to - from); }
  void Finish() {}

 private:
  uint8_t* fRow;
  int64_t fWidth;
};

// Collects the row's changing elements and paints the row once at the end.
// Every coded run boundary is kept, zero-length runs included (a white run
// of 0 between two black runs, or white 0 and black 0 at the row start),
// since the next row's b1 and b2 count them. Valid data gives runs left to
// right; damaged data can go back (vertical modes to the left of a0) or code
// more zero-length runs than the list holds, in which case the runs so far
// go into the row, later ones are painted as they come, and the list is read
// back from the row at the end (without the zero-length runs).
class TChangeSink {
 public:
  TChangeSink(uint8_t* row, int64_t width, int32_t* changes)
      : fRow(row), fWidth(width), fChanges(changes), fLimit(FaxChangesCapacity(int32_t(width)) - kFaxChangeSentinels) {}
  void Start() {
    fCount = 0;
    fLastEnd = 0;
    fPainted = false;
  }
  void Black(int64_t from, int64_t to) {
    if (from < 0) from = 0;
    if (to > fWidth) to = fWidth;
    // A run that starts past the row changes nothing the next row can see.
    if (from >= fWidth) return;
    if (to < from) to = from;
    if (fPainted || from < fLastEnd || fCount + 2 > fLimit) {
      PaintOutOfOrder(from, to);
      return;
    }
    fChanges[fCount] = int32_t(from);
    fChanges[fCount + 1] = int32_t(to);
    fCount += 2;
    fLastEnd = to;
  }
  void Finish() {
    if (fPainted)
      fCount = ChangesFromRow(fRow, fWidth, fChanges);
    else
      PaintRowFromChanges(fRow, fWidth, fChanges, fCount);
    for (int i = 0; i < kFaxChangeSentinels; ++i) fChanges[fCount + i] = int32_t(fWidth);
  }
  int32_t Count() const { return fCount; }

 private:
  void PaintOutOfOrder(int64_t from, int64_t to) {
    if (!fPainted) {
      PaintRowFromChanges(fRow, fWidth, fChanges, fCount);
      fPainted = true;
    }
    PaintBlack(fRow, fWidth, from, to - from);
  }

  uint8_t* fRow;
  int64_t fWidth;
  int32_t* fChanges;
  int64_t fLimit;  // entries the list may hold before its sentinels
  int32_t fCount = 0;
  int64_t fLastEnd = 0;
  bool fPainted = false;
};

// The reference line's changing elements b1 and b2. b1 is the first change
// to the right of a0 (positions before the row count as white) towards the
// colour opposite the current one; b2 is the change after b1; both are the
// width when there is none.

// Searches a row of bits (the row-at-a-time entry point).
class TBitReference {
 public:
  TBitReference(const uint8_t* ref, int64_t width) : fRef(ref), fWidth(width) {}
  int64_t B1(int64_t a0, bool black) {
    fBlack = black;
    fB1 = FindColour(fRef, fWidth, FindColour(fRef, fWidth, a0, !black), black);
    return fB1;
  }
  int64_t B2() const { return FindColour(fRef, fWidth, fB1, !fBlack); }

 private:
  const uint8_t* fRef;
  int64_t fWidth;
  int64_t fB1 = 0;
  bool fBlack = false;
};

// Walks a changes list. a0 normally only grows within a row, so the search
// goes on from where the previous one stopped; it steps back only when
// damaged data moved a0 to the left.
class TChangeReference {
 public:
  explicit TChangeReference(const int32_t* changes) : fChanges(changes) {}
  int64_t B1(int64_t a0, bool black) {
    while (fChanges[fPos] <= a0) ++fPos;  // the sentinels (width) exceed a0
    while (fPos > 0 && fChanges[fPos - 1] > a0) --fPos;
    // Even entries are changes to black: wanted when the current colour is white.
    fB1Pos = fPos + ((fPos & 1) != int32_t(black));
    return fChanges[fB1Pos];
  }
  int64_t B2() const { return fChanges[fB1Pos + 1]; }

 private:
  const int32_t* fChanges;
  int32_t fPos = 0;
  int32_t fB1Pos = 0;
};

// ---------------------------------------------------------------------------
// One-dimensional rows.

template <class TSink>
int64_t Decode1D(TSink& out, const TBitSource& src, int64_t width, int64_t p) {
  const TFaxLookupTables& tables = Tables();
  out.Start();
  int64_t a0 = 0;
  int64_t runStart = 0;  // where the run of the current colour began
  bool black = false;
  bool makeUpPending = false;
  bool started = false;  // a code other than a leading EOL was read
  while (a0 < width || makeUpPending) {
    if ((p >> 3) >= src.Length()) {
      // End of data ends the row like an EOL would.
      if (black) out.Black(runStart, width);
      break;
    }
    int length = 0;
    int32_t run = 0;
    const int entry = LookupRun(tables, black, src.Window(p), length, run);
    if (entry < 0) {
      // No code: garbage is skipped one bit at a time.
      ++p;
      continue;
    }
    p += length;
    if (run == kFaxRunEndOfLine) {
      if (!started) continue;  // EOLs before the row's first code
      // An EOL inside the row ends it; an unfinished black run reaches the end.
      if (black) out.Black(runStart, width);
      break;
    }
    started = true;
    if (run > 0) a0 += run;
    if (entry < kFaxFirstMakeUp) {
      // A terminating code ends the run, even one of length 0.
      if (black) out.Black(runStart, a0);
      runStart = a0;
      makeUpPending = false;
      black = !black;
    } else {
      makeUpPending = true;
    }
  }
  out.Finish();
  return std::min(p, src.EndBit());
}

// ---------------------------------------------------------------------------
// Two-dimensional rows.

// Reads the run codes of one colour in horizontal mode: make-up codes go on
// while data remains. Returns the summed run, or -1 when the codes hold an
// EOL, an ignored code, or no code.
// Inlined so that the bit position stays in a register.
[[gnu::always_inline]] inline int64_t ReadHorizontalRun(const TFaxLookupTables& tables, const TBitSource& src,
                                                        int64_t& p, bool black) {
  int64_t sum = 0;
  bool valid = true;
  for (;;) {
    if ((p >> 3) >= src.Length()) {
      p += RunCode(black, kFaxEndOfDataEntry).Length;
      return -1;
    }
    int length = 0;
    int32_t run = 0;
    const int entry = LookupRun(tables, black, src.Window(p), length, run);
    if (entry < 0) return -1;
    p += length;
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
// The run under way when the mode begins ends at a0; black pixels that
// touch each other form one run, and the last one goes on after the exit
// when the tag bit says black and no white pixel came in between.
template <class TSink>
void DecodeUncompressed(TSink& out, const TBitSource& src, int64_t width, int64_t& p, int64_t& a0,
                        int64_t& runStart, bool& black) {
  if (a0 < 0) a0 = 0;
  if (black) out.Black(runStart, a0);
  int64_t pixelsFrom = -1, pixelsTo = -1;  // black pixels not reported yet
  auto blackPixel = [&](int64_t x) {
    if (x != pixelsTo) {
      if (pixelsFrom >= 0) out.Black(pixelsFrom, pixelsTo);
      pixelsFrom = x;
    }
    pixelsTo = x + 1;
  };
  while (a0 < width && p < src.EndBit()) {
    const uint32_t window = src.Window(p);
    const int zeros = window ? std::countl_zero(window) : 32;
    if (zeros <= 4) {
      blackPixel(a0 + zeros);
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
      break;
    } else {
      break;  // not an uncompressed code (an EOL, or garbage): back to modes
    }
  }
  runStart = a0;
  if (pixelsFrom < 0) return;
  if (black && pixelsTo == a0)
    runStart = pixelsFrom;
  else
    out.Black(pixelsFrom, pixelsTo);
}

template <class TSink, class TReference>
int64_t Decode2D(TSink& out, TReference& ref, const TBitSource& src, int64_t width, int64_t p, bool g3) {
  out.Start();
  const int64_t endBit = src.EndBit();
  int64_t a0 = -1;  // the imaginary white pixel before the row
  // Where the run of the current colour began. Pass codes carry a run on
  // without ending it; vertical and horizontal codes end runs, which are
  // reported then, whole.
  int64_t runStart = 0;
  bool black = false;
  int64_t rowStart = p;
  const TFaxLookupTables& tables = Tables();
  while (a0 < width && p < endBit) {
    const int64_t codeStart = p;
    const TModeLookup code = tables.Mode[src.Window(p) >> 20];
    int mode = code.Mode;
    p += code.Length;
    // Vertical modes are most codes; a plain test ahead of the switch is
    // predicted better than its jump table.
    if (unsigned(mode - fmVL3) <= unsigned(fmVR3 - fmVL3)) {
      const int64_t b1 = ref.B1(a0, black);
      const int64_t a1 = std::min(b1 + kFaxVerticalOffset[mode], width);
      if (a0 < 0) a0 = 0;
      // Damaged data may put a1 left of a0: what was passed stays black.
      if (black) out.Black(runStart, std::max(a0, a1));
      runStart = a1;
      a0 = a1;
      black = !black;
      continue;
    }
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
        ref.B1(a0, black);
        a0 = ref.B2();  // the run goes on under b1 and b2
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
        const int64_t a2 = a1 + std::min(run2, width - a1);
        // Both runs are reported, zero-length ones too.
        if (black)
          out.Black(runStart, a1);
        else
          out.Black(a1, a2);
        runStart = a2;
        a0 = a2;
        break;
      }
      case fmExtension2D:
      case fmExtension1D:
        DecodeUncompressed(out, src, width, p, a0, runStart, black);
        break;
      case fmEndOfLine:
        if (codeStart == rowStart) {
          // An EOL before the row's first code carries a tag bit: 1 means this
          // row is coded one-dimensionally.
          const bool oneDimensional = p < endBit && (src.Window(p) >> 31) != 0;
          ++p;
          if (oneDimensional) return Decode1D(out, src, width, p);
          rowStart = p;  // more EOLs may follow before the row's codes
          break;
        }
        // An EOL inside the row ends it and is left for the next row; a
        // black run reaches the end of the row.
        p = codeStart;
        a0 = width;
        break;
      default:
        break;
    }
  }
  // A black run still under way: to the end of the row after a pass or an
  // EOL, up to a0 when the data ran out.
  if (black) out.Black(runStart, std::max<int64_t>(a0, 0));
  out.Finish();
  return std::min(p, endBit);
}

}  // namespace

int64_t DecodeFaxRow1D(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       int64_t BitPos, int32_t FillOrder) {
  if (!Row || Width <= 0) return BitPos;
  const TBitSource src(Data, DataLength, FillOrder);
  TBitRowSink out(Row, Width);
  return Decode1D(out, src, Width, std::clamp<int64_t>(BitPos, 0, src.EndBit()));
}

int64_t DecodeFaxRowMH(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       int32_t FillOrder) {
  if (!Row || Width <= 0) return 0;
  const TBitSource src(Data, DataLength, FillOrder);
  TBitRowSink out(Row, Width);
  const int64_t bits = Decode1D(out, src, Width, 0);
  return (bits + 7) / 8;
}

int64_t DecodeFaxRow2D(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       uint8_t* RefLine, int64_t BitPos, int32_t FillOrder, bool G3LineHandling) {
  if (!Row || !RefLine || Width <= 0) return BitPos;
  const TBitSource src(Data, DataLength, FillOrder);
  TBitRowSink out(Row, Width);
  TBitReference ref(RefLine, Width);
  const int64_t p =
      Decode2D(out, ref, src, Width, std::clamp<int64_t>(BitPos, 0, src.EndBit()), G3LineHandling);
  std::memcpy(RefLine, Row, size_t(RowBytes(Width)));
  return p;
}

int64_t DecodeFaxRow1DChanges(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                              int32_t* Changes, int64_t BitPos, int32_t FillOrder) {
  if (!Row || !Changes || Width <= 0) return BitPos;
  const TBitSource src(Data, DataLength, FillOrder);
  TChangeSink out(Row, Width, Changes);
  return Decode1D(out, src, Width, std::clamp<int64_t>(BitPos, 0, src.EndBit()));
}

int64_t DecodeFaxRow2DChanges(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                              const int32_t* RefChanges, int32_t* Changes, int64_t BitPos, int32_t FillOrder,
                              bool G3LineHandling) {
  if (!Row || !RefChanges || !Changes || Width <= 0) return BitPos;
  const TBitSource src(Data, DataLength, FillOrder);
  TChangeSink out(Row, Width, Changes);
  TChangeReference ref(RefChanges);
  return Decode2D(out, ref, src, Width, std::clamp<int64_t>(BitPos, 0, src.EndBit()), G3LineHandling);
}

int32_t FaxChangesFromRow(const uint8_t* Row, int32_t Width, int32_t* Changes) {
  if (!Row || !Changes || Width <= 0) return 0;
  const int32_t count = ChangesFromRow(Row, Width, Changes);
  for (int i = 0; i < kFaxChangeSentinels; ++i) Changes[count + i] = Width;
  return count;
}

void BuildFaxCodeTrees() { Tables(); }

void FreeFaxCodeTrees() {}

}  // namespace ox
