#include "support/temp_dir_guard.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "image/settings.h"

namespace oxtest {

TempDirGuard::TempDirGuard() {
  char pattern[] = "/tmp/oxtest-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made) {
    fCreated = true;
    fPath = std::string(made) + "/";
  } else {
    // Never fall back to a shared folder: the destructor empties the folder,
    // and it must only ever delete what this guard created.
    ADD_FAILURE() << "cannot create a test folder: " << std::strerror(errno);
    fPath = "/nonexistent-oxtest-folder/";
  }
  fOldTempPath = ox::OXGlobalSettings().DefTempPath();
  ox::OXGlobalSettings().SetDefTempPath(fPath);
}

int TempDirGuard::EntryCount() const {
  DIR* d = opendir(fPath.c_str());
  if (!d) return -1;
  int count = 0;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++count;
  closedir(d);
  return count;
}

TempDirGuard::~TempDirGuard() {
  ox::OXGlobalSettings().SetDefTempPath(fOldTempPath);
  if (!fCreated) return;
  EXPECT_EQ(EntryCount(), 0) << "files left behind in " << fPath;
  // Remove whatever is left so that a failing test does not litter /tmp.
  if (DIR* d = opendir(fPath.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        unlink((fPath + e->d_name).c_str());
    closedir(d);
  }
  rmdir(fPath.c_str());
}

}  // namespace oxtest
