/*
 * Finds the test corpus folder: a non-empty OX_CORPUS_DIR wins, otherwise the compile-time default
 * is used, and a path that is not an existing directory gives an empty string. Corpus files are
 * read whole into memory.
 */
#include "support/corpus.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace oxtest {

namespace {
bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string CorpusDir() {
  const char* env = std::getenv("OX_CORPUS_DIR");
  std::string dir = (env && *env) ? env : OX_DEFAULT_CORPUS_DIR;
  return IsDirectory(dir) ? dir : std::string();
}

std::string CorpusPath(const std::string& relative) { return CorpusDir() + "/" + relative; }

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::vector<unsigned char> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return data;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

}  // namespace oxtest
