// The code words of CCITT fax coding (ITU-T T.4 and T.6): run-length codes
// for white and black runs and the two-dimensional mode codes.
#pragma once

#include <cstdint>

namespace ox {

// Run values that are no run length.
constexpr int32_t kFaxRunEndOfLine = -1;
constexpr int32_t kFaxRunIgnore = -2;

// One code word: its Length bits, right-aligned in Bits, and its run value.
struct TFaxRunCode {
  uint32_t Bits;
  uint8_t Length;
  int32_t Run;
};

constexpr int kFaxRunCodeCount = 128;
// Index layout of both run tables:
//   0..63    terminating codes for runs 0..63
//   64..90   make-up codes for 64, 128, ... 1728
//   91..103  extended make-up codes for 1792 .. 2560 (the same for both colours)
//   104      EOL, 000000000001
//   105..107 000000001, 0000000001, 00000000001: ignored
//   108..127 n zeros and a one for n = 12..31: EOL with fill bits
constexpr int kFaxFirstMakeUp = 64;
constexpr int kFaxFirstExtendedMakeUp = 91;
constexpr int kFaxEndOfLineEntry = 104;
constexpr int kFaxEndOfDataEntry = 127;  // stands in for a lookup past the data

extern const TFaxRunCode kFaxWhiteCodes[kFaxRunCodeCount];
extern const TFaxRunCode kFaxBlackCodes[kFaxRunCodeCount];

// Two-dimensional mode codes, by index (tested in this order).
enum TFaxMode : uint8_t {
  fmFill,        // twelve zero bits: fill before an EOL, or invalid
  fmPass,        // 0001
  fmHorizontal,  // 001
  fmVL3,         // 0000010
  fmVL2,         // 000010
  fmVL1,         // 010
  fmV0,          // 1
  fmVR1,         // 011
  fmVR2,         // 000011
  fmVR3,         // 0000011
  fmExtension2D, // 0000001111: uncompressed mode
  fmExtension1D, // 000000001111: uncompressed mode
  fmEndOfLine,   // 000000000001
};
constexpr int kFaxModeCodeCount = 13;

struct TFaxModeCode {
  uint16_t Bits;
  uint8_t Length;
};
extern const TFaxModeCode kFaxModeCodes[kFaxModeCodeCount];

// a1 - b1 of the vertical modes, indexed by mode (0 for the others).
extern const int8_t kFaxVerticalOffset[kFaxModeCodeCount];

}  // namespace ox
