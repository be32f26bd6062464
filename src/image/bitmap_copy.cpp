// TOXBitmap: whole-image and rectangle copies.
#include <algorithm>
#include <cstring>

#include "image/bitmap.h"
#include "image/bit_copy.h"

namespace ox {

namespace {

// Narrows the access of a source (read only) and a destination (write only)
// for the duration of a copy, so that file rows are neither read before being
// overwritten nor written back when only read.
class CopyAccess {
 public:
  // Saves both access modes before narrowing them; the destructor restores them when the scope
  // ends.
  CopyAccess(TOXBaseBitmap& src, TOXBaseBitmap& dst)
      : src_(src), dst_(dst), srcAccess_(src.Access()), dstAccess_(dst.Access()) {
    src.SetAccess(TOXDataAccess{oxdRead});
    dst.SetAccess(TOXDataAccess{oxdWrite});
  }
  ~CopyAccess() {
    src_.SetAccess(srcAccess_);
    dst_.SetAccess(dstAccess_);
  }

 private:
  TOXBaseBitmap& src_;
  TOXBaseBitmap& dst_;
  TOXDataAccess srcAccess_, dstAccess_;
};

}  // namespace

// Copies the bytes of the rows both bitmaps share. When both are file-backed with identical row
// length, origin and height, the whole file is copied at once, after unmapping so pending row
// changes reach the file first.
void TOXBitmap::CopyRowsFrom(TOXBitmap& Source) {
  const int32_t rows = std::min(fHeight, Source.fHeight);
  if (fLocation == oxFile && Source.fLocation == oxFile && fRowLen == Source.fRowLen && fOrigin == Source.fOrigin &&
      rows == fHeight && rows == Source.fHeight) {
    UnMapAllRows();
    Source.UnMapAllRows();
    Source.fmemmap->CopyTo(*fmemmap, 0, fRowLen * int64_t(rows));
    return;
  }
  // With differing row lengths only the shorter prefix of each row is copied; the rest of a
  // destination row keeps its bytes.
  const int64_t bytes = std::min(fRowLen, Source.fRowLen);
  CopyAccess access(Source, *this);
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* dst = ScanLine(r);
    const uint8_t* src = Source.ScanLine(r);
    // A row that cannot be mapped is skipped.
    if (dst && src) std::memcpy(dst, src, size_t(bytes));
  }
  // Release the last rows while the narrowed access is still in force.
  UnMapAllRows();
  // The source is unmapped too, because its rows were mapped by ScanLine under read-only access.
  Source.UnMapAllRows();
}

// Copies processing attributes, not pixels. I/O parameters are copied only when asked and when
// both sides hold a parameter set.
void TOXBitmap::CopyAttributesFrom(TOXBitmap& Source, bool withParams) {
  fDefaultDitherMethod = Source.fDefaultDitherMethod;
  fBlackValue = Source.fBlackValue;
  fWhiteValue = Source.fWhiteValue;
  std::copy(std::begin(Source.fChannelOffset), std::end(Source.fChannelOffset), std::begin(fChannelOffset));
  fEnableChannelOffset = Source.fEnableChannelOffset;
  fContrast = Source.fContrast;
  if (withParams && fIOParams && Source.fIOParams) fIOParams->Assign(*Source.fIOParams);
}

// Full copy of pixels, palette, alpha channel, Full flag and attributes. The source's type selects
// a generic row path, an empty-image path or the bitmap-to-bitmap path.
void TOXBitmap::Assign(TOXBaseBitmap& Source) {
  if (&Source == this) return;
  auto* src = dynamic_cast<TOXBitmap*>(&Source);
  // This path drops any alpha channel and takes no attributes; only pixels and palette come
  // across.
  if (!src) {
    // Another kind of container (our DIB section, a work buffer): copy the
    // image row by row.
    fFullReallocate = true;
    if (Allocate(Source.Width(), Source.Height(), Source.PixelFormat())) {
      const int64_t bytes = std::min(fRowLen, Source.RowLen());
      for (int32_t r = 0; r < fHeight; ++r) std::memcpy(ScanLine(r), Source.ScanLine(r), size_t(bytes));
      Source.CopyPaletteTo(*this);
    }
    fAlphaChannel.reset();
    Changed();
    return;
  }
  // An empty source leaves this bitmap empty but takes its pixel format, so a later Allocate uses
  // it.
  if (src->IsEmpty()) {
    FreeImage(true);
    fPixelFormat = src->fPixelFormat;
    CopyAttributesFrom(*src, true);
    fFullReallocate = true;
    Changed();
    return;
  }
  // Outside platform-bitmap storage, row alignment and origin are taken from the source so that
  // both row layouts match. A platform bitmap keeps its own layout.
  if (fLocation != oxTBitmap) {
    FreeImage(true);
    fBitAlignment = src->fBitAlignment;
    fOrigin = src->fOrigin;
  } else {
    fAlphaChannel.reset();
  }
  fFullReallocate = true;
  if (Allocate(src->Width(), src->Height(), src->PixelFormat())) {
    CopyRowsFrom(*src);
    src->CopyPaletteTo(*this);
    // Reinstalls the grey colour table on the platform bitmap after the palette copy.
    if (fLocation == oxTBitmap && fPixelFormat == ox8g && fBitmap) fBitmap->SetGreyColorTable();
    fFull = src->fFull;
  }
  if (src->fAlphaChannel) {
    auto alpha = std::make_unique<TOXBitmap>();
    alpha->fIsAlpha = true;
    // An alpha channel is never placed in platform-bitmap storage; in that case it goes to memory
    // instead.
    alpha->fLocation = fLocation == oxTBitmap ? oxMemory : fLocation;
    alpha->Assign(*src->fAlphaChannel);
    // Set before Assign so the allocation sees an alpha bitmap, and again afterwards so the flag
    // holds whatever Assign changed.
    alpha->fIsAlpha = true;
    fAlphaChannel = std::move(alpha);
  } else {
    fAlphaChannel.reset();
  }
  CopyAttributesFrom(*src, true);
  fFullReallocate = true;
  Changed();
}

// Copies only pixels and palette. This bitmap's own alpha channel is set aside first and put back,
// and its attributes are kept.
void TOXBitmap::AssignImage(TOXBaseBitmap& Source) {
  if (&Source == this) return;
  std::unique_ptr<TOXBitmap> alpha = std::move(fAlphaChannel);
  auto* src = dynamic_cast<TOXBitmap*>(&Source);
  fFullReallocate = true;
  if (fLocation != oxTBitmap) FreeImage(false);
  // A zero size or oxnull format leaves this bitmap empty.
  if (Source.Width() > 0 && Source.Height() > 0 && Source.PixelFormat() != oxnull) {
    if (Allocate(Source.Width(), Source.Height(), Source.PixelFormat())) {
      if (src) {
        CopyRowsFrom(*src);
        fFull = src->fFull;
      } else {
        const int64_t bytes = std::min(fRowLen, Source.RowLen());
        for (int32_t r = 0; r < fHeight; ++r) std::memcpy(ScanLine(r), Source.ScanLine(r), size_t(bytes));
      }
      Source.CopyPaletteTo(*this);
    }
  } else {
    FreeImage(false);
  }
  fAlphaChannel = std::move(alpha);
  fFullReallocate = true;
  Changed();
}

void TOXBitmap::AssignRect(TOXBitmap& Source, const TRect& SourceRect) {
  const int64_t dw = int64_t(SourceRect.Right) - SourceRect.Left;
  const int64_t dh = int64_t(SourceRect.Bottom) - SourceRect.Top;
  // SourceRect is inclusive: Left 10 and Right 19 give width 10. The bound keeps width and height
  // within int32 after the +1.
  if (dw >= 2147483647 || dh >= 2147483647) return;
  const int64_t w = dw + 1, h = dh + 1;
  if (w <= 0 || h <= 0) return;
  fFullReallocate = true;
  if (!Allocate(int32_t(w), int32_t(h), Source.PixelFormat())) return;
  Source.CopyPaletteTo(*this);
  Source.CopyRectTo(*this, SourceRect.Left, SourceRect.Top, 0, 0, int32_t(w), int32_t(h), false);
  // The source's alpha channel is copied over the same rectangle; without one, this bitmap's
  // channel is dropped.
  if (Source.fAlphaChannel) {
    TOXBitmap* alpha = AlphaChannel();
    if (alpha) Source.fAlphaChannel->CopyRectTo(*alpha, SourceRect.Left, SourceRect.Top, 0, 0, int32_t(w), int32_t(h), false);
  } else {
    fAlphaChannel.reset();
  }
  CopyAttributesFrom(Source, true);
  Changed();
}

// Copies a rectangle, clipped to both bitmaps. When CopyAlpha is set, the alpha channels are
// handled first by the same routine.
void TOXBitmap::CopyRectTo(TOXBitmap& Dest, int32_t SrcX, int32_t SrcY, int32_t DstX, int32_t DstY,
                           int32_t RectWidth, int32_t RectHeight, bool CopyAlpha) {
  if (CopyAlpha && fAlphaChannel && !fIsAlpha) {
    TOXBitmap* dstAlpha = Dest.AlphaChannel();
    if (dstAlpha) {
      // The destination channel stays full only if both channels were full beforehand.
      const bool full = fAlphaChannel->fFull && dstAlpha->fFull;
      fAlphaChannel->CopyRectTo(*dstAlpha, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, false);
      dstAlpha->fFull = full;
    }
  }
  const int32_t srcW = Width(), srcH = Height(), dstW = Dest.Width(), dstH = Dest.Height();
  int64_t w = RectWidth, h = RectHeight;
  int64_t sx = SrcX, sy = SrcY, dx = DstX, dy = DstY;
  // A negative destination offset shifts the source instead. DstX -3 with width 10 and SrcX 0
  // becomes dx 0, sx 3, width 7.
  if (dx < 0) {
    w += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0) {
    h += dy;
    sy -= dy;
    dy = 0;
  }
  dx = std::min<int64_t>(dx, dstW - 1);
  dy = std::min<int64_t>(dy, dstH - 1);
  sx = std::clamp<int64_t>(sx, 0, std::max(srcW - 1, 0));
  sy = std::clamp<int64_t>(sy, 0, std::max(srcH - 1, 0));
  // The width is limited by both right edges. srcW 100 with sx 95 allows at most 5 pixels.
  w = std::min({w, int64_t(srcW) - sx, int64_t(dstW) - dx});
  h = std::min({h, int64_t(srcH) - sy, int64_t(dstH) - dy});
  const TOXPixelFormat sf = PixelFormat(), df = Dest.PixelFormat();
  if (w > 0 && h > 0 && dx >= 0 && dy >= 0 && !IsEmpty() && !Dest.IsEmpty()) {
    CopyAccess access(*this, Dest);
    // The destination rows are only partly overwritten: read them too.
    Dest.SetAccess(TOXDataAccess{oxdRead, oxdWrite});
    for (int64_t r = 0; r < h; ++r) {
      const int32_t srow = int32_t(sy + r), drow = int32_t(dy + r);
      if (sf == ox1g && df == ox1g) {
        CopyBitRun(Dest.GetRow(drow), dx, GetRow(srow), sx, w);
      } else if (sf == ox1g && df == ox24RGB) {
        const uint8_t* s = GetRow(srow);
        uint8_t* d = Dest.GetRow(drow) + dx * 3;
        for (int64_t i = 0; i < w; ++i) {
          const int64_t x = sx + i;
          // Pixel x is bit 7-(x&7) of byte x>>3, most significant bit first. A set bit becomes
          // white (255) in all three channels.
          const uint8_t v = (s[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          d[i * 3] = d[i * 3 + 1] = d[i * 3 + 2] = v;
        }
      } else if (sf == df && fBitCount >= 8) {
        const int64_t bpp = fBitCount / 8;
        std::memcpy(Dest.GetRow(drow) + dx * bpp, GetRow(srow) + sx * bpp, size_t(w * bpp));
      } else {
        // Leaves the row loop, so no row is copied for these pairs.
        break;  // other pairs of formats copy nothing
      }
      FreeRow(srow);
      Dest.FreeRow(drow);
    }
  }
  // Changed fires on the destination even when nothing was copied.
  Dest.Changed();
}

}  // namespace ox
