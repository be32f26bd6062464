// Encoders for the general-purpose TIFF compressions, for tests: LZW in the
// TIFF 6.0 layout (most significant bit first, early change) and PackBits.
#pragma once

#include <cstdint>
#include <vector>

namespace oxtest {

struct TiffLZWOptions {
  bool ClearAtStart = true;
  bool EndOfInformation = true;
  int FillOrder = 1;
};

// One LZW stream for a whole strip. A Clear code is written whenever the
// table fills up, as common encoders do.
std::vector<uint8_t> EncodeTiffLZW(const std::vector<uint8_t>& data, const TiffLZWOptions& options = {});

// Writes LZW codes of the widths a TIFF decoder expects, for hand-built
// streams: Width(next free code) follows the early-change rule.
class TiffLZWCodeWriter {
 public:
  void Put(int code, int width);
  std::vector<uint8_t> Bytes() const;

 private:
  std::vector<uint8_t> fBytes;
  int64_t fBits = 0;
};

// Code width a decoder reads with while NextFree is the next free code.
int TiffLZWWidth(int nextFree);

// PackBits, one row at a time (runs never cross rows), appended to Out.
void EncodePackBitsRow(const uint8_t* row, int64_t length, std::vector<uint8_t>& out);

}  // namespace oxtest
