/*
 * Builds one TIFF directory in memory. Entries are collected as little-endian item bytes. Build
 * sorts them by tag and lays out the count, the entries, a zero next-directory offset, and then
 * the values too long to sit inline. Size and NextLinkAt follow the same layout, so the writer can
 * place directories and chain them.
 */
#include "formats/tiff/tiff_writer_ifd.h"

#include <algorithm>

namespace ox {

namespace {
int ItemSize(uint16_t Type) {
  switch (Type) {
    case ttShort: return 2;
    case ttLong: return 4;
    // Eight bytes covers RATIONAL (two 4-byte parts) and LONG8.
    default: return 8;  // RATIONAL, LONG8
  }
}

// Only the low Bytes bytes of Value are kept.
void PutLE(std::vector<uint8_t>& Out, uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(uint8_t(Value >> (8 * i)));
}
}  // namespace

void TTIFFIFDBuilder::Add(uint16_t Tag, TTIFFType Type, const std::vector<uint64_t>& Values) {
  // Count is the number of items, not bytes.
  TEntry e{Tag, Type, Values.size(), {}};
  e.Bytes.reserve(Values.size() * size_t(ItemSize(Type)));
  for (uint64_t v : Values) PutLE(e.Bytes, v, ItemSize(Type));
  fEntries.push_back(std::move(e));
}

void TTIFFIFDBuilder::AddRational(uint16_t Tag, uint32_t Numerator, uint32_t Denominator) {
  TEntry e{Tag, ttRational, 1, {}};
  PutLE(e.Bytes, Numerator, 4);
  PutLE(e.Bytes, Denominator, 4);
  fEntries.push_back(std::move(e));
}

uint64_t TTIFFIFDBuilder::DirectoryBytes() const {
  // Count, entries and next link: 15 classic entries take 2 + 180 + 4 = 186 bytes.
  return fBig ? 8 + 20 * uint64_t(fEntries.size()) + 8 : 2 + 12 * uint64_t(fEntries.size()) + 4;
}

uint64_t TTIFFIFDBuilder::NextLinkAt() const { return DirectoryBytes() - (fBig ? 8 : 4); }

uint64_t TTIFFIFDBuilder::Size() const {
  const uint64_t inlineBytes = fBig ? 8 : 4;
  uint64_t size = DirectoryBytes();
  for (const TEntry& e : fEntries)
    if (e.Bytes.size() > inlineBytes) size += (e.Bytes.size() + 1) & ~uint64_t(1);
  return size;
}

std::vector<uint8_t> TTIFFIFDBuilder::Build(uint64_t Offset) const {
  std::vector<TEntry> entries = fEntries;
  // Tags must ascend; a stable sort keeps repeated tags in the order they were added.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Tag < b.Tag; });
  const size_t inlineBytes = fBig ? 8 : 4;
  const int offsetBytes = fBig ? 8 : 4;

  std::vector<uint8_t> dir;
  std::vector<uint8_t> extra;
  // Both layouts give an even DirectoryBytes, so with an even Offset the first out-of-line value
  // starts on a word boundary.
  uint64_t extraAt = Offset + DirectoryBytes();
  PutLE(dir, entries.size(), fBig ? 8 : 2);
  for (const TEntry& e : entries) {
    PutLE(dir, e.Tag, 2);
    PutLE(dir, e.Type, 2);
    PutLE(dir, e.Count, offsetBytes);
    // Values that fit are left-justified in the entry's value field and zero-padded.
    if (e.Bytes.size() <= inlineBytes) {
      dir.insert(dir.end(), e.Bytes.begin(), e.Bytes.end());
      dir.insert(dir.end(), inlineBytes - e.Bytes.size(), 0);
    } else {
      PutLE(dir, extraAt + extra.size(), offsetBytes);
      extra.insert(extra.end(), e.Bytes.begin(), e.Bytes.end());
      // Values start on a word boundary.
      if (extra.size() & 1) extra.push_back(0);
    }
  }
  PutLE(dir, 0, offsetBytes);  // next directory: patched when one follows
  dir.insert(dir.end(), extra.begin(), extra.end());
  return dir;
}

}  // namespace ox
