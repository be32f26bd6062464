/*
 * Reads one directory of a TIFF chain, classic or BigTIFF, and decodes its entries. ReadIFD walks
 * the chain from a start offset and counts its directories. It copies the entries of the requested
 * directory into IFD or BigIFD, and for big-endian files it brings their fixed fields to host
 * order. Every accessor first turns an entry into the layout-neutral Entry through GetEntry, then
 * takes item bytes through ReadItemBytes, either from the inline field or from the stream after a
 * bounds check. DecodeItem converts those bytes in the file's byte order. Until a ReadIFD call
 * succeeds, NumTags is zero and every accessor returns its default.
 */
#include "io/tiff_ifd_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace ox {

namespace {

// Stands for "does not fit" in SaturatingProduct, so oversized counts compare as larger than any
// real length.
constexpr uint64_t kUInt64Max = std::numeric_limits<uint64_t>::max();

uint16_t Load16(const uint8_t* p, bool littleEndian) {
  return littleEndian ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
}

uint32_t Load32(const uint8_t* p, bool littleEndian) {
  uint32_t v = 0;
  // For big-endian bytes 00 00 01 2C, i=0 takes p[3]=0x2C and i=1 takes p[2]=0x01, giving 0x012C =
  // 300.
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[littleEndian ? i : 3 - i]) << (8 * i);
  return v;
}

uint64_t Load64(const uint8_t* p, bool littleEndian) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[littleEndian ? i : 7 - i]) << (8 * i);
  return v;
}

// count * size, or kUInt64Max when that does not fit.
uint64_t SaturatingProduct(uint64_t count, uint64_t size) {
  // Dividing avoids the overflow itself; for example count 2^62 with size 8 exceeds max/8 and
  // yields the maximum, and size 0 yields 0.
  if (size != 0 && count > kUInt64Max / size) return kUInt64Max;
  return count * size;
}

// base + offset as an absolute stream position, or -1 when it overflows.
int64_t AbsolutePosition(int64_t base, uint64_t offset) {
  // Subtracting from the int64 maximum instead of adding keeps the test itself from overflowing; a
  // negative base is rejected outright.
  if (base < 0 || offset > uint64_t(std::numeric_limits<int64_t>::max() - base)) return -1;
  return base + int64_t(offset);
}

// Standard UTF-8 encoding, for example 0xE9 becomes C3 A9; ReadWideString passes only values up to
// 0x10FFFF with surrogates already replaced.
void AppendUTF8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3F));
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Used only on kept entries of big-endian files; the header requires a little-endian host, so one
// swap gives host order.
uint16_t Swap(uint16_t v) { return __builtin_bswap16(v); }
uint32_t Swap(uint32_t v) { return __builtin_bswap32(v); }
uint64_t Swap(uint64_t v) { return __builtin_bswap64(v); }

}  // namespace

// Unknown types give 0, which makes ReadItemBytes refuse the entry and ItemsInStream report
// nothing; the 8-byte group includes rationals, stored as two 32-bit values.
int32_t TIFFItemSize(int32_t DataType) {
  switch (DataType) {
    case 1: case 2: case 6: case 7: case 14: case 15:
      return 1;
    case 3: case 8:
      return 2;
    case 4: case 9: case 11: case 13:
      return 4;
    case 5: case 10: case 12: case 16: case 17: case 18:
      return 8;
    default:
      return 0;
  }
}

// Stream, byte order, StreamBase and the BigTIFF setting survive; only the kept directory is
// dropped.
void TOXTIFFIFDReader::Clear() {
  IFD.clear();
  BigIFD.clear();
  NumTags = 0;
}

bool TOXTIFFIFDReader::ReadIFD(int32_t ImageIndex, int64_t Offset, int32_t& ImageCount) {
  // Zeroed first so that every early exit reports no directories.
  ImageCount = 0;
  Clear();
  if (!Stream || Offset < 0) return false;
  const int64_t size = Stream->Size();
  const bool big = IsBigTIFF;
  // Classic: 2-byte count, 12-byte entries, 4-byte next offset; BigTIFF: 8, 20 and 8.
  const int64_t countSize = big ? 8 : 2;
  const int64_t entrySize = big ? int64_t(sizeof(TBigTIFFTAG)) : int64_t(sizeof(TTIFFTAG));
  const int64_t nextSize = big ? 8 : 4;

  // Every offset already walked: a chain that comes back to any of them
  // ends there, so no chain can loop.
  std::unordered_set<uint64_t> visited;
  uint64_t offset = uint64_t(Offset);
  bool kept = false;
  while (ImageCount < kMaxDirectories) {
    visited.insert(offset);
    const int64_t pos = AbsolutePosition(StreamBase, offset);
    // The count field itself must lie wholly inside the stream.
    if (pos < 0 || pos > size - countSize) break;
    if (Stream->Seek(pos, soBeginning) != pos) break;
    uint8_t raw[8];
    if (!Stream->ReadExact(raw, countSize)) break;
    const uint64_t count = big ? Load64(raw, LittleEndian) : Load16(raw, LittleEndian);
    // An empty directory ends the chain and is not counted.
    if (count == 0) break;
    // A directory whose entries run past the end of the data is no
    // directory: checked before anything is allocated for it.
    const int64_t entriesStart = pos + countSize;
    // Division rather than multiplication avoids overflow; for example, with size 1000 and
    // entriesStart 110 a classic directory may hold at most 74 entries, so a count of 75 stops the
    // walk.
    if (count > uint64_t(size - entriesStart) / uint64_t(entrySize)) break;
    // Keeps the count representable as NumTags.
    if (count > uint64_t(std::numeric_limits<int32_t>::max())) break;
    const int64_t entriesBytes = int64_t(count) * entrySize;
    // Only the wanted directory is loaded; the others are skipped by seeking over their entries.
    // An ImageIndex past the chain keeps nothing and returns false.
    if (ImageCount == ImageIndex) {
      bool complete;
      if (big) {
        BigIFD.resize(size_t(count));
        complete = Stream->ReadExact(BigIFD.data(), entriesBytes);
      } else {
        IFD.resize(size_t(count));
        complete = Stream->ReadExact(IFD.data(), entriesBytes);
      }
      // A short read drops the partial entries, so kept stays false.
      if (!complete) {
        Clear();
        break;
      }
      NumTags = int32_t(count);
      kept = true;
    } else if (Stream->Seek(entriesStart + entriesBytes, soBeginning) != entriesStart + entriesBytes) {
      break;
    }
    // No room left for the next offset: the chain ends and this directory
    // is not counted.
    if (Stream->Position() >= size) break;
    if (!Stream->ReadExact(raw, nextSize)) break;
    uint64_t next = big ? Load64(raw, LittleEndian) : Load32(raw, LittleEndian);
    const int64_t nextPos = AbsolutePosition(StreamBase, next);
    // An offset already visited, below 8 (inside the header), overflowing or past the end is
    // treated as the end of the chain, yet the current directory still counts.
    if (visited.count(next) || next < 8 || nextPos < 0 || nextPos >= size) next = 0;
    ++ImageCount;
    if (next == 0) break;
    offset = next;
  }
  // Only the kept entries are swapped, once, after the walk; little-endian files need nothing.
  if (kept && !LittleEndian) SwapKeptEntries();
  return kept;
}

// DataPos is swapped only when it holds an offset; for example two SHORTs (4 bytes) stay inline
// and unswapped in a classic entry, while three (6 bytes) make it an offset.
void TOXTIFFIFDReader::SwapKeptEntries() {
  // Inline items stay in file order: GetItem swaps them one by one by type.
  for (auto& t : IFD) {
    t.IdTag = Swap(t.IdTag);
    t.DataType = Swap(t.DataType);
    t.DataNum = Swap(t.DataNum);
    if (SaturatingProduct(t.DataNum, uint64_t(TIFFItemSize(t.DataType))) > 4) t.DataPos = Swap(t.DataPos);
  }
  for (auto& t : BigIFD) {
    t.IdTag = Swap(t.IdTag);
    t.DataType = Swap(t.DataType);
    t.DataNum = Swap(t.DataNum);
    if (SaturatingProduct(t.DataNum, uint64_t(TIFFItemSize(t.DataType))) > 8) t.DataPos = Swap(t.DataPos);
  }
}

// Which vector is non-empty decides the layout; Inline copies the raw DataPos bytes, which for
// inline items are still in file order.
bool TOXTIFFIFDReader::GetEntry(int32_t tagIndex, Entry& e) const {
  if (tagIndex < 0 || tagIndex >= NumTags) return false;
  if (!BigIFD.empty()) {
    if (size_t(tagIndex) >= BigIFD.size()) return false;
    const TBigTIFFTAG& t = BigIFD[size_t(tagIndex)];
    e = Entry{t.IdTag, t.DataType, t.DataNum, t.DataPos, {}, 8};
    std::memcpy(e.Inline, &t.DataPos, 8);
    return true;
  }
  if (size_t(tagIndex) >= IFD.size()) return false;
  const TTIFFTAG& t = IFD[size_t(tagIndex)];
  e = Entry{t.IdTag, t.DataType, t.DataNum, t.DataPos, {}, 4};
  std::memcpy(e.Inline, &t.DataPos, 4);
  return true;
}

// The entry's own layout decides (4 inline bytes classic, 8 BigTIFF), the
// same rule the byte swap of ReadIFD used, so the two always agree.
bool TOXTIFFIFDReader::IsInline(const Entry& e) const {
  return SaturatingProduct(e.DataNum, uint64_t(TIFFItemSize(e.DataType))) <= uint64_t(e.InlineSize);
}

// Example: 100 SHORTs claimed with only 50 bytes left after the start give 25.
uint64_t TOXTIFFIFDReader::ItemsInStream(const Entry& e) const {
  const uint64_t itemSize = uint64_t(TIFFItemSize(e.DataType));
  if (itemSize == 0) return 0;
  if (IsInline(e)) return e.DataNum;
  if (!Stream) return 0;
  const int64_t size = Stream->Size();
  const int64_t start = AbsolutePosition(StreamBase, e.DataPos);
  if (start < 0 || start >= size) return 0;
  return std::min(e.DataNum, uint64_t(size - start) / itemSize);
}

bool TOXTIFFIFDReader::ReadItemBytes(const Entry& e, uint64_t first, uint64_t count,
                                     std::vector<uint8_t>& out) const {
  out.clear();
  const uint64_t itemSize = uint64_t(TIFFItemSize(e.DataType));
  // The test is written as count > DataNum - first so that first + count cannot overflow.
  if (itemSize == 0 || first > e.DataNum || count > e.DataNum - first) return false;
  const uint64_t bytes = SaturatingProduct(count, itemSize);
  if (IsInline(e)) {
    // Stays inside Inline because IsInline bounds DataNum * itemSize by InlineSize, and first +
    // count is at most DataNum.
    out.assign(e.Inline + first * itemSize, e.Inline + first * itemSize + bytes);
    return true;
  }
  if (!Stream) return false;
  const int64_t size = Stream->Size();
  const int64_t blockStart = AbsolutePosition(StreamBase, e.DataPos);
  // A block starting exactly at the end passes here, but only a zero count can then succeed.
  if (blockStart < 0 || blockStart > size) return false;
  const uint64_t avail = uint64_t(size - blockStart);
  // first * itemSize cannot overflow here when the block lies in the stream.
  if (first > avail / itemSize || bytes > avail - first * itemSize) return false;
  const int64_t pos = blockStart + int64_t(first * itemSize);
  if (Stream->Seek(pos, soBeginning) != pos) return false;
  out.resize(size_t(bytes));
  if (!Stream->ReadExact(out.data(), int64_t(bytes))) {
    out.clear();
    return false;
  }
  return true;
}

// Signed types are widened through their signed casts, all others zero-extended; bytes are taken
// in the file's byte order.
int64_t TOXTIFFIFDReader::DecodeItem(const uint8_t* p, int32_t dataType) const {
  const bool le = LittleEndian;
  switch (dataType) {
    case 6:
      return int8_t(p[0]);
    case 1: case 2: case 7: case 14: case 15:
      return p[0];
    case 8:
      return int16_t(Load16(p, le));
    case 3:
      return Load16(p, le);
    case 9:
      return int32_t(Load32(p, le));
    case 4: case 11: case 13:
      return Load32(p, le);
    // Example: 72/1 gives low word 72 and high word 1, that is 0x0000000100000048.
    case 5: case 10:
      // Numerator and denominator are two separate 32-bit values.
      return int64_t(uint64_t(Load32(p, le)) | uint64_t(Load32(p + 4, le)) << 32);
    case 12: case 16: case 17: case 18:
      return int64_t(Load64(p, le));
    default:
      return 0;
  }
}

// Linear scan; for a duplicated tag only the first entry is ever found.
int32_t TOXTIFFIFDReader::FindTAG(int32_t tagID) const {
  Entry e;
  for (int32_t i = 0; i < NumTags; ++i)
    if (GetEntry(i, e) && e.IdTag == tagID) return i;
  return -1;
}

int64_t TOXTIFFIFDReader::GetDataNum(int32_t tagIndex) const {
  Entry e;
  if (!GetEntry(tagIndex, e)) return 0;
  return e.DataNum > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                    : int64_t(e.DataNum);
}

int32_t TOXTIFFIFDReader::GetDataType(int32_t tagIndex) const {
  Entry e;
  return GetEntry(tagIndex, e) ? e.DataType : 0;
}

int64_t TOXTIFFIFDReader::GetDataPos(int32_t tagIndex) const {
  Entry e;
  // For an inline entry this is the item bytes read as a host number, not an offset.
  return GetEntry(tagIndex, e) ? int64_t(e.DataPos) : 0;
}

int64_t TOXTIFFIFDReader::GetDataLengthInBytes(int32_t tagIndex) const {
  Entry e;
  if (!GetEntry(tagIndex, e)) return 0;
  const uint64_t len = SaturatingProduct(e.DataNum, uint64_t(TIFFItemSize(e.DataType)));
  return len > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(len);
}

// Reads a single item per call, so loops over many items should use ReadArrayIntegers, which reads
// the block once.
int64_t TOXTIFFIFDReader::GetItem(int32_t tagIndex, int32_t dataIndex) const {
  Entry e;
  if (!GetEntry(tagIndex, e) || dataIndex < 0 || uint64_t(dataIndex) >= e.DataNum) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadItemBytes(e, uint64_t(dataIndex), 1, bytes)) return 0;
  return DecodeItem(bytes.data(), e.DataType);
}

int64_t TOXTIFFIFDReader::ReadInteger(int32_t tagID, int32_t idx, int64_t def) const {
  const int32_t i = FindTAG(tagID);
  if (i < 0) return def;
  const int32_t type = GetDataType(i);
  // def applies only to an absent tag; a present tag whose item is missing yields 0. Example:
  // 300/4 gives 75, SRATIONAL -7/2 gives -3 (truncation), and a zero denominator returns the
  // numerator.
  if (type == 5 || type == 10) {
    const uint64_t v = uint64_t(GetItem(i, idx));
    int64_t num = int64_t(v & 0xFFFFFFFFu), den = int64_t(v >> 32);
    if (type == 10) {
      // The two halves are reinterpreted as signed 32-bit values.
      num = int32_t(uint32_t(num));
      den = int32_t(uint32_t(den));
    }
    return num / (den == 0 ? 1 : den);
  }
  return GetItem(i, idx);
}

// Example: RATIONAL 1/3 gives about 0.333; FLOAT and DOUBLE items are rebuilt from the bit
// patterns that GetItem returns.
double TOXTIFFIFDReader::ReadRational(int32_t tagID, int32_t idx, double defaultValue) const {
  const int32_t i = FindTAG(tagID);
  if (i < 0) return defaultValue;
  const int32_t type = GetDataType(i);
  const int64_t v = GetItem(i, idx);
  switch (type) {
    case 5: {
      const uint32_t num = uint32_t(uint64_t(v)), den = uint32_t(uint64_t(v) >> 32);
      return double(num) / (den == 0 ? 1.0 : double(den));
    }
    case 10: {
      const int32_t num = int32_t(uint32_t(uint64_t(v))), den = int32_t(uint32_t(uint64_t(v) >> 32));
      return double(num) / (den == 0 ? 1.0 : double(den));
    }
    case 11:
      return double(std::bit_cast<float>(uint32_t(uint64_t(v))));
    case 12:
      return std::bit_cast<double>(uint64_t(v));
    default:
      return double(v);
  }
}

int32_t TOXTIFFIFDReader::ReadArrayIntegers(std::vector<int64_t>& ar, int32_t tagID) const {
  ar.clear();
  Entry e;
  if (!GetEntry(FindTAG(tagID), e)) return 0;
  // Only the items that are really there: a truncated file keeps what it has.
  const uint64_t n = std::min<uint64_t>(ItemsInStream(e), uint64_t(std::numeric_limits<int32_t>::max()));
  std::vector<uint8_t> bytes;
  if (n == 0 || !ReadItemBytes(e, 0, n, bytes)) return 0;
  const size_t itemSize = size_t(TIFFItemSize(e.DataType));
  ar.resize(size_t(n));
  for (size_t k = 0; k < size_t(n); ++k) ar[k] = DecodeItem(bytes.data() + k * itemSize, e.DataType);
  return int32_t(n);
}

std::unique_ptr<uint8_t[]> TOXTIFFIFDReader::ReadRawData(int32_t tagID, int64_t& Size) const {
  Size = 0;
  Entry e;
  if (!GetEntry(FindTAG(tagID), e)) return nullptr;
  std::vector<uint8_t> bytes;
  // Unlike ReadArrayIntegers, every claimed item must be present, and a zero count also gives
  // null.
  if (!ReadItemBytes(e, 0, e.DataNum, bytes) || bytes.empty()) return nullptr;
  std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
  std::memcpy(block.get(), bytes.data(), bytes.size());
  Size = int64_t(bytes.size());
  return block;
}

void TOXTIFFIFDReader::ReadRawDataAsArrayOfByte(int32_t tagID, std::vector<uint8_t>& Data) const {
  Data.clear();
  Entry e;
  if (!GetEntry(FindTAG(tagID), e)) return;
  if (!ReadItemBytes(e, 0, e.DataNum, Data)) Data.clear();
}

// Each item contributes the low byte of its decoded value, so non-byte types are read one
// character per item.
void TOXTIFFIFDReader::ReadString(int32_t tagID, bool truncToEZ, std::string& text) const {
  text.clear();
  Entry e;
  if (!GetEntry(FindTAG(tagID), e)) return;
  std::vector<uint8_t> bytes;
  if (!ReadItemBytes(e, 0, e.DataNum, bytes)) return;
  const size_t itemSize = size_t(TIFFItemSize(e.DataType));
  // itemSize is nonzero here, because ReadItemBytes returns false for an unknown type.
  const size_t n = bytes.size() / itemSize;
  text.reserve(n);
  for (size_t k = 0; k < n; ++k) text += char(DecodeItem(bytes.data() + k * itemSize, e.DataType) & 0xFF);
  // Example: "abc", a zero and "def" become "abc".
  if (truncToEZ) {
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
  }
}

void TOXTIFFIFDReader::ReadWideString(int32_t tagID, std::string& text) const {
  text.clear();
  Entry e;
  if (!GetEntry(FindTAG(tagID), e) || e.DataNum < 2) return;
  // The writers store a UTF-16 text with its terminating zero character.
  const uint64_t chars = (e.DataNum - 2) / 2;
  std::vector<uint8_t> bytes;
  if (!ReadItemBytes(e, 0, chars * 2, bytes)) return;
  const size_t itemSize = size_t(TIFFItemSize(e.DataType));
  // One UTF-16 unit is made from two items, taking the low byte of each, low byte first.
  auto unit = [&](uint64_t k) -> uint32_t {
    const int64_t lo = DecodeItem(bytes.data() + size_t(2 * k) * itemSize, e.DataType) & 0xFF;
    const int64_t hi = DecodeItem(bytes.data() + size_t(2 * k + 1) * itemSize, e.DataType) & 0xFF;
    return uint32_t(lo | hi << 8);
  };
  for (uint64_t k = 0; k < chars; ++k) {
    uint32_t cp = unit(k);
    // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < chars) {
      const uint32_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++k;
      }
    }
    // Also catches a high surrogate in the last position, which has no partner.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // an unpaired surrogate
    AppendUTF8(text, cp);
  }
}

}  // namespace ox
