/*
 * Checks a load against the resolved limits. Each Accept function answers true, or calls
 * Progress.Fail with a sentence and answers false. AcceptImageData first checks the plan, then
 * whether the data can fill the image, and lets a short file through when the image is within
 * ShortDataBytes.
 */
#include "formats/common/limits.h"

#include <algorithm>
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
  // kSizeOverflow is never accepted, whatever is available.
  if (Needed != kSizeOverflow && Available >= Needed) return true;
  // A negative (unknown) Available is shown as 0.
  Progress.Fail("the data (" + std::to_string(Available < 0 ? 0 : Available) + " bytes) is too short for " + What +
                (Needed == kSizeOverflow ? std::string(" (more than can be counted)")
                                         : " (" + std::to_string(Needed) + " bytes at least)"));
  return false;
}

bool AcceptImageData(const TIOParams& Params, TProgressRec& Progress, int64_t Width, int64_t Height,
                     TOXPixelFormat Format, int64_t WorkingBytes, int64_t Needed, int64_t Available,
                     const char* What) {
  if (!AcceptImagePlan(Params, Progress, Width, Height, Format, WorkingBytes)) return false;
  // When the stream size is unknown, the data check is skipped.
  if (Available < 0 || (Needed != kSizeOverflow && Available >= Needed)) return true;
  // The plan passed, so these sizes did not overflow. Decoding works pixel
  // by pixel, so a 1-bit image counts its pixels, not only its bytes.
  const int64_t bytes = SizeAdd(SizeImageBytes(Width, Height, Format), WorkingBytes);
  // A 1-bit 1000 x 1000 image costs at least 1,000,000 by its pixel count.
  const int64_t cost = std::max(bytes, SizeMul(Width, Height));
  // Small images may decode from short data as far as it goes.
  if (cost <= LoadLimits(Params).ShortDataBytes) return true;
  return AcceptDataSize(Progress, Needed, Available, What);
}

int64_t StreamBytesLeft(TOXStream& Stream) {
  const int64_t size = Stream.Size(), pos = Stream.Position();
  // Unknown or inconsistent sizes give -1, so callers skip the data check.
  if (size < 0 || pos < 0 || pos > size) return -1;
  return size - pos;
}

int64_t SizeCodedAtLeast(int64_t Raw, int64_t Ratio) {
  if (Raw == kSizeOverflow || Ratio <= 0) return kSizeOverflow;
  // Rounds up: Raw 10, Ratio 4 gives 2 + 1 = 3.
  return Raw / Ratio + (Raw % Ratio != 0 ? 1 : 0);
}

}  // namespace ox
