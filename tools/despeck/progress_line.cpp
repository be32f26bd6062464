#include "despeck/progress_line.h"

#include <unistd.h>

namespace oxtool {

namespace {
// Work shorter than this never shows a line.
constexpr auto kQuietTime = std::chrono::milliseconds(400);
}  // namespace

ProgressLine::ProgressLine(std::FILE* stream)
    : fStream(stream), fEnabled(stream != nullptr && fileno(stream) >= 0 && isatty(fileno(stream)) == 1) {}

ProgressLine::~ProgressLine() { End(); }

void ProgressLine::Begin(const std::string& label) {
  End();
  fLabel = label;
  fLast = -1;
  fStart = std::chrono::steady_clock::now();
}

void ProgressLine::Report(int percent) {
  if (!fEnabled || percent == fLast) return;
  if (!fShown && std::chrono::steady_clock::now() - fStart < kQuietTime) return;
  fLast = percent;
  fShown = true;
  std::fprintf(fStream, "\r%s %d%%", fLabel.c_str(), percent);
  std::fflush(fStream);
}

void ProgressLine::End() {
  if (!fShown) return;
  // Blank the line so that a following message starts clean.
  std::fprintf(fStream, "\r%*s\r", int(fLabel.size()) + 6, "");
  std::fflush(fStream);
  fShown = false;
}

}  // namespace oxtool
