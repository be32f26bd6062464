// TOXMask::CopyOXBitmap: writing an image (usually a processed cut-out of the
// selection's bounding box) back into another through the mask.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/bitmap.h"
#include "image/mask.h"

namespace ox {

namespace {

// What a selected pixel does to the destination, by mask depth and format.
enum class PixelOp { None, CopyBit, CopyBytes, BlendBytes };

PixelOp OpFor(int32_t maskBits, TOXPixelFormat format) {
  if (format == oxnull) return PixelOp::None;
  if (maskBits == 1) return format == ox1g ? PixelOp::CopyBit : PixelOp::CopyBytes;
  switch (format) {
    case ox1g: return PixelOp::CopyBit;
    case ox8g:
    case ox8p:
    case ox24RGB: return PixelOp::BlendBytes;
    default: return PixelOp::None;
  }
}

// d + floor((s - d) * m / 256). The shift is a floor division also for a
// negative difference (C++20 defines it as arithmetic), as the formula asks.
inline uint8_t Blend(uint8_t d, uint8_t s, int m) { return uint8_t(d + (((int(s) - int(d)) * m) >> 8)); }

inline bool GetBit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }
inline void PutBit(uint8_t* row, int32_t x, bool v) {
  const uint8_t bit = uint8_t(0x80 >> (x & 7));
  if (v)
    row[x >> 3] |= bit;
  else
    row[x >> 3] &= uint8_t(~bit);
}

// Rows come through ScanLine, which in file storage maps a copy that lives
// until the next ScanLine on the same bitmap: the source must be read only
// (nothing to write back) and the destination read and written (unselected
// pixels and blends need its bytes). The callers' settings come back after.
class MaskCopyAccess {
 public:
  MaskCopyAccess(TOXBitmap& dst, TOXBitmap& src) : dst_(dst), src_(src), dstAccess_(dst.Access()), srcAccess_(src.Access()) {
    src.SetAccess(TOXDataAccess{oxdRead});
    dst.SetAccess(TOXDataAccess{oxdRead, oxdWrite});
  }
  ~MaskCopyAccess() {
    src_.SetAccess(srcAccess_);
    dst_.SetAccess(dstAccess_);
  }
  MaskCopyAccess(const MaskCopyAccess&) = delete;
  MaskCopyAccess& operator=(const MaskCopyAccess&) = delete;

 private:
  TOXBitmap& dst_;
  TOXBitmap& src_;
  TOXDataAccess dstAccess_, srcAccess_;
};

// The columns or rows of the mask to visit along one axis: lo..hi inclusive,
// empty when lo > hi.
struct Span {
  int64_t lo, hi;
};

// The box, cut (for a source cut-out) to what the source and destination
// sizes allow, and narrowed further so that the mask, the source and the
// destination are all addressed inside their bounds whatever their sizes.
// The destination limit is taken in destination coordinates: when it too is
// a cut-out it holds columns X1 .. X1 + width - 1 of the mask, not 0 ..
// width - 1.
Span AxisSpan(int64_t boxLo, int64_t boxHi, int64_t maskLen, int64_t srcLen, int64_t dstLen, bool dstOnly,
              bool srcOnly) {
  const int64_t dstHi = dstOnly ? boxLo + dstLen - 1 : dstLen - 1;
  const int64_t documentedHi = srcOnly ? std::min(boxLo + std::min(boxHi - boxLo, srcLen - 1), dstHi) : boxHi;
  const int64_t srcShift = srcOnly ? boxLo : 0;
  const int64_t dstShift = dstOnly ? boxLo : 0;
  Span s;
  s.lo = std::max<int64_t>({boxLo, 0, srcShift, dstShift});
  s.hi = std::min({documentedHi, maskLen - 1, srcShift + srcLen - 1, dstShift + dstLen - 1});
  return s;
}

}  // namespace

void TOXMask::CopyOXBitmap(TOXBitmap& Dest, TOXBitmap& Source, bool dstonlymask, bool srconlymask,
                           bool UseAlphaChannel) {
  if (IsEmpty() || fBits.empty()) return;

  // Copying a bitmap into itself through a shifted window would read pixels
  // already overwritten, and in file storage the two ScanLine copies would
  // be one: work from a snapshot of the source instead.
  if (&Dest == &Source) {
    TOXBitmap snapshot(Source);
    CopyOXBitmap(Dest, snapshot, dstonlymask, srconlymask, UseAlphaChannel);
    return;
  }

  const TOXPixelFormat format = Dest.PixelFormat();
  const PixelOp op = format == Source.PixelFormat() ? OpFor(fBitsperpixel, format) : PixelOp::None;
  const Span xs = AxisSpan(fX1, fX2, fWidth, Source.Width(), Dest.Width(), dstonlymask, srconlymask);
  const Span ys = AxisSpan(fY1, fY2, fHeight, Source.Height(), Dest.Height(), dstonlymask, srconlymask);

  if (op != PixelOp::None && xs.lo <= xs.hi && ys.lo <= ys.hi) {
    MaskCopyAccess access(Dest, Source);
    const int bytesPerPixel = kPixelFormatBits[format] / 8;
    const int64_t srcShiftX = srconlymask ? fX1 : 0, srcShiftY = srconlymask ? fY1 : 0;
    const int64_t dstShiftX = dstonlymask ? fX1 : 0, dstShiftY = dstonlymask ? fY1 : 0;
    bool written = false;
    for (int64_t y = ys.lo; y <= ys.hi; ++y) {
      const uint8_t* m = fBits.data() + RowOffset(int32_t(y));
      uint8_t* d = Dest.ScanLine(int32_t(y - dstShiftY));
      const uint8_t* s = Source.ScanLine(int32_t(y - srcShiftY));
      if (!d || !s) continue;  // a file row that could not be mapped
      for (int64_t x = xs.lo; x <= xs.hi; ++x) {
        const int weight = fBitsperpixel == 1 ? (GetBit(m, int32_t(x)) ? 256 : 0) : m[x];
        if (weight == 0) continue;
        const int64_t sx = x - srcShiftX, dx = x - dstShiftX;
        switch (op) {
          case PixelOp::CopyBit: PutBit(d, int32_t(dx), GetBit(s, int32_t(sx))); break;
          case PixelOp::CopyBytes:
            std::memcpy(d + dx * bytesPerPixel, s + sx * bytesPerPixel, size_t(bytesPerPixel));
            break;
          case PixelOp::BlendBytes:
            for (int c = 0; c < bytesPerPixel; ++c)
              d[dx * bytesPerPixel + c] = Blend(d[dx * bytesPerPixel + c], s[sx * bytesPerPixel + c], weight);
            break;
          case PixelOp::None: break;
        }
        written = true;
      }
    }
    if (written && !Source.Full()) Dest.SetFull(false);
  }

  // Alpha channels: combined the same way when either side has one. A
  // missing source alpha counts as fully opaque without creating one on the
  // source; a missing destination alpha is created (opaque) first.
  if (!UseAlphaChannel || Dest.IsAlpha()) return;
  TOXBitmap* srcAlpha = Source.AlphaChannelOpt();
  if (!srcAlpha && !Dest.HasAlphaChannel()) return;
  TOXBitmap* dstAlpha = Dest.AlphaChannel();
  if (!dstAlpha) return;
  std::unique_ptr<TOXBitmap> opaque;
  if (!srcAlpha) {
    opaque = TOXBitmap::CreateAsAlphaChannel(Source.Width(), Source.Height(), oxMemory);
    srcAlpha = opaque.get();
  }
  const bool bothFull = dstAlpha->Full() && srcAlpha->Full();
  CopyOXBitmap(*dstAlpha, *srcAlpha, dstonlymask, srconlymask, false);
  dstAlpha->SetFull(bothFull);
}

}  // namespace ox
