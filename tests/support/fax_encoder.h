// A small CCITT fax encoder for tests: Modified Huffman, Group 3 1-D and
// 2-D (with EOLs, optional fill bits, RTC) and Group 4 (with EOFB), in both
// fill orders, so that decoder tests round-trip rows built in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

// Writes bits most significant first.
class FaxBitWriter {
 public:
  void Put(uint32_t bits, int count);
  // Appends a string of '0' and '1'; any other character is ignored.
  void PutString(const std::string& bits);
  void PadToByte();
  // Appends every bit Other holds, so that coded pieces can be joined.
  void Append(const FaxBitWriter& Other);
  int64_t BitCount() const { return fBitCount; }
  const std::vector<uint8_t>& Bytes() const { return fBytes; }

 private:
  std::vector<uint8_t> fBytes;
  int64_t fBitCount = 0;
};

// Bytes of a string of '0' and '1' (spaces allowed), zero-padded to a byte.
std::vector<uint8_t> FaxBits(const std::string& bits);

// Every byte with its bit order reversed (FillOrder 2 copies of data).
std::vector<uint8_t> ReverseEachByte(std::vector<uint8_t> data);

enum class FaxCoding { MH, G3_1D, G3_2D, G4 };

struct FaxEncodeOptions {
  FaxCoding Coding = FaxCoding::G4;
  int FillOrder = 1;
  bool FillBits = false;  // G3: zero bits so that every EOL ends on a byte boundary
  int K = 4;              // G3 2-D: every K-th row is coded one-dimensionally
  bool EndMarker = true;  // G3: RTC (six EOLs), G4: EOFB (two EOLs)
};

// Rows in the ox1g layout (set bit white), (width + 7) / 8 bytes each.
using FaxRows = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> EncodeFax(const FaxRows& rows, int width, const FaxEncodeOptions& options);
// The same codes as bits, before the end marker, the padding and the fill
// order: rows coded against an all-white row above the first. Pieces whose
// first and last rows are white can be joined into a longer page.
FaxBitWriter EncodeFaxBits(const FaxRows& rows, int width, const FaxEncodeOptions& options);

// Appends the code words for a run (make-up codes as needed, then a
// terminating code).
void PutFaxRun(FaxBitWriter& out, int run, bool black);

// Rows of random pixels; Density is the chance of a colour change per pixel
// (low values give long runs).
FaxRows RandomFaxRows(int width, int height, double density, uint32_t seed);

}  // namespace oxtest
