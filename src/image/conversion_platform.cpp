// In-place conversion of an image held in our platform bitmap (oxTBitmap).
//
// The image is converted by the memory code on a working copy, so every
// pair gives the same pixels as in memory storage (no pair is silently left
// unconverted while the format claims otherwise). Formats the platform
// bitmap can hold are written back into the same platform bitmap object,
// which may belong to the caller; the others (ox16g, ox32f, oxCMYK,
// ox48RGB, oxCIELab) move the image to memory storage, because storing
// them as 8 or 24 bits would lose what the caller converted for.
#include <algorithm>
#include <cstring>

#include "image/bitmap.h"
#include "image/conversion_internal.h"
#include "image/dib.h"

namespace ox::conversion_detail {

namespace {

int PlatformBits(TOXPixelFormat f) {
  switch (f) {
    case ox1g:
      return 1;
    case ox8p:
    case ox8g:
      return 8;
    case ox24RGB:
      return 24;
    case ox32RGB:
      return 32;
    default:
      return 0;
  }
}

bool WriteBack(TOXDib& dib, TOXBitmap& work) {
  const TOXPixelFormat f = work.PixelFormat();
  if (!dib.Create(work.Width(), work.Height(), PlatformBits(f))) return false;
  if (f == ox1g) {
    dib.SetColor(0, TRGB{0, 0, 0});
    dib.SetColor(1, TRGB{255, 255, 255});
  } else if (f == ox8g) {
    dib.SetGreyColorTable();
  } else if (f == ox8p) {
    for (int i = 0; i < 256; ++i) dib.SetColor(i, work.Palette(i));
  }
  const int64_t len = std::min(dib.RowLen(), work.RowLen());
  for (int32_t y = 0; y < work.Height(); ++y) {
    const uint8_t* s = work.ScanLine(y);
    if (s) std::memcpy(dib.ScanLine(y), s, size_t(len));
  }
  return true;
}

}  // namespace

void ConvertInPlatformStorage(TOXBitmap& Bitmap, TOXPixelFormat Target) {
  TOXDib* dib = Bitmap.VclBitmap();
  if (!dib) return;
  if (Bitmap.IsEmpty()) {
    // An empty platform bitmap only takes the depth asked for.
    if (Target == ox1g || Target == ox24RGB) {
      dib->SetBitCount(Target == ox1g ? 1 : 24);
      Bitmap.UpdateFromTBitmap();
    }
    return;
  }
  const TOXPixelFormat old = Bitmap.PixelFormat();
  // Near-white pixels of 24-bit images always turn white in the ordered
  // reduction here, as the view's images have always done.
  const bool nearWhite = Target == ox1g && old == ox24RGB && Bitmap.DefaultDitherMethod() == oxOrdered;
  TOXBitmap work;
  work.Assign(Bitmap);
  work.RemoveAlphaChannel(false);
  if (work.PixelFormat() != old || !ConvertInMemory(work, Target, nearWhite)) return;

  const TNotifyEvent onChanged = Bitmap.OnChanged();
  if (PlatformBits(work.PixelFormat()) != 0 && WriteBack(*dib, work)) {
    Bitmap.UpdateFromTBitmap();
  } else {
    // The platform bitmap cannot hold the format (or could not be made
    // again): the converted image moves to memory storage.
    std::unique_ptr<TOXBitmap> alpha = Bitmap.HasAlphaChannel() ? Bitmap.DetachAlphaChannel(false) : nullptr;
    work.SwitchTo(Bitmap);
    if (alpha) Bitmap.ReplaceAlphaChannel(std::move(alpha));
  }
  Bitmap.SetOnChanged(onChanged);
  Bitmap.Changed();
}

}  // namespace ox::conversion_detail
