/*
 * Parses IPTC records by skipping to the first 0x1C tag marker, then reading each record's record
 * and dataset bytes and a 16-bit or extended 32-bit size, copying the data through Add. The byte
 * span the records cover is kept in fBegin and fEnd.
 */
#include "formats/jpeg/iptc_info_list.h"

#include <cstdlib>
#include <cstring>

namespace ox {

namespace {

// Answers the offset just past the 8BIM 0x0404 signature, or n when it is absent, so the marker
// scan then starts at the end and nothing is added.
size_t FindPhotoshopIPTCResource(const uint8_t* b, size_t n) {
  static const uint8_t kResource[6] = {'8', 'B', 'I', 'M', 0x04, 0x04};
  for (size_t i = 0; i + 6 <= n; ++i)
    if (std::memcmp(b + i, kResource, 6) == 0) return i + 6;
  return n;
}

}  // namespace

bool TOXIPTCInfoList::LoadFromStandardBuffer(const uint8_t* Buffer, size_t Length) {
  Clear();
  fBegin = fEnd = 0;
  if (!Buffer || Length == 0) return false;
  size_t i = 0;
  if (Length >= 13 && std::memcmp(Buffer, "Photoshop 3.0", 13) == 0) i = FindPhotoshopIPTCResource(Buffer, Length);
  // Resource headers and padding come before the first tag marker.
  while (i < Length && Buffer[i] != 0x1C) ++i;
  while (i + 1 < Length && Buffer[i + 1] == 0x1C) ++i;
  bool added = false;
  while (i < Length && Buffer[i] == 0x1C && i + 5 < Length) {
    const uint8_t record = Buffer[i + 1], dataset = Buffer[i + 2];
    int64_t size;
    size_t start;
    if ((Buffer[i + 3] & 0x80) == 0) {
      size = (int64_t(Buffer[i + 3]) << 8) | Buffer[i + 4];
      start = i + 5;
    } else {
      // Extended dataset: a 32-bit size follows the 16-bit length-of-length.
      if (i + 9 > Length) break;
      const int32_t v = int32_t((uint32_t(Buffer[i + 5]) << 24) | (uint32_t(Buffer[i + 6]) << 16) |
                                (uint32_t(Buffer[i + 7]) << 8) | uint32_t(Buffer[i + 8]));
      size = std::llabs(int64_t(v));
      start = i + 9;
    }
    // A size that runs past the buffer stops parsing and keeps the records already read; start
    // never exceeds Length here, so the subtraction cannot wrap.
    if (uint64_t(size) > Length - start) break;
    Add(record, dataset, Buffer + start, size_t(size));
    // fBegin is the first record's marker and fEnd the end of the last record's data.
    if (!added) fBegin = i;
    fEnd = start + size_t(size);
    added = true;
    i = start + size_t(size);
  }
  UserChanged = false;
  return added;
}

}  // namespace ox
