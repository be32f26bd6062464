// The filter list of the open dialog: built from the format registry as a
// text of description and pattern pairs separated by "|", and taken apart
// again for the file dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/open_dialog/dialog_types.h"

namespace ox {

// The filter text: the limited entry (when LimitToType names one) first,
// then "All Common Graphic Files" with every pattern, "All Files", the JPEG
// entry, the other readable formats in registry order, the video entries
// and the ExtendedFilters pairs. bMultiFrameSaveOnly belongs to the save
// dialog and is ignored by this open-dialog form.
std::string BuildFilterStr(int32_t LimitToType, bool bMultiFrameSaveOnly, TOXShowFormats ShowFormats,
                           const std::string& ExtendedFilters);

// One entry of a filter text.
struct TOXFilterEntry {
  std::string Description;
  std::string Patterns;  // ";"-separated, as in the text
  bool operator==(const TOXFilterEntry&) const = default;
};

// The pairs of a filter text (an odd trailing description gets no
// patterns; empty descriptions are kept so that indexes stay 1-based
// positions of the text).
std::vector<TOXFilterEntry> ParseFilter(const std::string& Filter);

// The patterns of an entry as single items, in lower case.
std::vector<std::string> FilterPatterns(const TOXFilterEntry& Entry);

// The 1-based index of the first entry one of whose patterns is exactly
// "*" + Extension (the extension with its dot, any case); 0 when none.
int32_t FilterIndexOfExtension(const std::vector<TOXFilterEntry>& Entries, const std::string& Extension);

// The 1-based index of the entry that lists the file type's first
// registered extension, leaving out the leading "all common files" entry
// (whose pattern list holds every extension); 0 when none.
int32_t FilterIndexOfFileType(const std::vector<TOXFilterEntry>& Entries, int32_t FileType);

// The filter index to preselect: from FileName's extension when a name is
// given; from FilterDefault when it is positive and the name is empty or
// of that type; FilterIndex otherwise; never below 1.
int32_t InitialFilterIndex(const std::vector<TOXFilterEntry>& Entries, int32_t FilterIndex, int32_t FilterDefault,
                           const std::string& FileName);

}  // namespace ox
