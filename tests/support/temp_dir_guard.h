// A private temporary folder for one test: the settings' DefTempPath points
// into it while the guard lives, and the guard checks on leaving that the
// code under test left no file behind.
#pragma once

#include <string>

namespace oxtest {

class TempDirGuard {
 public:
  TempDirGuard();
  ~TempDirGuard();
  TempDirGuard(const TempDirGuard&) = delete;
  TempDirGuard& operator=(const TempDirGuard&) = delete;

  // The folder, with a trailing slash.
  const std::string& Path() const { return fPath; }
  // Number of entries in the folder now.
  int EntryCount() const;

 private:
  std::string fPath;
  std::string fOldTempPath;
  bool fCreated = false;
};

}  // namespace oxtest
