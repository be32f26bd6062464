/*
 * Splits a byte stream into PNM tokens. ReadByte is the only reader of the stream and remembers
 * its end. Next builds letter-and-digit runs or trimmed comments. PNMTokenValue parses digits
 * within a 32-bit bound.
 */
#include "formats/pnm/pnm_token_reader.h"

#include <limits>

namespace ox {

namespace {

bool IsAlnum(uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Blanks in the sense of comment trimming: spaces and control bytes.
bool IsBlank(char c) { return uint8_t(c) <= ' '; }

std::string Trimmed(const std::string& s) {
  size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

}  // namespace

bool TPNMTokenReader::ReadByte(uint8_t& b) {
  // The end is sticky: once a read fails, the stream is never read again.
  if (fAtEnd) return false;
  if (fStream.Read(&b, 1) != 1) {
    fAtEnd = true;
    return false;
  }
  return true;
}

std::string TPNMTokenReader::Next() {
  uint8_t b = 0;
  // Any byte other than a letter, digit or '#' only separates tokens.
  do {
    if (!ReadByte(b)) return std::string();
  } while (!IsAlnum(b) && b != '#');

  std::string token;
  if (b == '#') {
    std::string text;
    while (ReadByte(b) && b != '\n' && b != '\r') text.push_back(char(b));
    return "#" + Trimmed(text);
  }
  token.push_back(char(b));
  while (ReadByte(b) && IsAlnum(b)) token.push_back(char(b));
  return token;
}

int64_t PNMTokenValue(const std::string& Token, int64_t Default) {
  if (Token.empty()) return Default;
  int64_t v = 0;
  for (char c : Token) {
    if (c < '0' || c > '9') return Default;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v stays small enough that v * 10 + 9 never overflows int64. For
    // example, "2147483648" returns Default.
    if (v > std::numeric_limits<int32_t>::max()) return Default;
  }
  return v;
}

}  // namespace ox
