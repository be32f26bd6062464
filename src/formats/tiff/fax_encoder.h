// CCITT fax encoding (TIFF compressions 2, 3 and 4) of bilevel rows in the
// ox1g layout (set bit white, leftmost pixel in the most significant bit).
// The code words come from the same tables the decoder reads with, so what
// we write is what we read.
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

// Collects code words most significant bit first (FillOrder 1).
class TFaxBitWriter {
 public:
  void Put(uint32_t Bits, int Count);
  // Zero bits up to the next byte boundary.
  void PadToByte();
  int64_t BitCount() const { return int64_t(fBytes.size()) * 8 + fPending; }
  // Pads to a byte and hands the bytes over; the writer is empty afterwards.
  std::vector<uint8_t> Take();

 private:
  std::vector<uint8_t> fBytes;
  uint64_t fAccumulator = 0;  // fPending bits, right-aligned
  int fPending = 0;
};

// The changing elements of a row: the positions where the colour differs
// from the pixel before (pixel -1 counts white), ascending, so even entries
// start black runs. Bits past Width are ignored. Returns the count; three
// entries equal to Width follow it, so Changes needs Width + 4 entries.
int32_t FaxRowChanges(const uint8_t* Row, int32_t Width, int32_t* Changes);

// The code words of one run of a colour: make-up codes of 2560 while more
// than 2623 pixels are left, then one make-up code, then a terminating code
// (a run of 0 is the terminating code for 0).
void PutFaxRun(TFaxBitWriter& Out, int32_t Run, bool Black);

// One row coded one-dimensionally (Modified Huffman runs, white first).
void EncodeFaxRow1D(TFaxBitWriter& Out, const int32_t* Changes, int32_t Count, int32_t Width);

// One row coded two-dimensionally against the reference row's changes list
// (the list of an all-white row is just its sentinels).
void EncodeFaxRow2D(TFaxBitWriter& Out, const int32_t* Changes, const int32_t* RefChanges, int32_t Width);

// Codes the rows of one strip or page, one call per row:
//   2  Modified Huffman: 1-D rows, each starting on a byte boundary
//   3  Group 3: every row begins with an EOL; with T4Options bit 0 the EOL
//      carries a tag bit and rows between 1-D rows (every K-th) are 2-D
//   4  Group 4: 2-D rows against the previous one, ended by EOFB
class TFaxStripEncoder {
 public:
  TFaxStripEncoder(int32_t Width, int32_t Compression, uint32_t T4Options, int32_t K = 4);
  void EncodeRow(const uint8_t* Row);
  // Ends the strip (EOFB for Group 4) and hands over its bytes.
  std::vector<uint8_t> Finish();

 private:
  int32_t fWidth;
  int32_t fCompression;
  uint32_t fT4Options;
  int32_t fK;
  int64_t fRow = 0;
  TFaxBitWriter fOut;
  std::vector<int32_t> fChanges;
  std::vector<int32_t> fRefChanges;
};

}  // namespace ox
