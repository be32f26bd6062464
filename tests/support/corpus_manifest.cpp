/*
 * Loads manifest.tsv from the corpus into ManifestEntry records, one per data row, after skipping
 * the header row. An absent corpus yields an empty list without opening any file. The second
 * overload loads every row and keeps only those whose format column is in the given list.
 */
#include "support/corpus_manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/corpus.h"

namespace oxtest {

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    // Adjacent tabs give an empty cell, and a trailing tab gives an empty last cell.
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

// Empty or non-numeric cells read as 0.
int Number(const std::string& cell) { return cell.empty() ? 0 : std::atoi(cell.c_str()); }

}  // namespace

std::vector<ManifestEntry> CorpusManifest() {
  std::vector<ManifestEntry> entries;
  if (CorpusDir().empty()) return entries;
  std::ifstream in(CorpusPath("manifest.tsv"));
  std::string line;
  std::getline(in, line);  // header row
  while (std::getline(in, line)) {
    // Drops the carriage return from lines that end in CRLF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> c = SplitTabs(line);
    // Rows with fewer than two cells or an empty path are skipped.
    if (c.size() < 2 || c[0].empty()) continue;
    // Missing trailing columns become empty strings and any cells past the eleventh are dropped,
    // so short rows still fill every field.
    c.resize(11);
    entries.push_back({c[0], c[1], c[2], c[3], c[4], c[5], Number(c[6]), Number(c[7]), c[8], Number(c[9]), c[10]});
  }
  return entries;
}

std::vector<ManifestEntry> CorpusManifest(const std::vector<std::string>& formats) {
  std::vector<ManifestEntry> all = CorpusManifest();
  // An empty formats list removes every row.
  std::erase_if(all, [&](const ManifestEntry& e) {
    return std::find(formats.begin(), formats.end(), e.format) == formats.end();
  });
  return all;
}

}  // namespace oxtest
