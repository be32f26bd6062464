#include "formats/bmp/bmp_rle.h"

namespace ox {

namespace {

class TRleCursor {
 public:
  TRleCursor(bool rle4, int32_t width, TBMPRleSink& sink) : fRle4(rle4), fWidth(width), fSink(sink) {}

  // One pixel at the current column. The column is 64-bit: deltas may push
  // it far beyond the width, and it must never wrap back into the row.
  void Pixel(uint8_t index) {
    if (fColumn < fWidth) {
      fSink.Put(int32_t(fColumn), index);
    } else if (!fRle4) {
      fSink.Put(fWidth - 1, index);
    }
    ++fColumn;
  }
  int64_t fColumn = 0;

 private:
  bool fRle4;
  int32_t fWidth;
  TBMPRleSink& fSink;
};

}  // namespace

TBMPRleResult DecodeBMPRle(const uint8_t* Data, int64_t Size, bool Rle4, int32_t Width, int32_t Height,
                           TBMPRleSink& Sink, TProgressRec& Progress) {
  TBMPRleResult result;
  if (Width <= 0 || Height <= 0) {
    result.End = bmprLastRow;
    return result;
  }
  TRleCursor cursor(Rle4, Width, Sink);
  int32_t row = 0;
  Sink.SelectRow(row);
  int64_t pos = 0;
  auto cut = [&]() {
    result.End = bmprDataEnd;
    result.Truncated = true;
    return result;
  };

  while (pos + 2 <= Size) {
    const uint8_t n = Data[pos];
    const uint8_t v = Data[pos + 1];
    pos += 2;
    if (n > 0) {
      // Encoded run.
      for (int i = 0; i < n; ++i) {
        if (Rle4)
          cursor.Pixel((i & 1) ? uint8_t(v & 0x0F) : uint8_t(v >> 4));
        else
          cursor.Pixel(v);
      }
      continue;
    }
    switch (v) {
      case 0: {  // end of line
        Progress.Report(int(int64_t(row + 1) * Progress.per1));
        if (Progress.IsAborting()) {
          result.End = bmprAborted;
          return result;
        }
        if (row + 1 >= Height) {
          result.End = bmprLastRow;
          return result;
        }
        ++row;
        cursor.fColumn = 0;
        Sink.SelectRow(row);
        break;
      }
      case 1:  // end of bitmap
        result.End = bmprEndOfBitmap;
        return result;
      case 2: {  // delta
        if (pos + 2 > Size) return cut();
        const uint8_t dx = Data[pos];
        const uint8_t dy = Data[pos + 1];
        pos += 2;
        cursor.fColumn += dx;
        if (dy > 0) {
          if (int64_t(row) + dy >= Height) {
            result.End = bmprLastRow;
            return result;
          }
          row += dy;
          Sink.SelectRow(row);
        }
        break;
      }
      default: {  // absolute run of v pixels, padded to a 16-bit boundary
        const int64_t bytes = Rle4 ? (int64_t(v) + 1) / 2 : int64_t(v);
        const int64_t padded = bytes + (bytes & 1);
        if (pos + bytes > Size) return cut();
        for (int i = 0; i < v; ++i) {
          if (Rle4) {
            const uint8_t b = Data[pos + i / 2];
            cursor.Pixel((i & 1) ? uint8_t(b & 0x0F) : uint8_t(b >> 4));
          } else {
            cursor.Pixel(Data[pos + i]);
          }
        }
        pos += padded;
        break;
      }
    }
  }
  // Out of data. A lone trailing byte is a command cut in half; otherwise
  // the picture is complete only when the last row had been reached.
  result.End = bmprDataEnd;
  result.Truncated = pos < Size || row + 1 < Height;
  return result;
}

}  // namespace ox
