#include "formats/gif/gif_lzw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/gif/gif_row_order.h"

namespace ox {

namespace {

constexpr int32_t kMaxCodes = 4096;
constexpr int kMaxCodeBits = 12;

// Puts decoded indices in their places: whole runs at a time, so a long
// string costs one copy per row it touches.
class TIndexSink {
 public:
  TIndexSink(uint8_t* Data, int32_t Width, int32_t Height, bool Interlaced)
      : fData(Data), fWidth(Width), fRows(Height, Interlaced) {
    if (fWidth <= 0) fRows = TGIFRowOrder(0, false);
  }

  // Where n indices can go straight into the current row, or null when
  // they would cross its end (or every row is done). The caller fills the
  // n bytes.
  uint8_t* Reserve(int32_t n) {
    if (fRows.Done() || n > fWidth - fX) return nullptr;
    uint8_t* at = fData + int64_t(fRows.Row()) * fWidth + fX;
    fX += n;
    if (fX == fWidth) {
      fX = 0;
      fRows.Next();
    }
    return at;
  }

  void Put(const uint8_t* s, int32_t n) {
    while (n > 0 && !fRows.Done()) {
      const int32_t k = std::min(n, fWidth - fX);
      std::memcpy(fData + int64_t(fRows.Row()) * fWidth + fX, s, size_t(k));
      fX += k;
      s += k;
      n -= k;
      if (fX == fWidth) {
        fX = 0;
        fRows.Next();
      }
    }
  }

 private:
  uint8_t* fData;
  int32_t fWidth;
  TGIFRowOrder fRows;
  int32_t fX = 0;
};

// Codes least significant bit first from the gathered data bytes.
class TCodeReader {
 public:
  explicit TCodeReader(const std::vector<uint8_t>& Data) : fData(Data) {}

  bool Next(int Width, int32_t& Code) {
    while (fBits < Width) {
      if (fPos >= fData.size()) return false;
      fBuffer |= uint32_t(fData[fPos++]) << fBits;
      fBits += 8;
    }
    Code = int32_t(fBuffer & ((1u << Width) - 1));
    fBuffer >>= Width;
    fBits -= Width;
    return true;
  }
  // Whole bytes not yet taken into the bit buffer.
  bool BytesRemain() const { return fPos < fData.size(); }

 private:
  const std::vector<uint8_t>& fData;
  size_t fPos = 0;
  uint32_t fBuffer = 0;
  int fBits = 0;
};

// The string table: every code is its prefix code plus one last index.
struct TStringTable {
  uint16_t Prefix[kMaxCodes];
  uint8_t Suffix[kMaxCodes];
  uint8_t First[kMaxCodes];
  uint16_t Length[kMaxCodes];

  void Init(int32_t Clear) {
    for (int32_t i = 0; i < Clear; ++i) {
      Prefix[i] = 0;
      Suffix[i] = uint8_t(i);
      First[i] = uint8_t(i);
      Length[i] = 1;
    }
  }
  void Add(int32_t Code, int32_t PrefixCode, uint8_t Last) {
    Prefix[Code] = uint16_t(PrefixCode);
    Suffix[Code] = Last;
    First[Code] = First[PrefixCode];
    Length[Code] = uint16_t(Length[PrefixCode] + 1);
  }
  // Writes the string of Code into Out (at least Length[Code] bytes) and
  // answers its length.
  int32_t Expand(int32_t Code, uint8_t* Out) const {
    const int32_t n = Length[Code];
    for (int32_t i = n - 1; i >= 0; --i) {
      Out[i] = Suffix[Code];
      Code = Prefix[Code];
    }
    return n;
  }
  // The string of Code into the sink: straight into the row when it fits.
  void Emit(int32_t Code, TIndexSink& Sink, uint8_t* Scratch) const {
    if (uint8_t* at = Sink.Reserve(Length[Code]))
      Expand(Code, at);
    else
      Sink.Put(Scratch, Expand(Code, Scratch));
  }
};

// The data sub-blocks, up to the terminator or the end of the stream.
std::vector<uint8_t> ReadSubBlocks(TOXStream& Stream) {
  std::vector<uint8_t> data;
  for (;;) {
    uint8_t n = 0;
    if (Stream.Read(&n, 1) != 1 || n == 0) break;
    const size_t old = data.size();
    data.resize(old + n);
    const int64_t got = Stream.Read(data.data() + old, n);
    if (got < n) {
      data.resize(old + size_t(std::max<int64_t>(got, 0)));
      break;
    }
  }
  return data;
}

}  // namespace

void GIFLZWDecompress(TOXStream& Stream, int32_t Height, int32_t Width, bool Interlaced, uint8_t* FData) {
  const int64_t start = Stream.Position();
  uint8_t m = 0;
  if (Stream.Read(&m, 1) != 1 || m < 2 || m > 9) {
    Stream.Seek(start, soBeginning);
    return;
  }
  const std::vector<uint8_t> data = ReadSubBlocks(Stream);
  auto invalid = [&] { Stream.Seek(start, soBeginning); };

  const int32_t clear = int32_t(1) << m;
  const int32_t end = clear + 1;
  auto table = std::make_unique<TStringTable>();
  table->Init(clear);
  uint8_t string[kMaxCodes];
  TIndexSink sink(FData, Width, Height, Interlaced);
  TCodeReader codes(data);

  int width = m + 1;
  int32_t next = end + 1;
  int32_t limit = int32_t(1) << width;
  // The data starts as if after a clear code: its first code is a literal.
  bool afterClear = true;
  int32_t prev = 0;
  int32_t c = 0;
  for (;;) {
    if (!codes.Next(width, c)) return;
    if (c == end) return;
    if (c == clear) {
      width = m + 1;
      next = end + 1;
      limit = int32_t(1) << width;
      do {
        if (!codes.Next(width, c)) return;
      } while (c == clear);
      if (c == end) {
        if (codes.BytesRemain()) invalid();
        return;
      }
      afterClear = true;
    }
    if (afterClear) {
      // Only a literal can follow: anything the table does not hold yet
      // counts as index 0.
      if (c >= next) c = 0;
      string[0] = table->Suffix[c];
      sink.Put(string, 1);
      prev = c;
      afterClear = false;
      continue;
    }
    if (c < next) {
      table->Emit(c, sink, string);
      if (next < kMaxCodes) table->Add(next++, prev, table->First[c]);
    } else if (c == next) {
      // The string being defined: the previous one plus its own first index.
      table->Add(next++, prev, table->First[prev]);
      table->Emit(c, sink, string);
    } else {
      invalid();
      return;
    }
    prev = c;
    if (next >= limit && width < kMaxCodeBits) {
      ++width;
      limit <<= 1;
    }
  }
}

}  // namespace ox
