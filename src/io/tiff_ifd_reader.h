// TOXTIFFIFDReader: reads one image file directory (IFD) of a TIFF
// structure, classic or BigTIFF, in either byte order, and answers questions
// about its tags. The TIFF reader, EXIF parsing and content detection all go
// through it, so it is the single place where directory data from a file is
// bounds-checked: no count, offset or size read from the file is trusted.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/stream.h"

namespace ox {

static_assert(std::endian::native == std::endian::little,
              "directory entries are decoded by copying file bytes; a big-endian host needs swaps");

#pragma pack(push, 1)
// The classic 8-byte header. The BigTIFF header continues with the offset
// byte size (8), a reserved zero and a 64-bit first directory offset.
struct TTIFFHeader {
  uint16_t Id;      // 0x4949 "II" little endian, 0x4D4D "MM" big endian
  uint16_t Ver;     // 42, or 43 for BigTIFF
  uint32_t PosIFD;  // offset of the first directory
};

// A classic directory entry. DataPos holds the items themselves when they
// fit in its 4 bytes; such inline items stay in file byte order.
struct TTIFFTAG {
  uint16_t IdTag;
  uint16_t DataType;
  uint32_t DataNum;
  uint32_t DataPos;
};

// A BigTIFF directory entry; items of up to 8 bytes are inline.
struct TBigTIFFTAG {
  uint16_t IdTag;
  uint16_t DataType;
  uint64_t DataNum;
  uint64_t DataPos;
};
#pragma pack(pop)
static_assert(sizeof(TTIFFHeader) == 8 && sizeof(TTIFFTAG) == 12 && sizeof(TBigTIFFTAG) == 20);

constexpr uint16_t kTIFFLittleEndianId = 0x4949;  // "II"
constexpr uint16_t kTIFFBigEndianId = 0x4D4D;     // "MM"
constexpr uint16_t kTIFFClassicVersion = 42;
constexpr uint16_t kTIFFBigVersion = 43;

// Bytes per item of a TIFF data type (1 BYTE .. 18 IFD8); 0 for any other.
int32_t TIFFItemSize(int32_t DataType);

class TOXTIFFIFDReader {
 public:
  // A walk never follows more directories than this: a chain through
  // distinct offsets is finite anyway, but a crafted file of overlapping
  // directories could otherwise make one detection call walk for long.
  static constexpr int32_t kMaxDirectories = 1 << 20;

  TOXTIFFIFDReader() = default;

  bool LittleEndian = true;
  TOXStream* Stream = nullptr;   // not owned
  std::vector<TTIFFTAG> IFD;     // entries of a classic directory
  std::vector<TBigTIFFTAG> BigIFD;  // entries of a BigTIFF directory
  int32_t NumTags = 0;
  int64_t StreamBase = 0;        // file offsets are relative to this position
  bool IsBigTIFF = false;
  int32_t DataPosSize = 4;       // largest item block stored inline

  // Sets IsBigTIFF and the matching DataPosSize together.
  void SetBigTIFF(bool big) {
    IsBigTIFF = big;
    DataPosSize = big ? 8 : 4;
  }

  void Clear();
  void Assign(const TOXTIFFIFDReader& Source) { *this = Source; }

  // Walks the directory chain from Offset (relative to StreamBase), keeps
  // directory number ImageIndex and counts every directory of the chain in
  // ImageCount. False when no directory was kept.
  bool ReadIFD(int32_t ImageIndex, int64_t Offset, int32_t& ImageCount);

  // Index of the first entry with that tag, or -1.
  int32_t FindTAG(int32_t tagID) const;

  // Fields of entry tagIndex; 0 for an index that names no entry.
  int64_t GetDataNum(int32_t tagIndex) const;
  int32_t GetDataType(int32_t tagIndex) const;
  int64_t GetDataPos(int32_t tagIndex) const;
  // Count times item size (saturating: a file may claim absurd counts).
  int64_t GetDataLengthInBytes(int32_t tagIndex) const;

  // Item dataIndex of the entry as an integer (signed types sign-extended,
  // others zero-extended; a RATIONAL gives numerator in the low and
  // denominator in the high 32 bits; FLOAT and DOUBLE give their bits).
  // 0 when the index is out of range or the item lies outside the stream.
  int64_t GetItem(int32_t tagIndex, int32_t dataIndex) const;

  // def when the tag is absent; a rational gives its truncated quotient.
  int64_t ReadInteger(int32_t tagID, int32_t idx, int64_t def) const;
  // Item idx as a number: numerator over denominator for rationals (a zero
  // denominator counts as 1), the value itself for other types.
  double ReadRational(int32_t tagID, int32_t idx, double defaultValue) const;
  // All items that lie inside the stream, as integers; returns their count
  // (0 when the tag is absent).
  int32_t ReadArrayIntegers(std::vector<int64_t>& ar, int32_t tagID) const;
  // The raw bytes of the entry (file byte order); null when the tag is
  // absent or its data does not lie inside the stream.
  std::unique_ptr<uint8_t[]> ReadRawData(int32_t tagID, int64_t& Size) const;
  // The same as a byte array (empty when absent).
  void ReadRawDataAsArrayOfByte(int32_t tagID, std::vector<uint8_t>& Data) const;
  // One character per item; with truncToEZ the text ends before its first
  // zero character. Empty when absent or outside the stream.
  void ReadString(int32_t tagID, bool truncToEZ, std::string& text) const;
  // The Windows XP text tags: (count - 2) div 2 UTF-16 characters, low byte
  // first, returned as UTF-8.
  void ReadWideString(int32_t tagID, std::string& text) const;

 private:
  // The entry in a layout-neutral form.
  struct Entry {
    uint16_t IdTag;
    uint16_t DataType;
    uint64_t DataNum;
    uint64_t DataPos;
    uint8_t Inline[8];  // the DataPos bytes as stored (file order)
    int32_t InlineSize;  // 4 classic, 8 BigTIFF
  };
  bool GetEntry(int32_t tagIndex, Entry& e) const;
  bool IsInline(const Entry& e) const;
  // The bytes of items [first, first + count) of the entry, read from the
  // inline bytes or the stream; false when any of them is not there.
  bool ReadItemBytes(const Entry& e, uint64_t first, uint64_t count, std::vector<uint8_t>& out) const;
  // Decodes one item of the file's byte order.
  int64_t DecodeItem(const uint8_t* p, int32_t dataType) const;
  // How many items of the entry lie wholly inside the stream.
  uint64_t ItemsInStream(const Entry& e) const;
  void SwapKeptEntries();
};

}  // namespace ox
