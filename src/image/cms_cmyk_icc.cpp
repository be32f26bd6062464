#include "image/cms_cmyk_icc.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

#include "image/cms_ink_model.h"

namespace ox {

namespace {

// Grid sizes: 17 points per ink is what LittleCMS itself picks for CMYK
// device links; the inverse table gets 33 points per Lab axis because grey
// replacement bends it more.
constexpr int kAToBGrid = 17;
constexpr int kBToAGrid = 33;

cmsInt32Number SampleAToB(const cmsUInt16Number In[], cmsUInt16Number Out[], void*) {
  const TOXInkCoverage ink{In[0] / 65535.0, In[1] / 65535.0, In[2] / 65535.0, In[3] / 65535.0};
  const TOXLabD50 lab = InkModelToLab(ink);
  const cmsCIELab v{lab.L, lab.a, lab.b};
  cmsFloat2LabEncoded(Out, &v);
  return TRUE;
}

cmsUInt16Number Word(double v) { return cmsUInt16Number(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

cmsInt32Number SampleBToA(const cmsUInt16Number In[], cmsUInt16Number Out[], void*) {
  cmsCIELab v;
  cmsLabEncoded2Float(&v, In);
  const TOXInkCoverage ink = InkModelFromLab(TOXLabD50{v.L, v.a, v.b});
  Out[0] = Word(ink.c);
  Out[1] = Word(ink.m);
  Out[2] = Word(ink.y);
  Out[3] = Word(ink.k);
  return TRUE;
}

// Curves, table, curves: the shape ICC v4 lutAtoB / lutBtoA tags can hold.
cmsPipeline* SampledLut(cmsContext ctx, int inputs, int outputs, int grid, cmsSAMPLER16 sampler) {
  cmsPipeline* lut = cmsPipelineAlloc(ctx, cmsUInt32Number(inputs), cmsUInt32Number(outputs));
  if (!lut) return nullptr;
  cmsStage* clut = cmsStageAllocCLut16bit(ctx, cmsUInt32Number(grid), cmsUInt32Number(inputs),
                                          cmsUInt32Number(outputs), nullptr);
  bool ok = clut && cmsStageSampleCLut16bit(clut, sampler, nullptr, 0);
  ok = ok && cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(ctx, cmsUInt32Number(inputs), nullptr));
  ok = ok && cmsPipelineInsertStage(lut, cmsAT_END, clut);
  if (!ok && clut) cmsStageFree(clut);
  ok = ok && cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(ctx, cmsUInt32Number(outputs), nullptr));
  if (!ok) {
    cmsPipelineFree(lut);
    return nullptr;
  }
  return lut;
}

bool WriteText(cmsHPROFILE h, cmsTagSignature sig, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(cmsGetProfileContextID(h), 1);
  if (!mlu) return false;
  const bool ok = cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(h, sig, mlu);
  cmsMLUfree(mlu);
  return ok;
}

bool WriteLut(cmsHPROFILE h, cmsTagSignature sig, cmsPipeline* lut) {
  if (!lut) return false;
  const bool ok = cmsWriteTag(h, sig, lut);  // the tag keeps its own copy
  cmsPipelineFree(lut);
  return ok;
}

bool SaveToBytes(cmsHPROFILE h, std::vector<uint8_t>& bytes) {
  cmsUInt32Number size = 0;
  if (!cmsMD5computeID(h) || !cmsSaveProfileToMem(h, nullptr, &size) || size == 0) return false;
  bytes.resize(size);
  return cmsSaveProfileToMem(h, bytes.data(), &size) != 0;
}

// Writes 2024-01-01 00:00:00 into the header's creation date (bytes 24..35,
// six big-endian 16-bit numbers), then lets the library read the profile
// back and compute its ID over the new header.
bool StampFixedDate(cmsContext ctx, std::vector<uint8_t>& bytes) {
  if (bytes.size() < 128) return false;
  const uint16_t date[6] = {2024, 1, 1, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    bytes[size_t(24 + 2 * i)] = uint8_t(date[i] >> 8);
    bytes[size_t(25 + 2 * i)] = uint8_t(date[i]);
  }
  cmsHPROFILE again = cmsOpenProfileFromMemTHR(ctx, bytes.data(), cmsUInt32Number(bytes.size()));
  if (!again) return false;
  const bool ok = SaveToBytes(again, bytes);
  cmsCloseProfile(again);
  return ok;
}

}  // namespace

std::vector<uint8_t> BuildCMYKProfileICC() {
  std::vector<uint8_t> bytes;
  cmsContext ctx = cmsCreateContext(nullptr, nullptr);
  if (!ctx) return bytes;
  cmsHPROFILE h = cmsCreateProfilePlaceholder(ctx);
  if (h) {
    cmsSetProfileVersion(h, 4.3);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsSetHeaderRenderingIntent(h, INTENT_PERCEPTUAL);
    bool ok = WriteText(h, cmsSigProfileDescriptionTag, "Orvex CMYK (computed ink model)") &&
              WriteText(h, cmsSigCopyrightTag, "No copyright, use freely") &&
              cmsWriteTag(h, cmsSigMediaWhitePointTag, const_cast<cmsCIEXYZ*>(cmsD50_XYZ())) &&
              WriteLut(h, cmsSigAToB0Tag, SampledLut(ctx, 4, 3, kAToBGrid, SampleAToB)) &&
              WriteLut(h, cmsSigBToA0Tag, SampledLut(ctx, 3, 4, kBToAGrid, SampleBToA)) &&
              // One rendering for every intent; the colorimetric tags are
              // written as links so that readers which look for them find
              // them, without a second copy of the tables.
              cmsLinkTag(h, cmsSigAToB1Tag, cmsSigAToB0Tag) && cmsLinkTag(h, cmsSigBToA1Tag, cmsSigBToA0Tag);
    ok = ok && SaveToBytes(h, bytes);
    cmsCloseProfile(h);
    // The library stamps the header with the time of creation; a fixed date
    // makes the profile (and its ID) the same on every build and every run.
    if (ok) ok = StampFixedDate(ctx, bytes);
    if (!ok) bytes.clear();
  }
  cmsDeleteContext(ctx);
  return bytes;
}

}  // namespace ox
