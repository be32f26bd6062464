// TOXMask: which pixels of an image are selected, one bit per pixel (set =
// selected) or one weight byte per pixel (0 not selected .. 255 fully
// selected), with the bounding box of the selected pixels. The view holds
// one as its selection; the processing frame confines an operation to the
// box and writes the result back through the mask (CopyOXBitmap).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace ox {

class TOXBitmap;

class TOXMask {
 public:
  // An empty 0 x 0 mask of 1 bit per pixel, without bits.
  TOXMask() = default;
  TOXMask(const TOXMask&) = delete;
  TOXMask& operator=(const TOXMask&) = delete;

  // Frees the bits and sets the size and depth (1 or 8 bits per pixel); the
  // mask is empty and its bits are allocated, zeroed, on first use. False
  // (and a 0 x 0 mask) for a negative size or another depth.
  bool AllocateBits(int32_t width, int32_t height, int32_t bitsperpixel);

  // Selects (1 bit: any non-zero Alpha) or weights (8 bits: Alpha limited to
  // 0..255) one pixel and widens the bounding box when the value selects.
  // Outside the mask nothing happens. Clearing a pixel does not shrink the
  // box: the box always covers every selected pixel but may cover more.
  void SetPixel(int32_t x, int32_t y, int32_t Alpha);
  // The weight at (x, y): 0 or 255 for a 1-bit mask; 0 outside the mask.
  int32_t GetPixel(int32_t x, int32_t y) const;
  // SetPixel for the rectangle with corners (x1, y1) and (x2, y2), both
  // inclusive, in any order; the part outside the mask is ignored.
  void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t Alpha);
  // Every pixel gets Alpha; the box becomes the whole mask, or empty for 0.
  void Fill(int32_t Alpha);
  // Clears the bits and the bounding box.
  void Empty();
  bool IsEmpty() const { return fX1 == kEmptyX1; }

  // Row `Row` (0 = top; rows are stored bottom-up, aligned to 4 bytes),
  // allocating the zeroed bits on first use. Null outside the mask.
  uint8_t* ScanLine(int32_t Row);

  // Changes the size keeping the overlapping top-left part (new pixels are
  // not selected); the box is clipped to the new size. False for a negative
  // size (nothing changes).
  bool Resize(int32_t NewWidth, int32_t NewHeight);
  // Makes this mask a copy of Source: size, depth, bits, box, Full.
  void Assign(const TOXMask& Source);

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int64_t RowLen() const { return fRowlen; }
  int32_t BitsPerPixel() const { return fBitsperpixel; }
  // Bounding box of the selected pixels, inclusive; X1 = Y1 = 2147483647 and
  // X2 = Y2 = 0 when the mask is empty.
  int32_t X1() const { return fX1; }
  int32_t Y1() const { return fY1; }
  int32_t X2() const { return fX2; }
  int32_t Y2() const { return fY2; }
  // Every pixel is fully selected: set by a Fill that selects fully, cleared
  // by anything that may leave a pixel less than fully selected.
  bool Full() const { return fFull; }

  // Copies the pixels of Source into Dest where the mask selects them (see
  // mask_copy.cpp). With srconlymask the source is a cut-out of the mask's
  // bounding box (read at x - X1, y - Y1); with dstonlymask the destination
  // is (written at x - X1, y - Y1). A 1-bit mask copies selected pixels of
  // equal formats; an 8-bit mask of weight m blends ox24RGB channels and
  // ox8g/ox8p bytes as d + floor((s - d) * m / 256) and copies ox1g pixels
  // with m > 0; other and differing formats copy nothing. With
  // UseAlphaChannel the alpha channels are combined the same way when either
  // bitmap has one. Never reads or writes outside the mask or either bitmap.
  void CopyOXBitmap(TOXBitmap& Dest, TOXBitmap& Source, bool dstonlymask, bool srconlymask, bool UseAlphaChannel);

 private:
  static constexpr int32_t kEmptyX1 = std::numeric_limits<int32_t>::max();

  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < fWidth && y < fHeight; }
  // Storage offset of row y (0 = top) in the bottom-up buffer.
  int64_t RowOffset(int32_t y) const { return int64_t(fHeight - 1 - y) * fRowlen; }
  void EnsureBits();
  void SetEmptyBox();
  void IncludeInBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The byte or bit value that Alpha stands for at this depth.
  uint8_t StoredValue(int32_t Alpha) const;
  bool IsFullValue(uint8_t v) const { return fBitsperpixel == 1 ? v != 0 : v == 255; }
  void WriteRun(uint8_t* row, int32_t x1, int32_t x2, uint8_t v);

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fBitsperpixel = 1;
  int64_t fRowlen = 0;
  std::vector<uint8_t> fBits;  // empty until first use
  int32_t fX1 = kEmptyX1;
  int32_t fY1 = kEmptyX1;
  int32_t fX2 = 0;
  int32_t fY2 = 0;
  bool fFull = false;
};

}  // namespace ox
