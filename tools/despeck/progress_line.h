// The "\rloading 42%" line on stderr. It appears only when stderr is a
// terminal (scripts and logs get no carriage-return noise) and only once the
// work has run for a moment (quick jobs stay silent).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace oxtool {

class ProgressLine {
 public:
  // Shown only when `stream` is a terminal.
  explicit ProgressLine(std::FILE* stream);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Starts a new stage ("loading", "cleaning", "writing"); resets the clock.
  void Begin(const std::string& label);
  // Reports a percentage of the current stage.
  void Report(int percent);
  // Clears the line when it was shown.
  void End();

  bool Enabled() const { return fEnabled; }

 private:
  std::FILE* fStream;
  bool fEnabled;
  bool fShown = false;
  int fLast = -1;
  std::string fLabel;
  std::chrono::steady_clock::time_point fStart;
};

}  // namespace oxtool
