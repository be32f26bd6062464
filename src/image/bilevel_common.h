// Helpers shared by the one-bit reductions (threshold.cpp, dither.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "image/conversion_rows.h"
#include "image/types.h"

namespace ox {

class TOXBitmap;

namespace bilevel_detail {

// Checks the pair and, when the source is already ox1g, copies it. True
// when the caller still has to fill the destination.
bool PrepareBilevel(TOXBitmap& Source, TOXBitmap& Dest);

// Destination row y with every byte cleared (all black, padding zero);
// null when the row cannot be had.
uint8_t* ClearedRow(TOXBitmap& Dest, int32_t y);

// Reads source rows as 8-bit grey: grey formats directly (ox16g: high
// byte, ox32f: truncation of v x 255), colour formats as gray8 of their
// colour. The colour row is kept for callers that need it.
class TOXGreyRowReader {
 public:
  explicit TOXGreyRowReader(TOXBitmap& source);
  const uint8_t* Row(int32_t y);
  // The colour of the row last read (only for colour sources; null for
  // grey ones).
  const TRGB* LastColorRow() const { return fLastColor; }

 private:
  TOXBitmap& fSource;
  TOXRGBRowReader fColor;
  TOXGreyCoefs fCoefs;
  TOXPixelFormat fFormat;
  std::vector<uint8_t> fGrey;
  const TRGB* fLastColor = nullptr;
};

}  // namespace bilevel_detail
}  // namespace ox
