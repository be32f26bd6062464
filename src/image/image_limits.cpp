/*
 * Implements overflow-checked size arithmetic, fills unset limit fields from a fallback or the
 * built-in defaults, and turns a planned image into a sentence naming the first limit it breaks.
 * kSizeOverflow passes through every helper, so a chain of steps needs one test at its end.
 */
#include "image/image_limits.h"

#include <algorithm>

#include "image/settings.h"

namespace ox {

int64_t SizeBitsToBytes(int64_t Bits, int64_t AlignBytes) {
  if (Bits < 0 || AlignBytes <= 0) return kSizeOverflow;
  const int64_t unitBits = SizeMul(AlignBytes, 8);
  if (unitBits == kSizeOverflow) return kSizeOverflow;
  // Bits / unit rounded up, without forming Bits + unit - 1.
  const int64_t units = Bits / unitBits + (Bits % unitBits != 0 ? 1 : 0);
  return SizeMul(units, AlignBytes);
}

int64_t SizeRowBytes(int64_t Width, int64_t BitsPerPixel, int64_t AlignBytes) {
  return SizeBitsToBytes(SizeMul(Width, BitsPerPixel), AlignBytes);
}

int64_t SizeImageBytes(int64_t Width, int64_t Height, TOXPixelFormat Format) {
  // Rows are padded to 4 bytes before multiplying by the height.
  return SizeMul(SizeRowBytes(Width, kPixelFormatBits[Format], 4), Height);
}

int64_t TOXImageLimits::DefaultMemoryBudget() {
  // Half the machine: a desktop keeps room for the view's buffers, an undo
  // snapshot and the rest of the system. Unknown memory: 4 GiB.
  const int64_t physical = TOXOrvexGlobalSettings::PhysicalMemorySize();
  const int64_t fallback = int64_t(4) << 30;
  // Example: 8 GiB of physical memory gives 4 GiB; 1 GiB gives 512 MiB, raised to the 1 GiB floor;
  // a size of zero or less gives 4 GiB.
  return physical > 0 ? std::max(physical / 2, int64_t(1) << 30) : fallback;
}

TOXImageLimits TOXImageLimits::Resolved(const TOXImageLimits& Fallback) const {
  TOXImageLimits r = *this;
  // Each field is resolved on its own: this record's value, else Fallback's positive value, else
  // the built-in default.
  if (r.MemoryBudget <= 0) r.MemoryBudget = Fallback.MemoryBudget > 0 ? Fallback.MemoryBudget : DefaultMemoryBudget();
  if (r.MaxWidth <= 0) r.MaxWidth = Fallback.MaxWidth > 0 ? Fallback.MaxWidth : kDefaultMaxSide;
  if (r.MaxHeight <= 0) r.MaxHeight = Fallback.MaxHeight > 0 ? Fallback.MaxHeight : kDefaultMaxSide;
  if (r.MaxImages <= 0) r.MaxImages = Fallback.MaxImages > 0 ? Fallback.MaxImages : kDefaultMaxImages;
  if (r.ShortDataBytes <= 0)
    r.ShortDataBytes = Fallback.ShortDataBytes > 0 ? Fallback.ShortDataBytes : kDefaultShortDataBytes;
  return r;
}

TOXImageLimits TOXImageLimits::Resolved() const { return Resolved(TOXImageLimits{}); }

std::string ImageLimitViolation(const TOXImageLimits& Limits, int64_t Width, int64_t Height,
                                TOXPixelFormat Format, int64_t WorkingBytes) {
  // Resolved with an empty fallback, so zero fields take the built-in defaults.
  const TOXImageLimits l = Limits.Resolved();
  const std::string shape = std::to_string(Width) + " x " + std::to_string(Height);
  // Checks run in order (valid size, width, height, memory), and only the first failure is
  // reported.
  if (Width <= 0 || Height <= 0) return "the image size " + shape + " is not a valid size";
  if (Width > l.MaxWidth)
    return "the image width " + std::to_string(Width) + " exceeds the width limit of " + std::to_string(l.MaxWidth);
  if (Height > l.MaxHeight)
    return "the image height " + std::to_string(Height) + " exceeds the height limit of " +
           std::to_string(l.MaxHeight);
  // A negative WorkingBytes counts as overflow, so it is reported as "too many" bytes instead of
  // being subtracted.
  const int64_t bytes = SizeAdd(SizeImageBytes(Width, Height, Format), WorkingBytes < 0 ? kSizeOverflow : WorkingBytes);
  if (bytes == kSizeOverflow || bytes > l.MemoryBudget)
    return "the image (" + shape + ", " + (bytes == kSizeOverflow ? std::string("too many") : std::to_string(bytes)) +
           " bytes) exceeds the memory limit of " + std::to_string(l.MemoryBudget) + " bytes";
  return {};
}

std::string ImageCountViolation(const TOXImageLimits& Limits, int64_t Count) {
  const TOXImageLimits l = Limits.Resolved();
  if (Count > l.MaxImages)
    return "the file holds " + std::to_string(Count) + " images, more than the limit of " +
           std::to_string(l.MaxImages);
  return {};
}

}  // namespace ox
