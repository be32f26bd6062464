/*
 * Holds the process-wide row converter and supplies the default one. DefaultConvertColorFunction
 * first offers the row to colour management when the settings enable it and parameters are given.
 * If that declines, BGR input goes to FromBGR for its four targets, and every other input is
 * turned into BGR by a loop per format. ConvertColorFunction and SetConvertColorFunction share one
 * function-local static, so the default is in place on first use whatever the order of static
 * initialisation.
 */
#include "image/color_convert_function.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/bitmap_params.h"
#include "image/cms_row_transform.h"
#include "image/cmyk_profile.h"
#include "image/color_formulas.h"
#include "image/grey.h"
#include "image/settings.h"
#include "image/types.h"

namespace ox {

namespace {

TOXConvertColorFunction& Current() {
  static TOXConvertColorFunction fn = &DefaultConvertColorFunction;
  return fn;
}

// Truncates toward zero before clamping, so 255.9 gives 255 and -0.5 gives 0.
uint8_t ClampByte(double v) { return uint8_t(std::clamp(std::trunc(v), 0.0, 255.0)); }

void FromBGR(const uint8_t* in, uint8_t* out, TOXColorSpace to, int32_t width) {
  const TRGB* px = reinterpret_cast<const TRGB*>(in);
  switch (to) {
    case oxcmsBGR:
      // memmove because the caller may pass one buffer as both input and output.
      std::memmove(out, in, size_t(width) * 3);
      break;
    case oxcmsCMYK:
      RGBToCMYKRow(px, reinterpret_cast<TCMYK*>(out), width);
      break;
    case oxcmsCIELab:
      for (int32_t x = 0; x < width; ++x) {
        const TCIELab v = RGBToLab(px[x]);
        std::memcpy(out + x * 3, &v, 3);
      }
      break;
    case oxcmsGray8: {
      // The grey coefficients are read once per row, not once per pixel.
      const TOXGreyCoefs coefs = CurrentGreyCoefs();
      for (int32_t x = 0; x < width; ++x) out[x] = Gray8(coefs, px[x]);
      break;
    }
    // Other targets leave the output untouched.
    default:
      break;
  }
}

}  // namespace

void DefaultConvertColorFunction(const uint8_t* InputScanline, TOXColorSpace InputColorSpace,
                                 uint8_t* OutputScanline, TOXColorSpace OutputColorSpace, int32_t ImageWidth,
                                 const TOXBitmapParams* IOParams) {
  // A null buffer or a width of zero or less writes nothing.
  if (!InputScanline || !OutputScanline || ImageWidth <= 0) return;
  // Colour management first when asked for; it declines (and the formulas
  // below apply) when the image brings no usable profile.
  if (IOParams && OXGlobalSettings().EnableCMS() &&
      CMSConvertRow(InputScanline, InputColorSpace, OutputScanline, OutputColorSpace, ImageWidth, *IOParams))
    return;
  const int32_t w = ImageWidth;
  const uint8_t* in = InputScanline;
  uint8_t* out = OutputScanline;
  if (InputColorSpace == oxcmsBGR) {
    FromBGR(in, out, OutputColorSpace, w);
    return;
  }
  // Input other than BGR converts only to BGR; any other pair leaves the output as it was.
  if (OutputColorSpace != oxcmsBGR) return;
  switch (InputColorSpace) {
    case oxcmsRGB:
      // Pixel by pixel through a temporary, so that converting a row onto
      // itself works.
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t r = in[x * 3], g = in[x * 3 + 1], b = in[x * 3 + 2];
        out[x * 3] = b;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = r;
      }
      break;
    case oxcmsCMYK: {
      // The row is copied first because the three-byte output may overlap the four-byte input when
      // both share a buffer.
      std::vector<TCMYK> cmyk(static_cast<size_t>(w));
      std::memcpy(cmyk.data(), in, size_t(w) * 4);
      CMYKToRGBRow(cmyk.data(), reinterpret_cast<TRGB*>(out), w);
      break;
    }
    case oxcmsCMYK6: {
      // The first four bytes carry real ink amounts; inverted to the stored
      // form here, in a copy: the caller's buffer is left as it was given.
      std::vector<TCMYK> cmyk(static_cast<size_t>(w));
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = in + int64_t(x) * 6;
        // Example: a stored ink of 0 (none) becomes 255, matching oxcmsCMYK's inverted form; bytes
        // 4 and 5 of each pixel are not read.
        cmyk[size_t(x)] = TCMYK{uint8_t(255 - p[0]), uint8_t(255 - p[1]), uint8_t(255 - p[2]), uint8_t(255 - p[3])};
      }
      CMYKToRGBRow(cmyk.data(), reinterpret_cast<TRGB*>(out), w);
      break;
    }
    case oxcmsCIELab:
      for (int32_t x = 0; x < w; ++x) {
        TCIELab v;
        std::memcpy(&v, in + x * 3, 3);
        const TRGB c = LabToRGB(v);
        std::memcpy(out + x * 3, &c, 3);
      }
      break;
    case oxcmsGray8:
      // Backwards, so that the wider output may share the input's buffer.
      for (int32_t x = w - 1; x >= 0; --x) {
        const uint8_t v = in[x];
        out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = v;
      }
      break;
    case oxcmsRGB48:
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = in + int64_t(x) * 6;
        // Little-endian: the high byte of each 16-bit sample is the second one, and it is kept as
        // the 8-bit value.
        const uint8_t r = p[1], g = p[3], b = p[5];
        out[x * 3] = b;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = r;
      }
      break;
    case oxcmsRGB48_SE:
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = in + int64_t(x) * 6;
        // Big-endian: the high byte comes first.
        const uint8_t r = p[0], g = p[2], b = p[4];
        out[x * 3] = b;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = r;
      }
      break;
    case oxcmsYCBCR:
      for (int32_t x = 0; x < w; ++x) {
        // Cb and Cr are centred on 128. Example: Y 200, Cb 128, Cr 228 gives cr 100, so r = 200 +
        // 140.2 is clamped to 255, g = 200 - 71.4 = 128.6 is truncated to 128, and b = 200.
        const double Y = in[x * 3], cb = in[x * 3 + 1] - 128.0, cr = in[x * 3 + 2] - 128.0;
        const uint8_t r = ClampByte(Y + 1.402 * cr);
        const uint8_t g = ClampByte(Y - 0.34414 * cb - 0.71414 * cr);
        const uint8_t b = ClampByte(Y + 1.772 * cb);
        out[x * 3] = b;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = r;
      }
      break;
    default:
      break;
  }
}

TOXConvertColorFunction ConvertColorFunction() { return Current(); }

void SetConvertColorFunction(TOXConvertColorFunction Value) {
  Current() = Value ? Value : &DefaultConvertColorFunction;
}

}  // namespace ox
