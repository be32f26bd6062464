// Run-length decoding of 4- and 8-bit BMP data (compression 2 and 1).
#pragma once

#include <cstdint>

#include "io/progress_rec.h"

namespace ox {

// Where decoded palette indices go. Rows are numbered in file order; the
// decoder only ever passes a row below the height and a column below the
// width.
class TBMPRleSink {
 public:
  virtual ~TBMPRleSink() = default;
  virtual void SelectRow(int32_t FileRow) = 0;
  virtual void Put(int32_t Column, uint8_t Index) = 0;
};

enum TBMPRleEnd : uint8_t {
  bmprEndOfBitmap,  // the 0,1 escape
  bmprLastRow,      // an end of line or delta moved past the last row
  bmprDataEnd,      // the data ran out (cleanly between commands, or inside one)
  bmprAborted,      // the progress record's Aborting became true
};

struct TBMPRleResult {
  TBMPRleEnd End = bmprDataEnd;
  // The data stopped inside a command, or before the last row was reached
  // without an end-of-bitmap mark: the picture is incomplete.
  bool Truncated = false;
};

// Decodes Size bytes of RLE4 (Rle4 true) or RLE8 data. Pixels past the
// width are dropped by RLE4 and written over the row's last pixel by RLE8.
// Every end of line reports trunc((rows done + 1) * Progress.per1).
TBMPRleResult DecodeBMPRle(const uint8_t* Data, int64_t Size, bool Rle4, int32_t Width, int32_t Height,
                           TBMPRleSink& Sink, TProgressRec& Progress);

}  // namespace ox
