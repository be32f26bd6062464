// The sample layouts writers produce, and the rows of a page in them.
// Every writer states which layouts its format can hold; a page whose own
// layout is not among them is converted (on a copy: a save never changes
// the image) to the nearest one that is.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "image/bitmap.h"
#include "io/progress_rec.h"

namespace ox {

enum TOXRowLayout : uint8_t {
  oxrlBilevel,      // packed bits, leftmost pixel in the top bit, 1 = white
  oxrlPalette8,     // one palette index a byte
  oxrlGrey8,
  oxrlGrey16,       // big-endian samples
  oxrlGreyAlpha8,   // grey, alpha (255 opaque)
  oxrlGreyAlpha16,  // big-endian grey, alpha
  oxrlRgb8,         // red, green, blue
  oxrlRgb16,        // big-endian red, green, blue
  oxrlRgba8,        // red, green, blue, alpha
  oxrlRgba16,       // big-endian red, green, blue, alpha
  oxrlBgr8,         // blue, green, red (the bitmap's own order)
  oxrlBgra8,        // blue, green, red, alpha
};

// Bytes of one row of `Width` pixels.
int64_t RowLayoutBytes(TOXRowLayout Layout, int32_t Width);
bool RowLayoutHasAlpha(TOXRowLayout Layout);

class TOXPageRows {
 public:
  // Allowed: the layouts the format can hold. The page's own layout is
  // taken when allowed (with its alpha channel when an alpha layout is
  // allowed); otherwise the nearest allowed one (16 bits to 8, palette and
  // grey to colour, alpha dropped last), else Fallback, which must be
  // allowed. Throws EOXWriteError when the page is empty or cannot be
  // converted.
  TOXPageRows(TOXBitmap& Page, std::initializer_list<TOXRowLayout> Allowed, TOXRowLayout Fallback);

  TOXRowLayout Layout() const { return fLayout; }
  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int64_t RowBytes() const { return RowLayoutBytes(fLayout, fWidth); }
  // The page the rows come from (the converted copy when there is one):
  // its palette serves oxrlPalette8.
  TOXBitmap& Source() { return *fSource; }
  // Fills Dst (RowBytes() bytes) with row Y, top row 0. Padding bits of a
  // bilevel row are 0.
  void FillRow(int32_t Y, uint8_t* Dst);

 private:
  TOXBitmap* fSource;
  std::unique_ptr<TOXBitmap> fConverted;
  TOXBitmap* fAlpha = nullptr;
  TOXRowLayout fLayout;
  int32_t fWidth;
  int32_t fHeight;
  std::vector<uint8_t> fAlphaRow;
};

// Colour-table entries a palette page needs: as many as its palette has,
// and at least enough for every index it uses, so that no pixel points
// outside the table (1..256). Throws EOXWriteError when the save is aborted.
int PaletteEntriesNeeded(TOXPageRows& Rows, TProgressRec& Progress);

}  // namespace ox
