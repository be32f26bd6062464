/*
 * Turns each JobOutcome into one JSON object on a single line and appends it to a report file.
 * JsonReportLine builds the line in a fixed key order and passes every string field through
 * JsonEscape. JsonEscape escapes quotes, backslashes and control bytes, and uses Utf8Length to
 * replace any byte that does not start a valid UTF-8 sequence with U+FFFD. JsonReport opens the
 * file once. Add writes and flushes each line under the mutex, so lines from several threads never
 * interleave.
 */
#include "despeck/json_report.h"

#include <cerrno>
#include <cstring>

namespace oxtool {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // The lead byte fixes both the length and its payload bits; C0 and C1 could only start overlong
  // two-byte forms, and F5 and above would go past U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  // A sequence cut off by the end of the string is invalid, e.g. a three-byte lead as the last
  // byte.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

std::string JsonEscape(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + 8);
  for (size_t i = 0; i < Text.size();) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else if (c >= 0x80) {
      const size_t n = Utf8Length(Text, i);
      if (n == 0) {
        // Each invalid byte becomes one replacement character and scanning resumes at the next
        // byte, so a valid sequence right after it is still kept.
        out += "\xEF\xBF\xBD";
        ++i;
        continue;
      }
      out.append(Text, i, n);
      i += n;
      continue;
    } else {
      out += char(c);
    }
    ++i;
  }
  return out;
}

std::string JsonReportLine(const JobOutcome& o) {
  return "{\"file\":\"" + JsonEscape(o.File) + "\",\"output\":\"" + JsonEscape(o.Output) + "\",\"status\":\"" +
         (o.Ok ? "ok" : "error") + "\",\"pages\":" + std::to_string(o.Pages) +
         ",\"specks\":" + std::to_string(o.Specks) + ",\"ms\":" + std::to_string(o.Milliseconds) +
         ",\"error\":\"" + JsonEscape(o.Error) + "\"}";
}

JsonReport::JsonReport(const std::string& FileName) {
  fFile = std::fopen(FileName.c_str(), "w");
  if (!fFile) fError = "cannot create the report \"" + FileName + "\": " + std::strerror(errno);
}

JsonReport::~JsonReport() {
  if (fFile) std::fclose(fFile);
}

bool JsonReport::Add(const JobOutcome& Outcome) {
  // The line is built before taking the lock, so threads wait on each other only for the write
  // itself.
  const std::string line = JsonReportLine(Outcome) + "\n";
  std::lock_guard<std::mutex> hold(fLock);
  if (!fFile) return false;
  // Flushing every line keeps the report readable up to the last finished input when the run is
  // cut short.
  return std::fwrite(line.data(), 1, line.size(), fFile) == line.size() && std::fflush(fFile) == 0;
}

}  // namespace oxtool
