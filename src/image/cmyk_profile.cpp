// CMYK rows go through LittleCMS transforms between the library's own CMYK
// profile (cms_cmyk_icc.h) and sRGB when the settings' UseCMYKProfile is on,
// through the plain formulas otherwise or when the transforms cannot be
// built. The transforms are made once, on the first conversion that wants
// them, and freed at exit.
#include "image/cmyk_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <vector>

#include "image/cms_cmyk_icc.h"
#include "image/color_formulas.h"
#include "image/settings.h"

namespace ox {

namespace {

class CMYKTransforms {
 public:
  CMYKTransforms() {
    // A private context, so that plug-ins or error handlers others install
    // in LittleCMS's global one cannot change these conversions.
    fContext = cmsCreateContext(nullptr, nullptr);
    if (!fContext) return;
    const std::vector<uint8_t> icc = BuildCMYKProfileICC();
    if (icc.empty()) return;
    cmsHPROFILE cmyk = cmsOpenProfileFromMemTHR(fContext, icc.data(), cmsUInt32Number(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(fContext);
    if (cmyk && srgb && cmsGetColorSpace(cmyk) == cmsSigCmykData) {
      // Relative colorimetric keeps in-gamut colours where they are; black
      // point compensation maps the press's deepest black (about L* 10) to
      // sRGB black and back, as print workflows do.
      const cmsUInt32Number flags = cmsFLAGS_BLACKPOINTCOMPENSATION;
      fToRGB = cmsCreateTransformTHR(fContext, cmyk, TYPE_CMYK_16, srgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                                     flags);
      fToCMYK = cmsCreateTransformTHR(fContext, srgb, TYPE_RGB_16, cmyk, TYPE_CMYK_16,
                                      INTENT_RELATIVE_COLORIMETRIC, flags);
    }
    if (cmyk) cmsCloseProfile(cmyk);
    if (srgb) cmsCloseProfile(srgb);
  }
  ~CMYKTransforms() {
    if (fToRGB) cmsDeleteTransform(fToRGB);
    if (fToCMYK) cmsDeleteTransform(fToCMYK);
    if (fContext) cmsDeleteContext(fContext);
  }
  CMYKTransforms(const CMYKTransforms&) = delete;
  CMYKTransforms& operator=(const CMYKTransforms&) = delete;

  bool Valid() const { return fToRGB && fToCMYK; }
  // cmsDoTransform only reads the transform (its one-pixel cache is copied
  // per call), so rows may be converted from several threads at once.
  cmsHTRANSFORM ToRGB() const { return fToRGB; }
  cmsHTRANSFORM ToCMYK() const { return fToCMYK; }

 private:
  cmsContext fContext = nullptr;
  cmsHTRANSFORM fToRGB = nullptr;
  cmsHTRANSFORM fToCMYK = nullptr;
};

// Built on first use (the initialisation of a function-local static is
// thread-safe), destroyed at exit.
const CMYKTransforms& Transforms() {
  static const CMYKTransforms transforms;
  return transforms;
}

const CMYKTransforms* ProfileTransforms() {
  if (!OXGlobalSettings().UseCMYKProfile()) return nullptr;
  const CMYKTransforms& t = Transforms();
  return t.Valid() ? &t : nullptr;
}

// Rows are converted in slices through 16-bit buffers on the stack.
constexpr int32_t kSlice = 256;

// Stored CMYK bytes are inverted (255 = no ink); ICC CMYK counts ink.
uint16_t InkWord(uint8_t stored) { return uint16_t(65535 - stored * 257); }
uint8_t StoredInk(uint16_t ink) { return uint8_t((65535 - ink) >> 8); }

}  // namespace

bool CMYKProfileAvailable() { return Transforms().Valid(); }

void CMYKToRGBRow(const TCMYK* in, TRGB* out, int32_t count) {
  const CMYKTransforms* t = ProfileTransforms();
  if (!t) {
    for (int32_t i = 0; i < count; ++i) out[i] = CMYKToRGBFormula(in[i]);
    return;
  }
  uint16_t src[kSlice * 4], dst[kSlice * 3];
  for (int32_t i0 = 0; i0 < count; i0 += kSlice) {
    const int32_t n = std::min(kSlice, count - i0);
    for (int32_t j = 0; j < n; ++j) {
      const TCMYK v = in[i0 + j];
      src[j * 4] = InkWord(v.c);
      src[j * 4 + 1] = InkWord(v.m);
      src[j * 4 + 2] = InkWord(v.y);
      src[j * 4 + 3] = InkWord(v.k);
    }
    cmsDoTransform(t->ToRGB(), src, dst, cmsUInt32Number(n));
    for (int32_t j = 0; j < n; ++j)
      out[i0 + j] = TRGB{uint8_t(dst[j * 3 + 2] >> 8), uint8_t(dst[j * 3 + 1] >> 8), uint8_t(dst[j * 3] >> 8)};
  }
}

void RGBToCMYKRow(const TRGB* in, TCMYK* out, int32_t count) {
  const CMYKTransforms* t = ProfileTransforms();
  if (!t) {
    for (int32_t i = 0; i < count; ++i) out[i] = RGBToCMYKFormula(in[i]);
    return;
  }
  uint16_t src[kSlice * 3], dst[kSlice * 4];
  for (int32_t i0 = 0; i0 < count; i0 += kSlice) {
    const int32_t n = std::min(kSlice, count - i0);
    for (int32_t j = 0; j < n; ++j) {
      const TRGB v = in[i0 + j];
      src[j * 3] = uint16_t(v.r * 257);
      src[j * 3 + 1] = uint16_t(v.g * 257);
      src[j * 3 + 2] = uint16_t(v.b * 257);
    }
    cmsDoTransform(t->ToCMYK(), src, dst, cmsUInt32Number(n));
    for (int32_t j = 0; j < n; ++j)
      out[i0 + j] = TCMYK{StoredInk(dst[j * 4]), StoredInk(dst[j * 4 + 1]), StoredInk(dst[j * 4 + 2]),
                          StoredInk(dst[j * 4 + 3])};
  }
}

}  // namespace ox
