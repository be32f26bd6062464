/*
 * Reads back the header of a binary netpbm file so that writer tests can check it. A Cursor walks
 * the byte vector: for P4 to P6 it takes tokens, skipping white space and '#' comments, and for P7
 * it takes whole header lines. ParsePnm fills a ParsedPnm from these. On a header problem it sets
 * Error and returns with Ok still false; otherwise Raster gets every byte after the header.
 */
#include "support/pnm_parse.h"

#include <cctype>

namespace oxtest {

namespace {

struct Cursor {
  const std::vector<uint8_t>& b;
  size_t pos = 0;

  // A '#' starts a comment that runs to the newline, and the next pass skips that newline as white
  // space.
  void SkipSpaceAndComments() {
    while (pos < b.size()) {
      if (std::isspace(b[pos])) {
        ++pos;
      } else if (b[pos] == '#') {
        while (pos < b.size() && b[pos] != '\n') ++pos;
      } else {
        break;
      }
    }
  }
  // Returns an empty string when only space or comments remain.
  std::string Token() {
    SkipSpaceAndComments();
    std::string t;
    while (pos < b.size() && !std::isspace(b[pos])) t += char(b[pos++]);
    return t;
  }
  int64_t Number() {
    const std::string t = Token();
    // A sign or any non-digit gives -1, which the size check in ParsePnm then refuses. A digit
    // string too long for int64 makes std::stoll throw.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(t);
  }
  // Unlike Token, this keeps spaces and '#' as they are. It consumes the newline, and a last line
  // without one is returned whole.
  std::string Line() {
    std::string t;
    while (pos < b.size() && b[pos] != '\n') t += char(b[pos++]);
    if (pos < b.size()) ++pos;
    return t;
  }
};

}  // namespace

ParsedPnm ParsePnm(const std::vector<uint8_t>& bytes) {
  ParsedPnm p;
  Cursor c{bytes};
  const std::string magic = c.Token();
  if (magic.size() != 2 || magic[0] != 'P' || magic[1] < '4' || magic[1] > '7') {
    p.Error = "bad magic \"" + magic + "\"";
    return p;
  }
  p.Magic = magic[1] - '0';
  if (p.Magic == 7) {
    // Token stopped at the first white-space byte after "P7", so this returns the rest of that
    // line, and anything left there is an error.
    if (c.Line() != "") {
      p.Error = "text after P7";
      return p;
    }
    for (;;) {
      const std::string line = c.Line();
      if (line == "ENDHDR") break;
      // This is tested after the ENDHDR check, so an ENDHDR that ends the file is still accepted,
      // with an empty raster.
      if (c.pos >= bytes.size()) {
        p.Error = "no ENDHDR";
        return p;
      }
      const size_t sp = line.find(' ');
      const std::string key = line.substr(0, sp);
      // A line with no space gets an empty value, and std::stoll throws on it for the numeric
      // keys.
      const std::string value = sp == std::string::npos ? "" : line.substr(sp + 1);
      if (key == "WIDTH") p.Width = std::stoll(value);
      else if (key == "HEIGHT") p.Height = std::stoll(value);
      else if (key == "DEPTH") p.Depth = std::stoll(value);
      else if (key == "MAXVAL") p.MaxVal = std::stoll(value);
      else if (key == "TUPLTYPE") p.TupleType = value;
      else {
        p.Error = "unknown header line \"" + line + "\"";
        return p;
      }
    }
  } else {
    p.Width = c.Number();
    p.Height = c.Number();
    // P4 has no maxval field, so MaxVal becomes 1 and no token is read; P5 and P6 read one.
    p.MaxVal = p.Magic == 4 ? 1 : c.Number();
    p.Depth = p.Magic == 6 ? 3 : 1;
    // Exactly one whitespace byte separates the header from the raster.
    if (c.pos >= bytes.size() || !std::isspace(bytes[c.pos])) {
      p.Error = "no separator after the header";
      return p;
    }
    // Only one byte is skipped, so raster bytes that happen to look like white space stay in
    // Raster.
    ++c.pos;
  }
  if (p.Width <= 0 || p.Height <= 0 || p.MaxVal <= 0) {
    p.Error = "bad size or maxval";
    return p;
  }
  // Raster's length is not checked against Width, Height or Depth here.
  p.Raster.assign(bytes.begin() + int64_t(c.pos), bytes.end());
  p.Ok = true;
  return p;
}

}  // namespace oxtest
