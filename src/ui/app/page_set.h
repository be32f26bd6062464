// The pages of the open file. The view shows one page at a time; the others
// are kept here once they have been shown (with whatever was done to them),
// and pages never shown are read from the file when they are needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace ox {

class TOXPageSet {
 public:
  // A file with PageCount pages was opened; page Shown is in the view.
  void Open(const std::string& FileName, int32_t FileType, int32_t PageCount, int32_t Shown);
  void Close() { Open("", 0, 0, 0); }

  const std::string& FileName() const { return fFileName; }
  int32_t FileType() const { return fFileType; }
  void SetFile(const std::string& FileName, int32_t FileType) {
    fFileName = FileName;
    fFileType = FileType;
  }
  int32_t Count() const { return int32_t(fPages.size()); }
  int32_t Shown() const { return fShown; }
  void SetShown(int32_t Page) { fShown = Page; }

  // The kept copy of a page, or null when it was never shown.
  TOXBitmap* Kept(int32_t Page) const;
  // Keeps a copy of the page (memory or a temporary file, by size).
  void Keep(int32_t Page, TOXBitmap& Image);

 private:
  std::string fFileName;
  int32_t fFileType = 0;
  int32_t fShown = 0;
  std::vector<std::unique_ptr<TOXBitmap>> fPages;
};

}  // namespace ox
