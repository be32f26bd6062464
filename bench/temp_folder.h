// The private folder a benchmark writes its input files into at start;
// removed with everything in it at the end (also when the run fails).
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace oxbench {

class TempFolder {
 public:
  // Creates /tmp/<prefix>-XXXXXX; false when it cannot.
  static bool Create(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    Path() = pattern;
    return true;
  }
  // The folder, empty before Create and after Remove.
  static std::string& Path() {
    static std::string path;
    return path;
  }
  static void Remove() {
    if (Path().empty()) return;
    if (DIR* d = opendir(Path().c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          unlink((Path() + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(Path().c_str());
    Path().clear();
  }
};

}  // namespace oxbench
