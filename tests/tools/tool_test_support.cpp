/*
 * Helpers for the tool tests. RunTool calls RunDespeckTool in-process with two temporary files
 * standing in for its output and error streams, and reads both back into a ToolRun. The other
 * helpers write a file, test whether a path exists, and explain why the library cannot load
 * .pbm/.pgm files yet (empty text when it can).
 */
#include "tool_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "despeck/cli.h"
#include "formats/library/library_startup.h"
#include "io/builtin_readers.h"
#include "io/file_format_registry.h"

namespace oxtest {

namespace {

// Flushes and rewinds first, so output the tool left buffered is read from the start. Closing a
// tmpfile also deletes it, so the handle must not be used after this.
std::string Slurp(std::FILE* f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args) {
  // Real files (not terminals), so the progress line must stay silent.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ToolRun r;
  r.Status = oxtool::RunDespeckTool(args, out, err);
  r.Out = Slurp(out);
  r.Err = Slurp(err);
  return r;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // A file that cannot be opened is skipped without any report, and an empty vector writes an
  // empty file. The caller's later reads are what reveal a failure.
  if (!f) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string PnmLoadUnavailableReason() {
  ox::OXInitializeLibrary();
  // Checks whether the reader is registered, then whether both extensions map to file type 12.
  // Each returns its own message, so a skipped test says which of the two is missing.
  if (!ox::BuiltinReader(12)) return "the PNM reader (file type 12) is not registered with the library yet";
  if (ox::FileTypeFromFileName("page.pbm") != 12 || ox::FileTypeFromFileName("page.pgm") != 12)
    return "the format registry does not map .pbm/.pgm to the PNM reader yet";
  return "";
}

}  // namespace oxtest
