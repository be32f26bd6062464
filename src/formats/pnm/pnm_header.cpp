/*
 * Reads a PNM header from tokens and classifies it. ReadPNMHeader collects comments wherever they
 * fall among the fields. PNMVariantOf maps the magic and maximum value to a decoder variant.
 */
#include "formats/pnm/pnm_header.h"

namespace ox {

TPNMHeader ReadPNMHeader(TPNMTokenReader& Tokens) {
  TPNMHeader h;
  bool maxValKnown = false;
  int field = 0;  // 0 magic, 1 width, 2 height, 3 maximum value
  for (;;) {
    const std::string token = Tokens.Next();
    // An ended stream stops the loop early, and unread fields keep their -1.
    if (token.empty()) break;
    if (token[0] == '#') {
      h.Comments.push_back(token.substr(1));
      continue;
    }
    if (field == 0) {
      h.Magic = token;
      if (token == "P1" || token == "P4") {
        h.MaxVal = 1;
        maxValKnown = true;
      }
    } else if (field == 1) {
      h.Width = PNMTokenValue(token, -1);
    } else if (field == 2) {
      h.Height = PNMTokenValue(token, -1);
      // P1 and P4 carry no maximum value, so the height completes their header.
      if (maxValKnown) break;
    } else {
      h.MaxVal = PNMTokenValue(token, -1);
      break;
    }
    ++field;
  }
  return h;
}

TPNMVariant PNMVariantOf(const TPNMHeader& Header) {
  const std::string& m = Header.Magic;
  const int64_t M = Header.MaxVal;
  if (m == "P1") return pnmP1;
  if (m == "P4") return pnmP4;
  if (M < 1) return pnmUnsupported;
  if (m == "P2") return pnmP2;
  if (m == "P3") return pnmP3;
  // Text variants never reach this bound: P2 with maximum 100000 gives pnmP2, while P5 with it is
  // unsupported. P5 at 255 gives pnmP5_8 and at 256 gives pnmP5_16.
  if (M > 65535) return pnmUnsupported;
  if (m == "P5") return M < 256 ? pnmP5_8 : pnmP5_16;
  if (m == "P6") return M < 256 ? pnmP6_8 : pnmP6_16;
  return pnmUnsupported;
}

}  // namespace ox
