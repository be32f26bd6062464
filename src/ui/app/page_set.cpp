/*
 * Records the open file's name, type and shown page, plus one slot per page that is empty or owns
 * a copy of that page; Open empties every slot.
 */
#include "ui/app/page_set.h"

#include <algorithm>

namespace ox {

void TOXPageSet::Open(const std::string& FileName, int32_t FileType, int32_t PageCount, int32_t Shown) {
  fFileName = FileName;
  fFileType = FileType;
  fPages.clear();
  fPages.resize(size_t(std::max(PageCount, 0)));
  // PageCount 0 clamps Shown to 0; PageCount 3 with Shown 7 gives 2.
  fShown = std::clamp(Shown, 0, std::max(PageCount - 1, 0));
}

TOXBitmap* TOXPageSet::Kept(int32_t Page) const {
  if (Page < 0 || Page >= Count()) return nullptr;
  return fPages[size_t(Page)].get();
}

void TOXPageSet::Keep(int32_t Page, TOXBitmap& Image) {
  if (Page < 0 || Page >= Count()) return;
  auto copy = std::make_unique<TOXBitmap>();
  copy->Assign(Image);
  fPages[size_t(Page)] = std::move(copy);
}

}  // namespace ox
