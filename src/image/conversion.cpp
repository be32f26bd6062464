// Pixel-format conversion of whole images: target choice, in-place
// conversion and the conversion matrix.
#include "image/conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/bilevel.h"
#include "image/bitmap.h"
#include "image/color_reduction.h"
#include "image/conversion_internal.h"
#include "image/conversion_rows.h"

namespace ox {

using namespace conversion_detail;

namespace {

constexpr TOXPixelFormat kPreferences[kPixelFormatCount][kConversionPreferenceLength] = {
    /* oxnull   */ {oxnull, oxnull, oxnull, oxnull, oxnull, oxnull},
    /* ox1g     */ {ox8g, ox16g, ox32f, ox24RGB, oxnull, oxnull},
    /* ox8p     */ {ox24RGB, oxCMYK, ox48RGB, oxCIELab, oxnull, oxnull},
    /* ox8g     */ {ox16g, ox32f, ox24RGB, oxCMYK, ox48RGB, oxnull},
    /* ox16g    */ {ox32f, ox8g, ox48RGB, ox24RGB, oxCMYK, oxnull},
    /* ox24RGB  */ {oxCMYK, oxCIELab, ox48RGB, ox8p, ox16g, ox8g},
    /* ox32f    */ {ox16g, ox8g, ox24RGB, ox48RGB, oxCIELab, oxnull},
    /* oxCMYK   */ {ox24RGB, ox48RGB, oxCIELab, ox8g, oxnull, oxnull},
    /* ox48RGB  */ {ox24RGB, oxCMYK, oxCIELab, ox16g, oxnull, oxnull},
    /* oxCIELab */ {ox24RGB, oxCMYK, ox48RGB, ox8g, oxnull, oxnull},
    /* ox32RGB  */ {ox24RGB, oxCMYK, ox48RGB, ox8g, oxnull, oxnull},
};

// Narrows a bitmap's data access for the length of a copy (in file storage
// rows are then neither read before being overwritten nor written back
// when only read), and restores it on every path.
class TAccessScope {
 public:
  TAccessScope(TOXBitmap& bitmap, TOXDataAccess access) : fBitmap(bitmap), fSaved(bitmap.Access()) {
    bitmap.SetAccess(access);
  }
  ~TAccessScope() { fBitmap.SetAccess(fSaved); }
  TAccessScope(const TAccessScope&) = delete;
  TAccessScope& operator=(const TAccessScope&) = delete;

 private:
  TOXBitmap& fBitmap;
  TOXDataAccess fSaved;
};

bool IsColorSource(TOXPixelFormat f) {
  return f == ox24RGB || f == oxCMYK || f == ox48RGB || f == oxCIELab || f == ox32RGB;
}

void ReduceToBilevel(TOXBitmap& Source, TOXBitmap& Dest, bool nearWhiteIsWhite) {
  switch (Dest.DefaultDitherMethod()) {
    case oxOrdered:
      OrderedToBilevel(Source, Dest, nearWhiteIsWhite);
      break;
    case oxDithering:
      ErrorDiffusionToBilevel(Source, Dest);
      break;
    case oxThreshold:
    default:
      ThresholdToBilevel(Source, Dest, kThresholdMean);
      break;
  }
}

// Palette of an ox8p destination whose indexes come straight from the
// source (bilevel or grey sources).
void SetDirectPalette(TOXBitmap& Source, TOXBitmap& Dest) {
  const TOXPixelFormat from = Source.PixelFormat();
  const int32_t len = Dest.PaletteLength();
  if (from == ox8p) {
    const TRGB* src = Source.PaletteBuffer();
    for (int32_t i = 0; i < len; ++i)
      Dest.SetPalette(i, src && i < Source.PaletteLength() ? src[i] : TRGB{0, 0, 0});
    Dest.SetPaletteUsed(Source.PaletteUsed());
    return;
  }
  for (int32_t i = 0; i < len; ++i) {
    uint8_t v = uint8_t(std::min(i, 255));
    if (from == ox1g) v = i == 1 ? 255 : 0;
    Dest.SetPalette(i, TRGB{v, v, v});
  }
}

// The display-range stretch of grey sources going to 24 bits: the range
// set on the destination (the converted image itself when converting in
// place), else the source's. Truncated to integers; a range that collapses
// on truncation would divide by zero and is not applied.
bool SetUpStretch(TOXBitmap& Source, TOXBitmap& Dest, TOXRowContext& ctx) {
  double black = Dest.BlackValue(), white = Dest.WhiteValue();
  if (black == white) {
    black = Source.BlackValue();
    white = Source.WhiteValue();
  }
  if (black == white) return false;
  auto toInt = [](double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
  ctx.black = toInt(black);
  ctx.white = toInt(white);
  ctx.stretch = ctx.black != ctx.white;
  return true;
}

void CopyAlpha(TOXBitmap& Dest, TOXBitmap& Source) {
  TOXBitmap* sa = Source.AlphaChannelOpt();
  if (!sa || sa->IsEmpty() || Dest.IsAlpha()) return;
  TOXBitmap* da = Dest.AlphaChannel();
  if (!da || da->Width() != sa->Width() || da->Height() != sa->Height()) return;
  TAccessScope readOnly(*sa, TOXDataAccess{oxdRead});
  const int64_t len = std::min(sa->RowLen(), da->RowLen());
  for (int32_t y = 0; y < sa->Height(); ++y) {
    const uint8_t* s = sa->ScanLine(y);
    uint8_t* d = da->ScanLine(y);
    if (s && d) std::memcpy(d, s, size_t(len));
  }
  da->SetFull(sa->Full());
  da->Changed();
}

}  // namespace

const TOXPixelFormat* ConversionPreferences(TOXPixelFormat Format) {
  return kPreferences[Format < kPixelFormatCount ? Format : oxnull];
}

TOXPixelFormat ChooseConversionTarget(TOXPixelFormat Current, TOXPixelFormatSet AllowedFormats) {
  if (AllowedFormats.Empty() || AllowedFormats.Contains(Current)) return Current;
  const TOXPixelFormat* row = ConversionPreferences(Current);
  for (int i = 0; i < kConversionPreferenceLength && row[i] != oxnull; ++i)
    if (AllowedFormats.Contains(row[i])) return row[i];
  for (int f = kPixelFormatCount - 1; f >= 0; --f)
    if (AllowedFormats.Contains(TOXPixelFormat(f))) return TOXPixelFormat(f);
  return Current;
}

bool CheckFormat(TOXBitmap& Bitmap, TOXPixelFormatSet AllowedFormats, bool AutoConvert) {
  const TOXPixelFormat current = Bitmap.PixelFormat();
  if (AllowedFormats.Empty() || AllowedFormats.Contains(current)) return true;
  if (!AutoConvert) return false;
  ConvertPixelFormat(Bitmap, ChooseConversionTarget(current, AllowedFormats));
  // A conversion that could not get its storage leaves the old format:
  // the caller must not go on as if it had the format it asked for.
  return AllowedFormats.Contains(Bitmap.PixelFormat());
}

void CopyAndConvertFormat(TOXBitmap& Dest, TOXBitmap& Source) { CopyAndConvert(Dest, Source, false); }

namespace conversion_detail {

void CopyAndConvert(TOXBitmap& Dest, TOXBitmap& Source, bool nearWhiteIsWhite) {
  if (&Dest == &Source) return;
  if (Dest.Width() != Source.Width() || Dest.Height() != Source.Height()) return;
  if (Dest.Location() == oxTBitmap) return;
  const TOXPixelFormat from = Source.PixelFormat(), to = Dest.PixelFormat();
  if (from == oxnull || to == oxnull || Source.IsEmpty() || Dest.IsEmpty()) return;
  {
    TAccessScope readOnly(Source, TOXDataAccess{oxdRead});
    TAccessScope writeOnly(Dest, TOXDataAccess{oxdWrite});
    if (to == ox1g) {
      ReduceToBilevel(Source, Dest, nearWhiteIsWhite);
    } else if (to == ox8p && IsColorSource(from)) {
      ReduceColorsToPalette(Source, Dest);
    } else {
      if (to == ox8p) SetDirectPalette(Source, Dest);
      const int32_t w = Source.Width();
      TOXRowContext ctx = MakeRowContext(Source);
      const bool greySource = from == ox8g || from == ox16g;
      const bool direct = HasDirectRowRule(from, to);
      // Grey sources meet the stretch on their way through 24 bits.
      const bool usesStretch = greySource && (to == ox24RGB || !direct) && SetUpStretch(Source, Dest, ctx);
      std::vector<uint8_t> via(direct ? 0 : size_t(w) * 3);
      const int64_t used = (int64_t(w) * kPixelFormatBits[to] + 7) / 8;
      const int64_t rowLen = Dest.RowLen();
      for (int32_t y = 0; y < Source.Height(); ++y) {
        const uint8_t* s = Source.ScanLine(y);
        uint8_t* d = Dest.ScanLine(y);
        if (!d) continue;
        if (rowLen > used) std::memset(d + used, 0, size_t(rowLen - used));
        if (!s) continue;
        if (direct) {
          ConvertRow(from, s, to, d, w, ctx);
        } else {
          ConvertRow(from, s, ox24RGB, via.data(), w, ctx);
          ConvertRow(ox24RGB, via.data(), to, d, w, ctx);
        }
      }
      if (usesStretch) {
        // The range is now part of the pixels; applying it again when the
        // image is displayed would stretch twice.
        Dest.SetBlackValue(0);
        Dest.SetWhiteValue(0);
      }
    }
  }
  CopyAlpha(Dest, Source);
  Dest.Changed();
}

bool ConvertInMemory(TOXBitmap& Bitmap, TOXPixelFormat Target, bool nearWhiteIsWhite) {
  const TOXPixelFormat old = Bitmap.PixelFormat();
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  if (Bitmap.IsEmpty()) {
    // Nothing to convert: the bitmap only records the format.
    Bitmap.SetPixelFormat(Target);
    return true;
  }
  const double black = Bitmap.BlackValue(), white = Bitmap.WhiteValue();
  const int32_t paletteUsed = Bitmap.PaletteUsed();
  // Listeners hear of the change once, when the new image is complete.
  const TNotifyEvent onChanged = Bitmap.OnChanged();
  Bitmap.SetOnChanged(nullptr);
  TOXBitmap old_image;
  Bitmap.SwitchTo(old_image);
  old_image.SetOnChanged(nullptr);
  // Settings of the image that the storage move took along.
  Bitmap.SetOrigin(old_image.Origin());
  Bitmap.SetMemoryAllocator(old_image.MemoryAllocator());
  Bitmap.SetDefaultDitherMethod(old_image.DefaultDitherMethod());
  Bitmap.SetBlackValue(black);
  Bitmap.SetWhiteValue(white);
  if (!Bitmap.Allocate(w, h, Target)) {
    old_image.SwitchTo(Bitmap);
    Bitmap.SetOnChanged(onChanged);
    Bitmap.SetBlackValue(black);
    Bitmap.SetWhiteValue(white);
    Bitmap.SetPaletteUsed(paletteUsed);
    return false;
  }
  // The palette size asked for by the colour reduction (the allocation
  // resets it).
  Bitmap.SetPaletteUsed(paletteUsed);
  if (Target != ox8p && old_image.PaletteBuffer()) old_image.CopyPaletteTo(Bitmap);
  if (old_image.HasAlphaChannel()) Bitmap.ReplaceAlphaChannel(old_image.DetachAlphaChannel(false));
  if (old != oxnull) CopyAndConvert(Bitmap, old_image, nearWhiteIsWhite);
  Bitmap.SetOnChanged(onChanged);
  Bitmap.Changed();
  return true;
}

}  // namespace conversion_detail

void ConvertPixelFormat(TOXBitmap& Bitmap, TOXPixelFormat Target) {
  if (Target >= kPixelFormatCount || Bitmap.PixelFormat() == Target) return;
  if (Bitmap.Location() == oxTBitmap)
    ConvertInPlatformStorage(Bitmap, Target);
  else
    ConvertInMemory(Bitmap, Target, false);
}

void InstallPixelFormatConverter() { SetPixelFormatConverter(&ConvertPixelFormat); }

namespace {
// PixelFormat assignment reaches the converter through the bitmap's hook;
// it is set as soon as this file is part of the program.
const bool kConverterInstalled = [] {
  InstallPixelFormatConverter();
  return true;
}();
}  // namespace

}  // namespace ox
