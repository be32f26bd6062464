/*
 * Implements two bottom-up pixel stores with rows padded to 4-byte multiples. TOXDibbitmap keeps a
 * 1- or 24-bit image in one zeroed vector, sized once by Allocate and filled row by row by Assign.
 * TOXWorkBitmap takes one block of any bit count or, failing that and when the settings allow,
 * spreads its rows over equal fragments. ScanLine resolves a row in whichever store was obtained.
 */
#include "image/dib_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/exceptions.h"
#include "image/settings.h"

namespace ox {

namespace {
// Bits per row rounded up to whole 32-bit words, as bytes: width 10 at 24 bits gives (240 + 31) /
// 32 = 8 words, 32 bytes; at 1 bit it gives 4 bytes.
int64_t AlignedRowLen(int32_t width, int32_t bits) { return ((int64_t(width) * bits + 31) / 32) * 4; }
}  // namespace

// ---------------------------------------------------------------- TOXDibbitmap

uint8_t* TOXDibbitmap::GetScanLine(int32_t Row) {
  // Row 0 is the last stored row: with height 3, row 0 starts at 2 * fRowLen.
  return fBits.data() + (int64_t(fHeight) - 1 - Row) * fRowLen;  // bottom-up
}

void TOXDibbitmap::SetWidth(int32_t) { throw EOXException("Cannot resize TOXDibBitmap"); }
void TOXDibbitmap::SetHeight(int32_t) { throw EOXException("Cannot resize TOXDibBitmap"); }

// Derived from the bit count alone, so before a successful Allocate the count is 0 and the result
// is oxnull.
TOXPixelFormat TOXDibbitmap::PixelFormat() {
  if (fBitCount == 1) return ox1g;
  if (fBitCount == 24) return ox24RGB;
  return oxnull;
}

bool TOXDibbitmap::Allocate(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat) {
  // Invalid arguments return false and leave any existing image untouched; only an allocation
  // failure below clears it.
  if ((ImagePixelFormat != ox1g && ImagePixelFormat != ox24RGB) || ImageWidth <= 0 || ImageHeight <= 0) return false;
  const int32_t bits = ImagePixelFormat == ox1g ? 1 : 24;
  const int64_t rowLen = AlignedRowLen(ImageWidth, bits);
  try {
    fBits.assign(size_t(rowLen * ImageHeight), 0);
  } catch (const std::bad_alloc&) {
    fBits.clear();
    fWidth = fHeight = fBitCount = 0;
    fRowLen = 0;
    return false;
  }
  fWidth = ImageWidth;
  fHeight = ImageHeight;
  fBitCount = bits;
  fRowLen = rowLen;
  return true;
}

void TOXDibbitmap::Assign(TOXBaseBitmap& Source) {
  if (&Source == this) return;
  // A source format other than ox1g or ox24RGB makes Allocate fail, and this bitmap is left
  // unchanged.
  if (!Allocate(Source.Width(), Source.Height(), Source.PixelFormat())) return;
  const int64_t bytes = std::min(fRowLen, Source.RowLen());
  // Rows are copied by index, so both sides keep their own row order; when row lengths differ,
  // only the shorter length is copied.
  for (int32_t r = 0; r < fHeight; ++r) std::memcpy(GetScanLine(r), Source.ScanLine(r), size_t(bytes));
}

// ---------------------------------------------------------------- TOXWorkBitmap

void TOXWorkBitmap::Free() {
  FreeMemoryBlock(fBlock);
  for (TOXMemoryBlock& b : fFragments) FreeMemoryBlock(b);
  fFragments.clear();
  fWidth = fHeight = fBitCount = 0;
  fRowLen = 0;
  fRowsPerFragment = 0;
}

void TOXWorkBitmap::Allocate(int32_t width, int32_t height, int32_t bitCount) {
  // Any previous store is released first, so a throw below leaves the bitmap empty with all sizes
  // zero.
  Free();
  if (width <= 0 || height <= 0 || bitCount <= 0) return;
  const int64_t rowLen = AlignedRowLen(width, bitCount);
  const int64_t size = rowLen * height;
  fBlock = AllocateMemoryBlock(size, size >= 1048576);
  if (!fBlock.data && OXGlobalSettings().AutoFragmentBitmap()) {
    // The same fragment rule as bitmaps: 4, 8, 16... pieces, beyond 4 only
    // while each keeps at least 10 MiB.
    for (int64_t n = 4; n < height || n == 4; n *= 2) {
      // Example: height 100 gives 25 rows a fragment and 4 fragments at n = 4; at n = 8 it gives
      // 13 rows and needed = 8.
      const int64_t rows = (int64_t(height) + n - 1) / n;
      if (rows * rowLen < 10485760 && n > 4) break;
      const int64_t needed = (int64_t(height) + rows - 1) / rows;
      bool ok = true;
      for (int64_t i = 0; i < needed && ok; ++i) {
        TOXMemoryBlock b = AllocateMemoryBlock(rows * rowLen, true);
        if (b.data)
          fFragments.push_back(b);
        else
          ok = false;
      }
      if (ok) {
        fRowsPerFragment = int32_t(rows);
        break;
      }
      // A partial set is freed before trying twice as many smaller pieces.
      for (TOXMemoryBlock& b : fFragments) FreeMemoryBlock(b);
      fFragments.clear();
    }
  }
  if (!fBlock.data && fFragments.empty()) throw std::bad_alloc();
  fWidth = width;
  fHeight = height;
  fBitCount = bitCount;
  fRowLen = rowLen;
}

uint8_t* TOXWorkBitmap::ScanLine(int32_t row) {
  const int64_t r = int64_t(fHeight) - 1 - row;  // bottom-up
  if (fBlock.data) return static_cast<uint8_t*>(fBlock.data) + r * fRowLen;
  // The row is flipped first: height 100 with 25 rows a fragment sends row 0 to r = 99, which is
  // fragment 3, 24 rows in.
  return static_cast<uint8_t*>(fFragments[size_t(r / fRowsPerFragment)].data) + (r % fRowsPerFragment) * fRowLen;
}

}  // namespace ox
