// Saving through the input component, for the window: which file types can
// be written, the save dialog's filter list, and the save call itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace ox {

class TOrvexIO;

// A file type whose writer is registered.
bool CanWriteFileType(int32_t FileType);
// A file type that can hold more than one page.
bool CanWritePages(int32_t FileType);

// One entry of the save dialog: "TIFF Bitmap (*.tif;*.tiff)" and its type.
struct TOXSaveFilter {
  std::string Text;
  int32_t FileType = 0;
};
// The writable formats in registry order.
std::vector<TOXSaveFilter> SaveFilters();

// Saves Pages (one or more) as FileType; false with Error set when nothing
// was saved. A bilevel document saved as TIFF is written with Group 4 fax
// compression.
bool SaveDocument(TOrvexIO& IO, const std::string& FileName, int32_t FileType, const std::vector<TOXBitmap*>& Pages,
                  std::string& Error);

}  // namespace ox
