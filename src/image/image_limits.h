// How much image a load may make us allocate, and size arithmetic that
// cannot overflow unseen. Headers state sizes but prove nothing; every size
// computed from one goes through these helpers, and every planned image is
// held against one limits record before anything is allocated.
#pragma once

#include <cstdint>
#include <string>

#include "image/types.h"

namespace ox {

// Non-negative size arithmetic. kSizeOverflow marks a result that does not
// fit (or an operand that was negative or already overflowed), so a chain
// of steps needs one check at its end.
inline constexpr int64_t kSizeOverflow = -1;

inline int64_t SizeMul(int64_t a, int64_t b) {
  int64_t r = 0;
  if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r)) return kSizeOverflow;
  return r;
}
inline int64_t SizeAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  if (a < 0 || b < 0 || __builtin_add_overflow(a, b, &r)) return kSizeOverflow;
  return r;
}
// Bytes of `Bits` bits rounded up to whole units of AlignBytes (1 = bytes).
int64_t SizeBitsToBytes(int64_t Bits, int64_t AlignBytes = 1);
// Bytes of a row of Width pixels of BitsPerPixel, padded to AlignBytes.
int64_t SizeRowBytes(int64_t Width, int64_t BitsPerPixel, int64_t AlignBytes = 1);
// Bytes TOXBitmap allocates for that image (rows padded to 4 bytes), or
// kSizeOverflow.
int64_t SizeImageBytes(int64_t Width, int64_t Height, TOXPixelFormat Format);

// The limits of one load. Zero fields mean "the default": a memory budget
// tied to physical memory, 2^20 pixels a side, 2^20 images a file.
struct TOXImageLimits {
  // Bytes for the decoded image in the pixel format actually allocated
  // (a 1-bit page costs one bit a pixel) plus the reader's working buffers.
  int64_t MemoryBudget = 0;
  int32_t MaxWidth = 0;
  int32_t MaxHeight = 0;
  // Frames, pages or icon entries a reader will walk.
  int32_t MaxImages = 0;
  // Bytes an image may take, and pixels it may have, when its file is too
  // short to fill it: such a file is decoded as far as its data goes, but a
  // few bytes must not buy a large allocation or a long decode.
  int64_t ShortDataBytes = 0;

  // These limits with every zero field replaced by `Fallback`'s (and what is
  // still zero by the built-in default).
  TOXImageLimits Resolved(const TOXImageLimits& Fallback) const;
  TOXImageLimits Resolved() const;
  static int64_t DefaultMemoryBudget();
  static constexpr int32_t kDefaultMaxSide = int32_t(1) << 20;
  static constexpr int32_t kDefaultMaxImages = int32_t(1) << 20;
  static constexpr int64_t kDefaultShortDataBytes = int64_t(64) << 20;
};

// Empty when an image of that shape and format (plus WorkingBytes of
// buffers) keeps within Limits; else a sentence naming the limit it breaks,
// for example "the image (100000 x 100000, 1250000000 bytes) exceeds the
// memory limit of 1073741824 bytes".
std::string ImageLimitViolation(const TOXImageLimits& Limits, int64_t Width, int64_t Height,
                                TOXPixelFormat Format, int64_t WorkingBytes = 0);
// Empty when Count images keep within Limits.MaxImages; else the sentence.
std::string ImageCountViolation(const TOXImageLimits& Limits, int64_t Count);

}  // namespace ox
