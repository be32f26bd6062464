// The --report file: one JSON object per line and per input, written as each
// input finishes, so that a scheduler can read a run that was cut short and
// resume with the inputs it does not list as "ok".
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "despeck/file_job.h"

namespace oxtool {

// {"file":"a.tif","output":"out/a.tif","status":"ok","pages":3,"specks":120,"ms":85,"error":""}
std::string JsonReportLine(const JobOutcome& Outcome);

// JSON string contents: quotes, backslashes and control characters escaped;
// bytes that are not valid UTF-8 (file names are bytes) become U+FFFD.
std::string JsonEscape(const std::string& Text);

class JsonReport {
 public:
  // Opens (truncates) the file; Error() tells when that failed.
  explicit JsonReport(const std::string& FileName);
  ~JsonReport();
  JsonReport(const JsonReport&) = delete;
  JsonReport& operator=(const JsonReport&) = delete;

  const std::string& Error() const { return fError; }
  // Appends the outcome's line and flushes it; safe from several threads.
  // False when the line could not be written.
  bool Add(const JobOutcome& Outcome);

 private:
  std::FILE* fFile = nullptr;
  std::string fError;
  std::mutex fLock;
};

}  // namespace oxtool
