#include "formats/common/limits.h"

#include <string>

#include "image/settings.h"

namespace ox {

TOXImageLimits LoadLimits(const TIOParams& Params) {
  return Params.Limits.Resolved(OXGlobalSettings().ImageLimits());
}

bool AcceptImagePlan(const TIOParams& Params, TProgressRec& Progress, int64_t Width, int64_t Height,
                     TOXPixelFormat Format, int64_t WorkingBytes) {
  const std::string why = ImageLimitViolation(LoadLimits(Params), Width, Height, Format, WorkingBytes);
  if (why.empty()) return true;
  Progress.Fail(why);
  return false;
}

bool AcceptImageCount(const TIOParams& Params, TProgressRec& Progress, int64_t Count) {
  const std::string why = ImageCountViolation(LoadLimits(Params), Count);
  if (why.empty()) return true;
  Progress.Fail(why);
  return false;
}

bool AcceptDataSize(TProgressRec& Progress, int64_t Needed, int64_t Available, const char* What) {
  if (Needed != kSizeOverflow && Available >= Needed) return true;
  Progress.Fail("the data (" + std::to_string(Available < 0 ? 0 : Available) + " bytes) is too short for " + What +
                (Needed == kSizeOverflow ? std::string(" (more than can be counted)")
                                         : " (" + std::to_string(Needed) + " bytes at least)"));
  return false;
}

}  // namespace ox
