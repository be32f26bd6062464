/*
 * Counts this process's open descriptors by reading each /proc/self/fd link target; -1 when that
 * directory cannot be opened.
 */
#include "support/open_files.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>

namespace oxtest {

int CountOpenFiles(const std::string& part) {
  int count = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    // readlink does not terminate its result, hence the size minus one and this zero.
    target[n] = 0;
    if (std::strstr(target, part.c_str())) ++count;
  }
  closedir(d);
  return count;
}

}  // namespace oxtest
