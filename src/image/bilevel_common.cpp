/*
 * Shared setup for the one-bit reductions. PrepareBilevel validates the source and destination
 * pair and handles an ox1g source with a row copy, so callers convert only when it returns true.
 * ClearedRow hands out a zeroed destination row to set white bits into. TOXGreyRowReader turns
 * each source row into 8-bit grey held in one buffer that every Row call overwrites.
 */
#include "image/bilevel_common.h"

#include <cstring>

#include "image/bitmap.h"
#include "image/grey.h"

namespace ox::bilevel_detail {

bool PrepareBilevel(TOXBitmap& Source, TOXBitmap& Dest) {
  // Rejects aliasing, a destination that is not ox1g and a source with no format. A size mismatch
  // or an empty destination is rejected next.
  if (&Source == &Dest || Dest.PixelFormat() != ox1g || Source.PixelFormat() == oxnull) return false;
  if (Source.Width() != Dest.Width() || Source.Height() != Dest.Height() || Dest.IsEmpty()) return false;
  if (Source.PixelFormat() != ox1g) return true;
  // The shorter row length keeps the copy inside both rows. The function then returns false
  // because the destination is already complete.
  const int64_t len = std::min(Source.RowLen(), Dest.RowLen());
  for (int32_t y = 0; y < Source.Height(); ++y) {
    const uint8_t* s = Source.ScanLine(y);
    uint8_t* d = Dest.ScanLine(y);
    // Rows that cannot be had are skipped rather than failing the copy.
    if (s && d) std::memcpy(d, s, size_t(len));
  }
  return false;
}

uint8_t* ClearedRow(TOXBitmap& Dest, int32_t y) {
  uint8_t* d = Dest.ScanLine(y);
  if (d) std::memset(d, 0, size_t(Dest.RowLen()));
  return d;
}

TOXGreyRowReader::TOXGreyRowReader(TOXBitmap& source)
    : fSource(source),
      fColor(source),
      fCoefs(CurrentGreyCoefs()),
      fFormat(source.PixelFormat()),
      fGrey(size_t(std::max(source.Width(), 0))) {}

const uint8_t* TOXGreyRowReader::Row(int32_t y) {
  // The width comes from the buffer sized at construction; a negative source width gives 0, so no
  // pixels are read.
  const int32_t w = int32_t(fGrey.size());
  // Reset first, so grey sources and failed reads report no colour row.
  fLastColor = nullptr;
  switch (fFormat) {
    case ox8g:
    case ox16g:
    case ox32f: {
      const uint8_t* s = fSource.ScanLine(y);
      if (!s) return nullptr;
      for (int32_t x = 0; x < w; ++x) {
        if (fFormat == ox8g)
          fGrey[x] = s[x];
        else if (fFormat == ox16g)
          fGrey[x] = uint8_t(LoadPixel<uint16_t>(s, x) >> 8);
        else
          fGrey[x] = FloatToByte(LoadPixel<float>(s, x));
      }
      return fGrey.data();
    }
    default: {
      const TRGB* c = fColor.Row(y);
      if (!c) return nullptr;
      // Uses the grey coefficients captured when the reader was built.
      for (int32_t x = 0; x < w; ++x) fGrey[x] = Gray8(fCoefs, c[x]);
      // Points at the colour reader's row, not a copy of it.
      fLastColor = c;
      return fGrey.data();
    }
  }
}

}  // namespace ox::bilevel_detail
