/*
 * Keeps a bitmap's pixels in one zero-filled byte vector with rows padded to 4 bytes, plus a table
 * of 0xAARRGGBB colours for the 1- and 8-bit depths. Create, Resize and SetBitCount all build the
 * new buffer with AllocatePixels first and install it only on success. Create and SetBitCount
 * reset the colour table to the default for the depth, while Resize keeps it. A failed Create
 * clears the pixels but keeps the previous depth and colour table.
 */
#include "image/dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace ox {

namespace {

bool IsValidBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

// Rows padded to whole 32-bit words, as device-independent bitmaps and
// QImage want them.
int64_t AlignedRowLen(int32_t width, int bitCount) {
  // Example: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32 = 8 words = 32 bytes; at 1 bit
  // they round up to 4 bytes.
  return ((int64_t(width) * bitCount + 31) / 32) * 4;
}

constexpr uint32_t kOpaque = 0xFF000000u;

// The level goes into all three colour bytes with alpha FF, so GreyEntry(255) is 0xFFFFFFFF.
uint32_t GreyEntry(uint32_t level) { return kOpaque | (level << 16) | (level << 8) | level; }

// 24 and 32 bits get an empty table.
std::vector<uint32_t> DefaultColorTable(int bitCount) {
  std::vector<uint32_t> table;
  if (bitCount == 1) {
    table = {GreyEntry(0), GreyEntry(255)};
  } else if (bitCount == 8) {
    table.resize(256);
    for (uint32_t i = 0; i < 256; ++i) table[i] = GreyEntry(i);
  }
  return table;
}

// Allocates a zeroed pixel buffer of rowLen x height bytes; false when the
// size does not fit or the memory cannot be had.
bool AllocatePixels(int64_t rowLen, int32_t height, std::vector<uint8_t>& out) {
  // The product is checked before it is formed, so a huge rowLen times height cannot overflow
  // int64_t; a height of 0 gives a 0-byte buffer and succeeds.
  if (height > 0 && rowLen > std::numeric_limits<int64_t>::max() / height) return false;
  const int64_t size = rowLen * height;
  if (uint64_t(size) > uint64_t(std::numeric_limits<size_t>::max())) return false;
  try {
    std::vector<uint8_t> bits(size_t(size), 0);
    out.swap(bits);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

}  // namespace

bool TOXDib::Create(int32_t width, int32_t height, int bitCount) {
  if (!IsValidBitCount(bitCount) || width < 0 || height < 0) {
    Clear();
    return false;
  }
  const int64_t rowLen = AlignedRowLen(width, bitCount);
  std::vector<uint8_t> bits;
  if (!AllocatePixels(rowLen, height, bits)) {
    Clear();
    return false;
  }
  // The fields change only after the allocation succeeds, so width, height and row length describe
  // the buffer just installed.
  fBits.swap(bits);
  fWidth = width;
  fHeight = height;
  fBitCount = bitCount;
  fRowLen = rowLen;
  fColors = DefaultColorTable(bitCount);
  return true;
}

bool TOXDib::Resize(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return false;
  // The same size returns at once without reallocating.
  if (width == fWidth && height == fHeight) return true;
  const int64_t rowLen = AlignedRowLen(width, fBitCount);
  std::vector<uint8_t> bits;
  // A failed allocation returns false with the old pixels and size untouched.
  if (!AllocatePixels(rowLen, height, bits)) return false;

  // Only the bytes of pixels that exist in both sizes move, so that every
  // new pixel is 0 even if the old padding held something.
  const int32_t keepWidth = std::min(width, fWidth);
  const int32_t keepRows = std::min(height, fHeight);
  const int64_t keepBits = int64_t(keepWidth) * fBitCount;
  const int64_t wholeBytes = keepBits / 8;
  const int partialBits = int(keepBits % 8);  // only for 1 bit per pixel
  for (int32_t row = 0; row < keepRows; ++row) {
    const uint8_t* src = ScanLine(row);
    uint8_t* dst = bits.data() + int64_t(row) * rowLen;
    std::memcpy(dst, src, size_t(wholeBytes));
    // At 1 bit per pixel, keepWidth 10 gives one whole byte plus 2 bits: 0xFF00 >> 2 is 0x3FC0,
    // truncated to 0xC0, which keeps the two leftmost bits and zeroes the rest.
    if (partialBits) dst[wholeBytes] = uint8_t(src[wholeBytes] & (0xFF00 >> partialBits));
  }
  fBits.swap(bits);
  fWidth = width;
  fHeight = height;
  fRowLen = rowLen;
  return true;
}

bool TOXDib::SetBitCount(int bitCount) {
  if (!IsValidBitCount(bitCount)) return false;
  if (bitCount == fBitCount) return true;
  // Create with the current size zeroes the pixels and resets the colour table; if it fails the
  // bitmap is left empty.
  return Create(fWidth, fHeight, bitCount);
}

void TOXDib::Clear() {
  // Swapping with a temporary releases the memory, which clear() alone would keep.
  std::vector<uint8_t>().swap(fBits);
  fWidth = 0;
  fHeight = 0;
  fRowLen = 0;
}

TRGB TOXDib::Color(int index) const {
  if (index < 0 || index >= ColorCount()) return TRGB{0, 0, 0};
  const uint32_t c = fColors[size_t(index)];
  // The low, middle and high bytes go into the TRGB in that order; the alpha byte is ignored.
  return TRGB{uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)};
}

void TOXDib::SetColor(int index, TRGB c) {
  if (index < 0 || index >= ColorCount()) return;
  // Stored with alpha FF, red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7.
  fColors[size_t(index)] = kOpaque | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

void TOXDib::SetGreyColorTable() { fColors = DefaultColorTable(fBitCount); }

// Compares with a freshly built default, so any edited entry gives false; 24 and 32 bits have no
// table and also give false.
bool TOXDib::IsGreyColorTable() const { return !fColors.empty() && fColors == DefaultColorTable(fBitCount); }

}  // namespace ox
