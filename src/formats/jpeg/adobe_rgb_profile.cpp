/*
 * Builds the Adobe RGB (1998) profile bytes with LittleCMS in a private context and caches them in
 * a function-local static, so every caller shares one vector; any failed step leaves it empty.
 */
#include "formats/jpeg/adobe_rgb_profile.h"

#include <lcms2.h>

namespace ox {

namespace {

std::vector<uint8_t> BuildProfile() {
  std::vector<uint8_t> out;
  cmsContext ctx = cmsCreateContext(nullptr, nullptr);
  if (!ctx) return out;
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(ctx, 563.0 / 256.0);
  if (gamma) {
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    if (cmsHPROFILE p = cmsCreateRGBProfileTHR(ctx, &d65, &primaries, curves)) {
      if (cmsMLU* desc = cmsMLUalloc(ctx, 1)) {
        cmsMLUsetASCII(desc, "en", "US", "Adobe RGB (1998)");
        cmsWriteTag(p, cmsSigProfileDescriptionTag, desc);
        cmsMLUfree(desc);
      }
      cmsUInt32Number size = 0;
      // Two-pass save: the call with a null buffer only reports the size, then the vector is sized
      // and filled; a failed second pass clears it again.
      if (cmsSaveProfileToMem(p, nullptr, &size) && size > 0) {
        out.resize(size);
        if (!cmsSaveProfileToMem(p, out.data(), &size)) out.clear();
      }
      cmsCloseProfile(p);
    }
    cmsFreeToneCurve(gamma);
  }
  cmsDeleteContext(ctx);
  return out;
}

}  // namespace

const std::vector<uint8_t>& AdobeRGB1998Profile() {
  // Initialised once, on the first call; a build that failed stays empty for the rest of the
  // program and is never retried.
  static const std::vector<uint8_t> profile = BuildProfile();
  return profile;
}

}  // namespace ox
