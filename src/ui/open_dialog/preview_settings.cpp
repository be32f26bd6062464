/*
 * Holds the one preview-settings object and matches a file extension against its comma-separated
 * list, ignoring case, spaces around items and a leading dot on either side.
 */
#include "ui/open_dialog/preview_settings.h"

#include "io/file_format_registry.h"

namespace ox {

TOXPreviewSettings& OXPreviewSettings() {
  // Created on the first call; every caller shares this object.
  static TOXPreviewSettings settings;
  return settings;
}

bool IsAdditionalMultiFrameExtension(const std::string& Extension) {
  std::string ext = AsciiLowerCase(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  // An empty or dot-only extension never matches, not even an empty list item.
  if (ext.empty()) return false;
  const std::string list = AsciiLowerCase(OXPreviewSettings().AdditionalMultiFrameExtensions);
  size_t start = 0;
  for (;;) {
    const size_t p = list.find(',', start);
    std::string item = list.substr(start, p == std::string::npos ? std::string::npos : p - start);
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (!item.empty() && item[0] == '.') item.erase(0, 1);
    if (item == ext) return true;
    // With no comma left, the last item has been checked.
    if (p == std::string::npos) return false;
    start = p + 1;
  }
}

}  // namespace ox
