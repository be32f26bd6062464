#include "image/cms_row_transform.h"

#include <lcms2.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "image/bitmap_params.h"

namespace ox {

namespace {

// LittleCMS buffer layout of each input space, with the profile colour
// space it needs; 0 when colour management does not take the space.
struct InputLayout {
  cmsUInt32Number format = 0;
  cmsColorSpaceSignature space = cmsSigRgbData;
  int32_t bytes = 0;  // per pixel in the caller's buffer
};

constexpr bool kLittleEndian = std::endian::native == std::endian::little;
constexpr cmsUInt32Number kRGB48LE = kLittleEndian ? TYPE_RGB_16 : TYPE_RGB_16_SE;
constexpr cmsUInt32Number kRGB48BE = kLittleEndian ? TYPE_RGB_16_SE : TYPE_RGB_16;
// Four real ink bytes followed by two extra channels that are skipped.
constexpr cmsUInt32Number kCMYK6 = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | BYTES_SH(1) | EXTRA_SH(2);

InputLayout Layout(TOXColorSpace s) {
  switch (s) {
    case oxcmsRGB: return {TYPE_RGB_8, cmsSigRgbData, 3};
    case oxcmsBGR: return {TYPE_BGR_8, cmsSigRgbData, 3};
    case oxcmsCMYK: return {TYPE_CMYK_8_REV, cmsSigCmykData, 4};  // stored inverted, 255 = no ink
    case oxcmsCMYK6: return {kCMYK6, cmsSigCmykData, 6};
    // The signed a and b bytes are moved to LittleCMS's offset form first.
    case oxcmsCIELab: return {TYPE_Lab_8, cmsSigLabData, 3};
    case oxcmsGray8: return {TYPE_GRAY_8, cmsSigGrayData, 1};
    case oxcmsRGB48: return {kRGB48LE, cmsSigRgbData, 6};
    case oxcmsRGB48_SE: return {kRGB48BE, cmsSigRgbData, 6};
    case oxcmsYCBCR: return {TYPE_YCbCr_8, cmsSigYCbCrData, 3};
  }
  return {};
}

using Bytes = std::vector<uint8_t>;
using TransformPtr = std::shared_ptr<void>;  // cmsHTRANSFORM, deleted with the last user

cmsHPROFILE OpenProfile(cmsContext ctx, const Bytes* icc) {
  if (!icc || icc->empty()) return nullptr;
  return cmsOpenProfileFromMemTHR(ctx, icc->data(), cmsUInt32Number(icc->size()));
}

// Transforms by (input profile, output profile, input format). Making one
// costs far more than converting a row, and readers call row by row, so the
// last few are kept; failures are kept too, so that an unusable profile is
// not parsed again on every row.
class TransformCache {
 public:
  TransformCache() : fContext(cmsCreateContext(nullptr, nullptr)) {}
  ~TransformCache() {
    fEntries.clear();  // the transforms belong to the context
    if (fContext) cmsDeleteContext(fContext);
  }
  TransformCache(const TransformCache&) = delete;
  TransformCache& operator=(const TransformCache&) = delete;

  // The transform for the parameters' profiles, or null when there is none.
  TransformPtr Get(const TOXBitmapParams& params, const InputLayout& layout) {
    const Bytes* input = params.InputICCProfile();
    const Bytes* fallback = params.DefaultICCProfile();
    const Bytes* output = params.OutputICCProfile();
    std::lock_guard<std::mutex> lock(fMutex);
    if (!fContext) return nullptr;
    for (auto it = fEntries.begin(); it != fEntries.end(); ++it) {
      if (it->format == layout.format && Same(it->input, input) && Same(it->fallback, fallback) &&
          Same(it->output, output)) {
        fEntries.splice(fEntries.begin(), fEntries, it);  // most recent first
        return it->transform;
      }
    }
    Entry e{input ? *input : Bytes(), fallback ? *fallback : Bytes(), output ? *output : Bytes(), layout.format,
            Create(input, fallback, output, layout)};
    fEntries.push_front(std::move(e));
    if (fEntries.size() > kCapacity) fEntries.pop_back();
    return fEntries.front().transform;
  }

 private:
  static constexpr size_t kCapacity = 8;
  struct Entry {
    Bytes input, fallback, output;
    cmsUInt32Number format;
    TransformPtr transform;
  };

  static bool Same(const Bytes& kept, const Bytes* given) {
    return given ? kept == *given : kept.empty();
  }

  TransformPtr Create(const Bytes* input, const Bytes* fallback, const Bytes* output, const InputLayout& layout) {
    // The image's own profile first; the default only when that one is
    // missing, unreadable or of another colour space than the pixels.
    cmsHPROFILE in = OpenProfile(fContext, input);
    if (in && cmsGetColorSpace(in) != layout.space) {
      cmsCloseProfile(in);
      in = nullptr;
    }
    if (!in) in = OpenProfile(fContext, fallback);
    if (in && cmsGetColorSpace(in) != layout.space) {
      cmsCloseProfile(in);
      in = nullptr;
    }
    if (!in) return nullptr;
    // The library's colour pixels are sRGB unless the caller says otherwise.
    cmsHPROFILE out = output ? OpenProfile(fContext, output) : cmsCreate_sRGBProfileTHR(fContext);
    cmsHTRANSFORM t = nullptr;
    if (out && cmsGetColorSpace(out) == cmsSigRgbData)
      t = cmsCreateTransformTHR(fContext, in, layout.format, out, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(in);
    if (out) cmsCloseProfile(out);
    if (!t) return nullptr;
    return TransformPtr(t, [](void* p) { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(p)); });
  }

  std::mutex fMutex;
  cmsContext fContext;
  std::list<Entry> fEntries;
};

TransformCache& Cache() {
  static TransformCache cache;
  return cache;
}

bool Overlap(const uint8_t* a, size_t na, const uint8_t* b, size_t nb) {
  return std::less<const uint8_t*>()(a, b + nb) && std::less<const uint8_t*>()(b, a + na);
}

}  // namespace

bool CMSConvertRow(const uint8_t* InputScanline, TOXColorSpace InputColorSpace, uint8_t* OutputScanline,
                   TOXColorSpace OutputColorSpace, int32_t ImageWidth, const TOXBitmapParams& IOParams) {
  if (!InputScanline || !OutputScanline || ImageWidth <= 0) return false;
  if (OutputColorSpace != oxcmsBGR || IOParams.InputICCProfileApplied()) return false;
  if (!IOParams.InputICCProfile() && !IOParams.DefaultICCProfile()) return false;
  const InputLayout layout = Layout(InputColorSpace);
  if (!layout.format) return false;
  const TransformPtr t = Cache().Get(IOParams, layout);
  if (!t) return false;

  const size_t w = size_t(ImageWidth);
  const size_t inBytes = w * size_t(layout.bytes), outBytes = w * 3;
  const uint8_t* src = InputScanline;
  Bytes lab;
  if (InputColorSpace == oxcmsCIELab) {
    lab.assign(InputScanline, InputScanline + inBytes);
    for (size_t i = 0; i < w; ++i) {
      lab[i * 3 + 1] ^= 0x80;  // signed a*, b* to LittleCMS's +128 form
      lab[i * 3 + 2] ^= 0x80;
    }
    src = lab.data();
  }
  // LittleCMS does not promise in-place conversion between layouts of
  // different sizes, and readers may convert a row onto itself.
  if (Overlap(src, inBytes, OutputScanline, outBytes)) {
    Bytes out(outBytes);
    cmsDoTransform(static_cast<cmsHTRANSFORM>(t.get()), src, out.data(), cmsUInt32Number(w));
    std::memcpy(OutputScanline, out.data(), outBytes);
  } else {
    cmsDoTransform(static_cast<cmsHTRANSFORM>(t.get()), src, OutputScanline, cmsUInt32Number(w));
  }
  return true;
}

}  // namespace ox
