#include "formats/gif/gif_lzw.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/gif/gif_code_reader.h"
#include "formats/gif/gif_row_order.h"

namespace ox {

namespace {

constexpr int32_t kMaxCodes = 4096;
constexpr int kMaxCodeBits = 12;

// Copies n bytes, sizeof(TWord) <= n <= 2 * sizeof(TWord), as two words
// that meet or overlap in the middle. Source and target must not overlap.
template <class TWord>
inline void CopyByTwoWords(uint8_t* dst, const uint8_t* src, int64_t n) {
  TWord a, b;
  std::memcpy(&a, src, sizeof a);
  std::memcpy(&b, src + n - int64_t(sizeof b), sizeof b);
  std::memcpy(dst, &a, sizeof a);
  std::memcpy(dst + n - int64_t(sizeof b), &b, sizeof b);
}

// Copies n bytes that do not overlap, with a few fixed-size moves for the
// short strings most codes stand for.
inline void CopyString(uint8_t* dst, const uint8_t* src, int64_t n) {
  if (n > 16)
    std::memcpy(dst, src, size_t(n));
  else if (n >= 8)
    CopyByTwoWords<uint64_t>(dst, src, n);
  else if (n >= 4)
    CopyByTwoWords<uint32_t>(dst, src, n);
  else if (n >= 2)
    CopyByTwoWords<uint16_t>(dst, src, n);
  else if (n == 1)
    *dst = *src;
}

// Indices written top to bottom into one run of Width x Height bytes. Every
// string the table holds is already in the output (a new code is the
// previous string plus one index, and that is exactly what was written
// there), so a code is a copy from where its string first appeared,
// instead of a walk along its chain of prefixes.
class TLinearIndices {
 public:
  TLinearIndices(uint8_t* Data, int64_t Total, int32_t Clear) : fData(Data), fTotal(Total), fClear(Clear) {
    for (int32_t i = 0; i < Clear; ++i) {
      fLength[i] = 1;
      fFirst[i] = uint8_t(i);
    }
  }

  uint8_t First(int32_t Code) const { return fFirst[Code]; }

  // Defines Code as the string just emitted (that of PrefixCode) plus one
  // more index, which the next emission writes right after it; so the last
  // index needs no keeping.
  void Add(int32_t Code, int32_t PrefixCode, uint8_t /*Last*/) {
    fStart[Code] = fLastStart;
    fLength[Code] = uint16_t(fLength[PrefixCode] + 1);
    fFirst[Code] = fFirst[PrefixCode];
  }

  void Emit(int32_t Code) {
    fLastStart = fOut;
    if (fOut >= fTotal) return;
    if (Code < fClear) {
      fData[fOut++] = uint8_t(Code);
      return;
    }
    const int64_t n = std::min<int64_t>(fLength[Code], fTotal - fOut);
    const int64_t from = fStart[Code];
    uint8_t* dst = fData + fOut;
    const uint8_t* src = fData + from;
    const int64_t distance = fOut - from;
    fOut += n;
    if (distance >= n) {
      CopyString(dst, src, n);
    } else if (distance >= 8) {
      // The code being defined: its string runs on into itself. Eight
      // bytes at a time stay behind what is being written.
      int64_t i = 0;
      for (; i + 8 < n; i += 8) std::memcpy(dst + i, src + i, 8);
      std::memcpy(dst + n - 8, src + n - 8, 8);
    } else {
      for (int64_t i = 0; i < n; ++i) dst[i] = src[i];
    }
  }

 private:
  uint8_t* fData;
  int64_t fTotal;
  int32_t fClear;
  int64_t fOut = 0;
  int64_t fLastStart = 0;
  int64_t fStart[kMaxCodes];
  uint16_t fLength[kMaxCodes];
  uint8_t fFirst[kMaxCodes];
};

// Indices that go to rows in interlaced order: each code's string is
// spelled out from its chain of prefixes and put in place whole runs at a
// time.
class TRowOrderIndices {
 public:
  TRowOrderIndices(uint8_t* Data, int32_t Width, int32_t Height, bool Interlaced, int32_t Clear)
      : fData(Data), fWidth(Width), fRows(Height, Interlaced) {
    if (fWidth <= 0) fRows = TGIFRowOrder(0, false);
    for (int32_t i = 0; i < Clear; ++i) {
      fPrefix[i] = 0;
      fSuffix[i] = uint8_t(i);
      fFirst[i] = uint8_t(i);
      fLength[i] = 1;
    }
  }

  uint8_t First(int32_t Code) const { return fFirst[Code]; }

  void Add(int32_t Code, int32_t PrefixCode, uint8_t Last) {
    fPrefix[Code] = uint16_t(PrefixCode);
    fSuffix[Code] = Last;
    fFirst[Code] = fFirst[PrefixCode];
    fLength[Code] = uint16_t(fLength[PrefixCode] + 1);
  }
  void Emit(int32_t Code) {
    const int32_t n = fLength[Code];
    if (uint8_t* at = Reserve(n)) {
      Expand(Code, at);
    } else {
      Expand(Code, fScratch);
      Put(fScratch, n);
    }
  }

 private:
  void Expand(int32_t Code, uint8_t* Out) const {
    for (int32_t i = fLength[Code] - 1; i >= 0; --i) {
      Out[i] = fSuffix[Code];
      Code = fPrefix[Code];
    }
  }
  // Where n indices can go straight into the current row, or null when
  // they would cross its end (or every row is done).
  uint8_t* Reserve(int32_t n) {
    if (fRows.Done() || n > fWidth - fX) return nullptr;
    uint8_t* at = fData + int64_t(fRows.Row()) * fWidth + fX;
    fX += n;
    if (fX == fWidth) NextRow();
    return at;
  }
  void Put(const uint8_t* s, int32_t n) {
    while (n > 0 && !fRows.Done()) {
      const int32_t k = std::min(n, fWidth - fX);
      std::memcpy(fData + int64_t(fRows.Row()) * fWidth + fX, s, size_t(k));
      fX += k;
      s += k;
      n -= k;
      if (fX == fWidth) NextRow();
    }
  }
  void NextRow() {
    fX = 0;
    fRows.Next();
  }

  uint8_t* fData;
  int32_t fWidth;
  TGIFRowOrder fRows;
  int32_t fX = 0;
  uint16_t fPrefix[kMaxCodes];
  uint8_t fSuffix[kMaxCodes];
  uint8_t fFirst[kMaxCodes];
  uint16_t fLength[kMaxCodes];
  uint8_t fScratch[kMaxCodes];
};

enum TLZWEnd { lzwDone, lzwInvalid };

// The code loop, shared by both outputs. Every new string is defined
// before the code that completes it is emitted.
template <class TOutput>
TLZWEnd DecodeCodes(TGIFCodeReader& Codes, int MinCodeSize, TOutput& Out) {
  const int32_t clear = int32_t(1) << MinCodeSize;
  const int32_t end = clear + 1;
  int width = MinCodeSize + 1;
  int32_t next = end + 1;
  int32_t limit = int32_t(1) << width;
  // The data starts as if after a clear code: its first code is a literal.
  bool afterClear = true;
  int32_t prev = 0;
  int32_t c = 0;
  for (;;) {
    if (!Codes.Next(width, c) || c == end) return lzwDone;
    if (c == clear) {
      width = MinCodeSize + 1;
      next = end + 1;
      limit = int32_t(1) << width;
      do {
        if (!Codes.Next(width, c)) return lzwDone;
      } while (c == clear);
      if (c == end) return Codes.BytesRemain() ? lzwInvalid : lzwDone;
      afterClear = true;
    }
    if (afterClear) {
      // Only a literal can follow: anything the table does not hold yet
      // counts as index 0.
      if (c >= next) c = 0;
      Out.Emit(c);
      prev = c;
      afterClear = false;
      continue;
    }
    if (c < next) {
      if (next < kMaxCodes) Out.Add(next++, prev, Out.First(c));
    } else if (c == next) {
      // The string being defined: the previous one plus its own first index.
      Out.Add(next++, prev, Out.First(prev));
    } else {
      return lzwInvalid;
    }
    Out.Emit(c);
    prev = c;
    if (next >= limit && width < kMaxCodeBits) {
      ++width;
      limit <<= 1;
    }
  }
}

}  // namespace

void GIFLZWDecompress(TOXStream& Stream, int32_t Height, int32_t Width, bool Interlaced, uint8_t* FData) {
  const int64_t start = Stream.Position();
  uint8_t m = 0;
  if (Stream.Read(&m, 1) != 1 || m < 2 || m > 9) {
    Stream.Seek(start, soBeginning);
    return;
  }
  auto codes = std::make_unique<TGIFCodeReader>(Stream);
  const int32_t clear = int32_t(1) << m;
  TLZWEnd result;
  if (Interlaced) {
    auto out = std::make_unique<TRowOrderIndices>(FData, Width, Height, true, clear);
    result = DecodeCodes(*codes, m, *out);
  } else {
    const int64_t total = Width > 0 && Height > 0 ? int64_t(Width) * Height : 0;
    auto out = std::make_unique<TLinearIndices>(FData, total, clear);
    result = DecodeCodes(*codes, m, *out);
  }
  if (result == lzwInvalid) {
    Stream.Seek(start, soBeginning);
    return;
  }
  codes->SkipRest();
}

}  // namespace ox
