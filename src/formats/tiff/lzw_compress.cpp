#include "formats/tiff/lzw_compress.h"

#include <algorithm>
#include <memory>

namespace ox {

namespace {

constexpr int kClearCode = 256;
constexpr int kEndOfInformation = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableLimit = 4094;  // a Clear follows the entry that reaches it
constexpr int kHashBits = 14;      // four times the table: short probe chains
constexpr uint32_t kHashSize = 1u << kHashBits;

class TLZWEncoder {
 public:
  explicit TLZWEncoder(int64_t sizeHint) {
    fOut.reserve(size_t(std::max<int64_t>(64, sizeHint / 2)));
    Reset();
  }

  void Put(int code) {
    fAccumulator = (fAccumulator << fWidth) | uint32_t(code);
    fPending += fWidth;
    while (fPending >= 8) {
      fPending -= 8;
      fOut.push_back(uint8_t(fAccumulator >> fPending));
    }
  }

  void Reset() {
    std::fill(fKeys, fKeys + kHashSize, 0u);
    fNextCode = kFirstFreeCode;
    fWidth = 9;
  }

  // The entry for prefix + byte, or -1; Slot receives where it is or would go.
  int Find(uint32_t key, uint32_t& slot) const {
    slot = (key * 2654435761u) >> (32 - kHashBits);
    while (fKeys[slot]) {
      if (fKeys[slot] == key + 1) return fCodes[slot];
      slot = (slot + 1) & (kHashSize - 1);
    }
    return -1;
  }

  // Counts one more entry (stored at Slot unless Slot is null) and keeps
  // the width and the table limit in step with what the reader does.
  void Advance(const uint32_t* slot, uint32_t key) {
    if (slot) {
      fKeys[*slot] = key + 1;
      fCodes[*slot] = uint16_t(fNextCode);
    }
    ++fNextCode;
    if (fNextCode == kTableLimit) {
      Put(kClearCode);
      Reset();
    } else if (fNextCode > (1 << fWidth) - 1 && fWidth < 12) {
      ++fWidth;
    }
  }

  std::vector<uint8_t> Finish() {
    if (fPending) fOut.push_back(uint8_t(fAccumulator << (8 - fPending)));
    return std::move(fOut);
  }

 private:
  std::vector<uint8_t> fOut;
  uint64_t fAccumulator = 0;
  int fPending = 0;
  int fWidth = 9;
  int fNextCode = kFirstFreeCode;
  uint32_t fKeys[kHashSize];  // prefix << 8 | byte, plus one; 0 is empty
  uint16_t fCodes[kHashSize];
};

}  // namespace

std::vector<uint8_t> LZWCompress(const uint8_t* Data, int64_t Size) {
  auto encoder = std::make_unique<TLZWEncoder>(Size);
  TLZWEncoder& e = *encoder;
  e.Put(kClearCode);
  if (Size > 0) {
    int prefix = Data[0];
    for (int64_t i = 1; i < Size; ++i) {
      const uint32_t key = (uint32_t(prefix) << 8) | Data[i];
      uint32_t slot = 0;
      const int code = e.Find(key, slot);
      if (code >= 0) {
        prefix = code;
        continue;
      }
      e.Put(prefix);
      e.Advance(&slot, key);
      prefix = Data[i];
    }
    e.Put(prefix);
    // The reader adds an entry for the last code too.
    e.Advance(nullptr, 0);
  }
  e.Put(kEndOfInformation);
  return e.Finish();
}

}  // namespace ox
