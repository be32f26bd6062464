// Tokens of portable-anymap headers and text rasters: runs of ASCII letters
// and digits, and "#" comments that run to the end of their line.
#pragma once

#include <cstdint>
#include <string>

#include "image/stream.h"

namespace ox {

class TPNMTokenReader {
 public:
  // Reads byte by byte: give it a buffered stream.
  explicit TPNMTokenReader(TOXStream& Stream) : fStream(Stream) {}

  // The next token: empty at the end of the stream; "#" followed by the
  // trimmed rest of the line for a comment; otherwise a run of letters and
  // digits, whose terminating byte is consumed (so binary data starts right
  // after the single separator that follows the last header field).
  std::string Next();

  // One raw byte; false at the end of the stream.
  bool ReadByte(uint8_t& b);
  bool AtEnd() const { return fAtEnd; }

 private:
  TOXStream& fStream;
  bool fAtEnd = false;
};

// Decimal value of a token; Default when the token is not a run of digits or
// does not fit in 32 bits (so no caller ever scales an overflowed value).
int64_t PNMTokenValue(const std::string& Token, int64_t Default);

}  // namespace ox
