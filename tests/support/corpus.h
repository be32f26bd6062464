// Finding the shared test corpus: OX_CORPUS_DIR, else the default next to
// the checkout. Tests that need it skip visibly when it is absent.
#pragma once

#include <string>
#include <vector>

namespace oxtest {

// The corpus folder, or an empty string when it does not exist.
std::string CorpusDir();

// Full path of a corpus file (relative to the corpus folder).
std::string CorpusPath(const std::string& relative);

// Reads a whole file; empty when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);

}  // namespace oxtest

// Skips the current test with a visible message when the corpus is absent.
#define OX_REQUIRE_CORPUS()                                                        \
  do {                                                                             \
    if (::oxtest::CorpusDir().empty()) GTEST_SKIP() << "test corpus not found (set OX_CORPUS_DIR)"; \
  } while (0)
