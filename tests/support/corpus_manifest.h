// The corpus manifest (manifest.tsv): one entry per file with the reference
// decoder's size, mode and image count. Every corpus test reads it here.
#pragma once

#include <string>
#include <vector>

namespace oxtest {

struct ManifestEntry {
  std::string path, format, feature, source, license, reference;
  int width = 0, height = 0;
  std::string mode;
  int pages = 0;
  std::string notes;
};

// Every row of the manifest, or an empty list when the corpus is absent.
std::vector<ManifestEntry> CorpusManifest();

// The rows whose format column is one of `formats`.
std::vector<ManifestEntry> CorpusManifest(const std::vector<std::string>& formats);

}  // namespace oxtest
