// The portable-anymap header: magic, width, height and (except for the
// bilevel variants) the maximum sample value, with the comments among them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/pnm/pnm_token_reader.h"

namespace ox {

// The variants we decode; 8 and 16 stand for one- and two-byte samples.
enum TPNMVariant : uint8_t {
  pnmUnsupported,
  pnmP1,
  pnmP2,
  pnmP3,
  pnmP4,
  pnmP5_8,
  pnmP5_16,
  pnmP6_8,
  pnmP6_16,
};

struct TPNMHeader {
  std::string Magic;
  int64_t Width = -1;   // -1: missing or not a number
  int64_t Height = -1;
  int64_t MaxVal = -1;  // 1 for P1 and P4, which carry none
  std::vector<std::string> Comments;  // without the "#"
};

// Reads tokens until the header is complete or the stream ends.
TPNMHeader ReadPNMHeader(TPNMTokenReader& Tokens);

// The variant of a header. A maximum value below 1 has no meaningful
// scaling, and binary samples hold at most 16 bits: both are unsupported.
TPNMVariant PNMVariantOf(const TPNMHeader& Header);

}  // namespace ox
