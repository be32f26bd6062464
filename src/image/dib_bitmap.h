// TOXDibbitmap: a 1- or 24-bit drawing surface for the rendering side,
// bottom-up rows aligned to 4 bytes, no palette, fixed size once allocated.
#pragma once

#include <vector>

#include "image/bitmap.h"

namespace ox {

class TOXDibbitmap : public TOXBaseBitmap {
 public:
  TOXDibbitmap() = default;

  uint8_t* GetScanLine(int32_t Row) override;
  int32_t BitCount() override { return fBitCount; }
  int32_t Height() override { return fHeight; }
  int32_t Width() override { return fWidth; }
  // The surface cannot be resized: raises EOXException.
  void SetWidth(int32_t Value) override;
  void SetHeight(int32_t Value) override;
  TOXPixelFormat PixelFormat() override;
  int64_t RowLen() override { return fRowLen; }
  TRGB* PaletteBuffer() override { return nullptr; }
  TRGB GetPalette(int32_t) override { return TRGB{0, 0, 0}; }
  void SetPalette(int32_t, TRGB) override {}
  int32_t PaletteLength() override { return 0; }
  int32_t PaletteUsed() override { return 0; }
  void SetPaletteUsed(int32_t) override {}
  // Accepts only ox1g and ox24RGB.
  bool Allocate(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat) override;
  void Assign(TOXBaseBitmap& Source) override;
  void AssignImage(TOXBaseBitmap& Source) override { Assign(Source); }
  void CopyPaletteTo(TOXBaseBitmap& Dest) override { Dest.FreePalette(); }
  void ReplacePalette(const TRGB*, int32_t, int32_t) override {}
  void FreePalette() override {}

 private:
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fBitCount = 0;
  int64_t fRowLen = 0;
  std::vector<uint8_t> fBits;
};

// TOXWorkBitmap: a plain work buffer of any bit count for processing
// filters: rows aligned to 4 bytes, bottom-up, one block or fragments.
// Raises std::bad_alloc when even fragments cannot be had.
class TOXWorkBitmap {
 public:
  TOXWorkBitmap() = default;
  TOXWorkBitmap(int32_t width, int32_t height, int32_t bitCount) { Allocate(width, height, bitCount); }
  ~TOXWorkBitmap() { Free(); }
  TOXWorkBitmap(const TOXWorkBitmap&) = delete;
  TOXWorkBitmap& operator=(const TOXWorkBitmap&) = delete;

  void Allocate(int32_t width, int32_t height, int32_t bitCount);
  void Free();

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int32_t BitCount() const { return fBitCount; }
  int64_t RowLen() const { return fRowLen; }
  int32_t FragmentsCount() const { return int32_t(fFragments.size()); }

  uint8_t* ScanLine(int32_t row);
  uint8_t* PByte(int32_t row, int32_t col) { return ScanLine(row) + col; }
  uint16_t* PWord(int32_t row, int32_t col) { return reinterpret_cast<uint16_t*>(ScanLine(row)) + col; }
  TRGB* PRGB(int32_t row, int32_t col) { return reinterpret_cast<TRGB*>(ScanLine(row)) + col; }
  float* PSingle(int32_t row, int32_t col) { return reinterpret_cast<float*>(ScanLine(row)) + col; }
  double* PDouble(int32_t row, int32_t col) { return reinterpret_cast<double*>(ScanLine(row)) + col; }
  int32_t* PInteger(int32_t row, int32_t col) { return reinterpret_cast<int32_t*>(ScanLine(row)) + col; }

 private:
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fBitCount = 0;
  int64_t fRowLen = 0;
  TOXMemoryBlock fBlock;
  std::vector<TOXMemoryBlock> fFragments;
  int32_t fRowsPerFragment = 0;
};

}  // namespace ox
