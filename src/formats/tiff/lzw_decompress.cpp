#include "formats/tiff/lzw_decompress.h"

#include <cstring>
#include <new>
#include <vector>

#include "formats/tiff/fill_order.h"

namespace ox {

namespace {

constexpr int kClearCode = 256;
constexpr int kEndOfInformation = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kMaxTableSize = 4096;  // 12-bit codes
// The longest string any entry can stand for: one byte per entry above the
// single bytes, plus its first byte.
constexpr int64_t kMaxStringLength = kMaxTableSize;

// Strings are kept as a prefix chain (code of the string without its last
// byte, plus that byte), so adding an entry never allocates and a string is
// written back to front straight into the output buffer.
struct TLZWEntry {
  uint16_t Prefix;
  uint16_t Length;
  uint8_t Last;
  uint8_t First;
};

struct TLZWState {
  const uint8_t* Input = nullptr;
  int64_t InputSize = 0;
  int64_t LineSize = 0;
  bool ReverseFill = false;
  int64_t BitPos = 0;
  int CodeWidth = 9;
  int64_t Held = 0;
  int PreviousCode = -1;
  int NextCode = kFirstFreeCode;
  bool Error = false;
  bool Ended = false;  // End of Information or end of data seen
  std::vector<uint8_t> Out;
  TLZWEntry Table[kMaxTableSize];

  TLZWState(const uint8_t* input, int64_t inputSize, int64_t lineSize, int32_t fillOrder)
      : Input(input), InputSize(inputSize), LineSize(lineSize), ReverseFill(fillOrder == 2) {
    // A row plus the longest string that can overflow it: the buffer never
    // has to grow while decoding.
    Out.assign(size_t(lineSize + kMaxStringLength), 0);
    for (int i = 0; i < 256; ++i) Table[i] = {0, 1, uint8_t(i), uint8_t(i)};
    // Clear and End of Information stand for no string.
    Table[kClearCode] = {0, 0, 0, 0};
    Table[kEndOfInformation] = {0, 0, 0, 0};
  }

  uint8_t ByteAt(int64_t i) const {
    if (i >= InputSize) return 0;
    return ReverseFill ? ReverseBits(Input[i]) : Input[i];
  }

  // The next code, most significant bit first; a code that is not wholly
  // inside the data reads as End of Information.
  int ReadCode() {
    if (BitPos + CodeWidth > InputSize * 8) return kEndOfInformation;
    const int64_t byte = BitPos >> 3;
    uint32_t window = (uint32_t(ByteAt(byte)) << 16) | (uint32_t(ByteAt(byte + 1)) << 8) | ByteAt(byte + 2);
    window = (window << (BitPos & 7)) & 0xFFFFFF;
    BitPos += CodeWidth;
    return int(window >> (24 - CodeWidth));
  }

  void ResetTable() {
    NextCode = kFirstFreeCode;
    CodeWidth = 9;
  }

  // Adds previous string + FirstByte; false when the table would overflow.
  bool AddEntry(uint8_t firstByte) {
    if (NextCode >= kMaxTableSize) return false;
    const TLZWEntry& prefix = Table[PreviousCode];
    Table[NextCode] = {uint16_t(PreviousCode), uint16_t(prefix.Length + 1), firstByte, prefix.First};
    ++NextCode;
    // Early change: the width grows one code before the table needs it.
    if (NextCode + 1 >= (1 << CodeWidth) && CodeWidth < 12) ++CodeWidth;
    return true;
  }

  void WriteString(int code) {
    const int length = Table[code].Length;
    uint8_t* end = Out.data() + Held + length;
    for (int k = 0; k < length; ++k) {
      *--end = Table[code].Last;
      code = Table[code].Prefix;
    }
    Held += length;
  }

  uint8_t* DecodeRow() {
    if (Error) return nullptr;
    // Bytes of the last string beyond the previous row start this row.
    if (Held > LineSize) {
      std::memmove(Out.data(), Out.data() + LineSize, size_t(Held - LineSize));
      Held -= LineSize;
    } else {
      Held = 0;
    }
    while (Held < LineSize && !Ended) {
      int code = ReadCode();
      if (code == kClearCode) {
        // Several Clear codes in a row are one reset.
        do {
          ResetTable();
          code = ReadCode();
        } while (code == kClearCode);
        if (code == kEndOfInformation) {
          Ended = true;
          break;
        }
        if (code >= kFirstFreeCode) {
          Error = true;
          return nullptr;
        }
        Out[size_t(Held++)] = uint8_t(code);
        PreviousCode = code;
        continue;
      }
      if (code == kEndOfInformation) {
        Ended = true;
        break;
      }
      if (PreviousCode < 0) {
        // A stream that does not begin with Clear: its first code has no
        // predecessor, so (as in conforming LZW) no entry is added after it.
        if (code >= 256) break;  // no string to refer to yet
        Out[size_t(Held++)] = uint8_t(code);
        PreviousCode = code;
        continue;
      }
      if (code < NextCode) {
        WriteString(code);
        if (!AddEntry(Table[code].First)) {
          Error = true;
          return nullptr;
        }
      } else if (code == NextCode) {
        // KwKwK: the code being defined is the previous string plus its own
        // first byte.
        if (!AddEntry(Table[PreviousCode].First)) {
          Error = true;
          return nullptr;
        }
        WriteString(code);
      } else {
        // A code beyond the table cannot be decoded: the row ends here; the
        // next row goes on with the code after it.
        break;
      }
      PreviousCode = code;
    }
    return Out.data();
  }
};

}  // namespace

uint8_t* TIFFLZWDecompress(const uint8_t* CompBuf, int64_t CompSize, int64_t LineSize, void*& Id,
                           int32_t FillOrder) {
  if (!CompBuf) {
    delete static_cast<TLZWState*>(Id);
    Id = nullptr;
    return nullptr;
  }
  if (!Id) {
    if (LineSize < 0 || CompSize < 0) return nullptr;
    Id = new TLZWState(CompBuf, CompSize, LineSize, FillOrder);
  }
  return static_cast<TLZWState*>(Id)->DecodeRow();
}

}  // namespace ox
