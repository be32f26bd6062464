// Builds TIFF directory structures in memory for tests: classic or BigTIFF,
// either byte order, any item type, items inline or at an offset, and
// directory chains whose links can be bent (loops, dangling offsets).
// Header-only so that any test binary can use it without a CMake change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

// Bytes per item of a TIFF data type (0 for unknown types).
inline int TiffItemSize(uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: case 14: case 15: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 0;
  }
}

class TiffBuilder {
 public:
  struct Entry {
    uint16_t tag;
    uint16_t type;
    uint64_t count;              // written as is (may lie about the data)
    std::vector<uint8_t> bytes;  // items already in file byte order
  };
  struct Directory {
    std::vector<Entry> entries;
    bool hasNextOverride = false;
    uint64_t nextOverride = 0;  // raw next-offset value when overridden
    int linkTo = -1;            // index of the directory to link to instead of the next one
  };

  TiffBuilder(bool littleEndian, bool bigTiff) : le_(littleEndian), big_(bigTiff) {}

  bool LittleEndian() const { return le_; }
  bool BigTiff() const { return big_; }

  // Starts a new directory; later Add calls go to it.
  TiffBuilder& NewDirectory() {
    dirs_.emplace_back();
    return *this;
  }

  // Items as integers, each encoded with the type's item size; a RATIONAL or
  // SRATIONAL item is numerator | denominator << 32.
  TiffBuilder& Add(uint16_t tag, uint16_t type, const std::vector<uint64_t>& items) {
    Entry e{tag, type, items.size(), {}};
    const int size = TiffItemSize(type);
    for (uint64_t v : items) {
      if (type == 5 || type == 10) {
        Put(e.bytes, v & 0xFFFFFFFFu, 4);
        Put(e.bytes, v >> 32, 4);
      } else {
        Put(e.bytes, v, size);
      }
    }
    return AddEntry(std::move(e));
  }

  // An ASCII entry with its terminating zero.
  TiffBuilder& AddAscii(uint16_t tag, const std::string& text) {
    Entry e{tag, 2, text.size() + 1, std::vector<uint8_t>(text.begin(), text.end())};
    e.bytes.push_back(0);
    return AddEntry(std::move(e));
  }

  // Bytes written verbatim with any count: for entries that lie.
  TiffBuilder& AddRaw(uint16_t tag, uint16_t type, uint64_t count, std::vector<uint8_t> bytes) {
    return AddEntry(Entry{tag, type, count, std::move(bytes)});
  }

  // The current directory's next offset becomes this raw value.
  TiffBuilder& SetNextOffset(uint64_t value) {
    Current().hasNextOverride = true;
    Current().nextOverride = value;
    return *this;
  }
  // The current directory links to directory `index` (for loops).
  TiffBuilder& LinkTo(int index) {
    Current().linkTo = index;
    return *this;
  }

  // Offset of directory i in the built file (valid after Build).
  uint64_t DirectoryOffset(size_t i) const { return offsets_.at(i); }
  uint64_t FirstOffset() const { return offsets_.empty() ? 0 : offsets_[0]; }

  // The whole file: header, then each directory followed by its
  // out-of-line item data.
  std::vector<uint8_t> Build() {
    const uint64_t headerSize = big_ ? 16 : 8;
    const uint64_t countSize = big_ ? 8 : 2, entrySize = big_ ? 20 : 12, nextSize = big_ ? 8 : 4;
    const uint64_t inlineSize = big_ ? 8 : 4;
    offsets_.clear();
    uint64_t pos = headerSize;
    for (const Directory& d : dirs_) {
      offsets_.push_back(pos);
      pos += countSize + entrySize * d.entries.size() + nextSize;
      for (const Entry& e : d.entries)
        if (e.bytes.size() > inlineSize) pos += (e.bytes.size() + 1) & ~uint64_t(1);
    }
    std::vector<uint8_t> out;
    Put(out, le_ ? 0x4949 : 0x4D4D, 2, true);
    if (big_) {
      Put(out, 43, 2);
      Put(out, 8, 2);
      Put(out, 0, 2);
      Put(out, FirstOffset(), 8);
    } else {
      Put(out, 42, 2);
      Put(out, FirstOffset(), 4);
    }
    for (size_t i = 0; i < dirs_.size(); ++i) {
      const Directory& d = dirs_[i];
      Put(out, d.entries.size(), int(countSize));
      uint64_t dataPos = offsets_[i] + countSize + entrySize * d.entries.size() + nextSize;
      std::vector<uint8_t> data;
      for (const Entry& e : d.entries) {
        Put(out, e.tag, 2);
        Put(out, e.type, 2);
        Put(out, e.count, big_ ? 8 : 4);
        if (e.bytes.size() > inlineSize) {
          Put(out, dataPos + data.size(), int(inlineSize));
          data.insert(data.end(), e.bytes.begin(), e.bytes.end());
          if (data.size() & 1) data.push_back(0);
        } else {
          std::vector<uint8_t> field(e.bytes);
          field.resize(inlineSize, 0);
          out.insert(out.end(), field.begin(), field.end());
        }
      }
      uint64_t next = i + 1 < dirs_.size() ? offsets_[i + 1] : 0;
      if (d.linkTo >= 0) next = offsets_.at(size_t(d.linkTo));
      if (d.hasNextOverride) next = d.nextOverride;
      Put(out, next, int(nextSize));
      out.insert(out.end(), data.begin(), data.end());
    }
    return out;
  }

 private:
  Directory& Current() {
    if (dirs_.empty()) dirs_.emplace_back();
    return dirs_.back();
  }
  TiffBuilder& AddEntry(Entry e) {
    Current().entries.push_back(std::move(e));
    return *this;
  }
  // Appends `size` bytes of v in the file's byte order (or as given when raw).
  void Put(std::vector<uint8_t>& out, uint64_t v, int size, bool raw = false) const {
    for (int i = 0; i < size; ++i) {
      const int shift = (le_ || raw) ? 8 * i : 8 * (size - 1 - i);
      out.push_back(uint8_t(v >> shift));
    }
  }

  bool le_;
  bool big_;
  std::vector<Directory> dirs_;
  std::vector<uint64_t> offsets_;
};

}  // namespace oxtest
