// One image file directory as the writer lays it out: entries sorted by
// tag, values that fit inline stored in the entry, the others in a block
// right after the directory. Little-endian, classic or BigTIFF.
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

enum TTIFFType : uint16_t {
  ttShort = 3,
  ttLong = 4,
  ttRational = 5,
  ttLong8 = 16,
};

class TTIFFIFDBuilder {
 public:
  explicit TTIFFIFDBuilder(bool BigTIFF) : fBig(BigTIFF) {}

  // Integer items of a SHORT, LONG or LONG8 tag.
  void Add(uint16_t Tag, TTIFFType Type, const std::vector<uint64_t>& Values);
  void Add(uint16_t Tag, TTIFFType Type, uint64_t Value) { Add(Tag, Type, std::vector<uint64_t>{Value}); }
  // One RATIONAL item.
  void AddRational(uint16_t Tag, uint32_t Numerator, uint32_t Denominator);

  // The directory and its out-of-line values for a directory that starts at
  // file offset Offset (even), with a next-directory offset of 0.
  std::vector<uint8_t> Build(uint64_t Offset) const;
  // Bytes Build makes (the same for any offset).
  uint64_t Size() const;
  // Where in Build's bytes the next-directory offset sits.
  uint64_t NextLinkAt() const;

 private:
  struct TEntry {
    uint16_t Tag;
    uint16_t Type;
    uint64_t Count;
    std::vector<uint8_t> Bytes;  // little-endian items
  };
  uint64_t DirectoryBytes() const;
  bool fBig;
  std::vector<TEntry> fEntries;
};

}  // namespace ox
