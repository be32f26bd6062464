/*
 * Keeps a 1- or 8-bit selection mask whose rows are padded to 4 bytes and whose bytes are
 * allocated only when first needed. Next to the bits it tracks a bounding box that writes only
 * widen and that Fill, Empty and Resize reset or clip. A full flag is cleared by any write of a
 * non-full value and is set only by Fill. AllocateBits fixes the shape without memory; SetPixel,
 * SetRectangle, Fill and ScanLine then allocate through EnsureBits.
 */
#include "image/mask.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ox {

namespace {

int64_t MaskRowLen(int32_t width, int32_t bitsperpixel) {
  // Example: width 10 gives 4 bytes at 1 bit and (80 + 31) / 32 * 4 = 12 bytes at 8 bits.
  return ((int64_t(width) * bitsperpixel + 31) / 32) * 4;
}

}  // namespace

bool TOXMask::AllocateBits(int32_t width, int32_t height, int32_t bitsperpixel) {
  // Swapping with an empty vector releases the capacity as well as the contents.
  std::vector<uint8_t>().swap(fBits);
  SetEmptyBox();
  fFull = false;
  // Zero width or height is accepted; on failure fBitsperpixel keeps its earlier value.
  if (width < 0 || height < 0 || (bitsperpixel != 1 && bitsperpixel != 8)) {
    fWidth = fHeight = 0;
    fRowlen = 0;
    return false;
  }
  fWidth = width;
  fHeight = height;
  fBitsperpixel = bitsperpixel;
  fRowlen = MaskRowLen(width, bitsperpixel);
  return true;
}

void TOXMask::EnsureBits() {
  if (!fBits.empty() || fWidth == 0 || fHeight == 0) return;
  const int64_t size = fRowlen * fHeight;  // < 2^63: width and height are 31-bit
  if (uint64_t(size) > fBits.max_size()) throw std::bad_alloc();
  fBits.assign(size_t(size), 0);
}

void TOXMask::SetEmptyBox() {
  fX1 = fY1 = kEmptyX1;
  fX2 = fY2 = 0;
}

void TOXMask::IncludeInBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (IsEmpty()) {
    fX1 = x1, fY1 = y1, fX2 = x2, fY2 = y2;
    return;
  }
  fX1 = std::min(fX1, x1);
  fY1 = std::min(fY1, y1);
  fX2 = std::max(fX2, x2);
  fY2 = std::max(fY2, y2);
}

uint8_t TOXMask::StoredValue(int32_t Alpha) const {
  if (fBitsperpixel == 1) return Alpha != 0 ? 1 : 0;
  // Example: 300 stores 255 and -5 stores 0; at 1 bit any non-zero alpha stores 1.
  return uint8_t(std::clamp(Alpha, 0, 255));
}

void TOXMask::WriteRun(uint8_t* row, int32_t x1, int32_t x2, uint8_t v) {
  if (fBitsperpixel == 8) {
    std::memset(row + x1, v, size_t(x2 - x1 + 1));
    return;
  }
  for (int32_t x = x1; x <= x2; ++x) {
    // The leftmost pixel is the high bit: x = 10 lands in byte 1 under mask 0x20.
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    if (v)
      row[x >> 3] |= bit;
    else
      row[x >> 3] &= uint8_t(~bit);
  }
}

void TOXMask::SetPixel(int32_t x, int32_t y, int32_t Alpha) {
  if (!Inside(x, y)) return;
  const uint8_t v = StoredValue(Alpha);
  // Zero on bits not yet allocated is already what they hold.
  if (v == 0 && fBits.empty()) return;
  EnsureBits();
  WriteRun(fBits.data() + RowOffset(y), x, x, v);
  // The box only grows; clearing a pixel leaves it as it was, so it bounds the set pixels without
  // fitting them exactly.
  if (v != 0) IncludeInBox(x, y, x, y);
  if (!IsFullValue(v)) fFull = false;
}

int32_t TOXMask::GetPixel(int32_t x, int32_t y) const {
  if (!Inside(x, y) || fBits.empty()) return 0;
  const uint8_t* row = fBits.data() + RowOffset(y);
  if (fBitsperpixel == 8) return row[x];
  // A set 1-bit pixel reads as 255, the same scale as an 8-bit mask.
  return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
}

void TOXMask::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t Alpha) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, fWidth - 1);
  y2 = std::min(y2, fHeight - 1);
  // Corners are swapped and clipped first, so a rectangle wholly outside the mask does nothing.
  if (x1 > x2 || y1 > y2) return;
  const uint8_t v = StoredValue(Alpha);
  if (v == 0 && fBits.empty()) return;
  EnsureBits();
  for (int32_t y = y1; y <= y2; ++y) WriteRun(fBits.data() + RowOffset(y), x1, x2, v);
  if (v != 0) IncludeInBox(x1, y1, x2, y2);
  if (!IsFullValue(v)) fFull = false;
}

void TOXMask::Fill(int32_t Alpha) {
  if (fWidth == 0 || fHeight == 0) return;
  const uint8_t v = StoredValue(Alpha);
  // Unlike SetPixel, Fill(0) allocates the bits as well.
  EnsureBits();
  // Whole rows, padding included: padding belongs to no pixel, and one
  // memset is the cheapest way to set them all.
  std::memset(fBits.data(), fBitsperpixel == 1 ? (v ? 0xFF : 0) : v, fBits.size());
  if (v == 0) {
    SetEmptyBox();
  } else {
    fX1 = 0, fY1 = 0, fX2 = fWidth - 1, fY2 = fHeight - 1;
  }
  fFull = IsFullValue(v);
}

void TOXMask::Empty() {
  // The allocation is kept; only the contents, the box and the flag are reset.
  std::fill(fBits.begin(), fBits.end(), uint8_t(0));
  SetEmptyBox();
  fFull = false;
}

uint8_t* TOXMask::ScanLine(int32_t Row) {
  if (Row < 0 || Row >= fHeight || fWidth == 0) return nullptr;
  // Writes through the returned row do not update the box or the full flag.
  EnsureBits();
  return fBits.data() + RowOffset(Row);
}

bool TOXMask::Resize(int32_t NewWidth, int32_t NewHeight) {
  if (NewWidth < 0 || NewHeight < 0) return false;
  if (NewWidth == fWidth && NewHeight == fHeight) return true;
  const int64_t newRowLen = MaskRowLen(NewWidth, fBitsperpixel);
  std::vector<uint8_t> bits;
  // With no bits allocated, the new size stays unallocated too, as does a resize to zero width or
  // height.
  if (!fBits.empty() && NewWidth > 0 && NewHeight > 0) {
    bits.assign(size_t(newRowLen * NewHeight), 0);
    // Only the pixels present in both sizes move, so that none of the new
    // ones is selected by old padding bits.
    const int32_t keepRows = std::min(fHeight, NewHeight);
    const int64_t keepBits = int64_t(std::min(fWidth, NewWidth)) * fBitsperpixel;
    const int64_t wholeBytes = keepBits / 8;
    const int partialBits = int(keepBits % 8);
    for (int32_t y = 0; y < keepRows; ++y) {
      const uint8_t* src = fBits.data() + RowOffset(y);
      // Row y is written bottom-up, at NewHeight - 1 - y.
      uint8_t* dst = bits.data() + int64_t(NewHeight - 1 - y) * newRowLen;
      std::memcpy(dst, src, size_t(wholeBytes));
      // Keeps only the high bits of the last shared byte: 3 kept bits give 0xFF00 >> 3, whose low
      // byte is 0xE0.
      if (partialBits) dst[wholeBytes] = uint8_t(src[wholeBytes] & (0xFF00 >> partialBits));
    }
  }
  const bool grows = NewWidth > fWidth || NewHeight > fHeight;
  fBits.swap(bits);
  fWidth = NewWidth;
  fHeight = NewHeight;
  fRowlen = newRowLen;
  if (!IsEmpty()) {
    // Selected pixels can only remain inside the box's part within the new
    // size; a box left entirely outside means nothing is selected any more.
    fX2 = std::min(fX2, fWidth - 1);
    fY2 = std::min(fY2, fHeight - 1);
    if (fX1 > fX2 || fY1 > fY2) SetEmptyBox();
  }
  // Growth adds zero pixels, so the flag is cleared; a shrink keeps it.
  if (grows || fBits.empty()) fFull = false;
  return true;
}

void TOXMask::Assign(const TOXMask& Source) {
  if (&Source == this) return;
  // The allocation state is copied too: an unallocated source leaves this mask unallocated.
  fBits = Source.fBits;
  fWidth = Source.fWidth;
  fHeight = Source.fHeight;
  fBitsperpixel = Source.fBitsperpixel;
  fRowlen = Source.fRowlen;
  fX1 = Source.fX1;
  fY1 = Source.fY1;
  fX2 = Source.fX2;
  fY2 = Source.fY2;
  fFull = Source.fFull;
}

}  // namespace ox
