#include "formats/tiff/packbits_compress.h"

namespace ox {

namespace {
// Length of the run of equal bytes at i, at most 128.
int64_t RunAt(const uint8_t* Row, int64_t i, int64_t Length) {
  int64_t r = 1;
  while (i + r < Length && r < 128 && Row[i + r] == Row[i]) ++r;
  return r;
}
}  // namespace

void PackBitsCompressRow(const uint8_t* Row, int64_t Length, std::vector<uint8_t>& Out) {
  int64_t i = 0;
  while (i < Length) {
    const int64_t run = RunAt(Row, i, Length);
    if (run >= 3) {
      Out.push_back(uint8_t(1 - run));  // -1 .. -127 as a byte
      Out.push_back(Row[i]);
      i += run;
      continue;
    }
    // A literal stretch up to the next run of three or 128 bytes.
    int64_t end = i;
    while (end < Length && end - i < 128) {
      if (RunAt(Row, end, Length) >= 3) break;
      ++end;
    }
    Out.push_back(uint8_t(end - i - 1));
    Out.insert(Out.end(), Row + i, Row + end);
    i = end;
  }
}

}  // namespace ox
