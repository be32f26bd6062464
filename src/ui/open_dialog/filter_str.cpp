/*
 * Builds the pipe-separated description/pattern list for the open dialog and reads such lists
 * back. BuildFilterStr collects readable formats from the registry, three fixed video entries and
 * caller extras, and heads the list with an entry of every pattern and an all-files entry.
 * ParseFilter splits a list into entries, FilterPatterns splits one entry into lower-case
 * patterns. The index helpers search those entries to choose the dialog's initial 1-based filter
 * position.
 */
#include "ui/open_dialog/filter_str.h"

#include "image/messages.h"
#include "io/file_format_registry.h"

namespace ox {

namespace {

// The camera-raw format has too many extensions to show them all.
constexpr char kCameraRawShown[] = "*.cr2;*.crw;*.dng;*.nef;*.raw;*.orf;*.nrw...";

// Every separator yields a piece, empty ones included: "a|b" gives {"a","b"}, "a|" gives {"a",""}
// and "" gives {""}.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace

// With two formats A (*.a) and B (*.b), the result is "<all common>|*.a;*.b|<all files>
// (*.*)|*.*|A (*.a)|*.a|B (*.b)|*.b".
std::string BuildFilterStr(int32_t LimitToType, bool /*bMultiFrameSaveOnly*/, TOXShowFormats ShowFormats,
                           const std::string& ExtendedFilters) {
  std::string entries;  // every entry with its leading "|"
  std::string all;      // every pattern followed by ";"
  std::string limited;  // the entry of LimitToType, without the leading "|"
  RefreshGIFEntry();

  if (ShowFormats != oxsfVideosOnly) {
    for (const auto& info : OXFileFormats()) {
      // Formats with no extension or no reader are left out of both their own entry and the
      // all-common patterns.
      if (info->Extensions.empty() || info->ReadFunction == nullptr) continue;
      const int32_t type = info->FileType;
      std::string patterns;
      const int32_t count = FileFormatExtensionCount(type);
      for (int32_t i = 0; i < count; ++i) {
        const std::string pattern = "*." + AsciiLowerCase(FileFormatExtension(type, i));
        if (i > 0) patterns += ";";
        patterns += pattern;
        all += pattern + ";";
      }
      // The raw entry's description shows a shortened list, but its pattern part still filters by
      // every extension.
      const std::string shown = type == ioRAW ? std::string(kCameraRawShown) : patterns;
      const std::string entry = "|" + info->FullName + " (" + shown + ")|" + patterns;
      // JPEG comes first: the format most files are in.
      if (type == ioJPEG)
        entries = entry + entries;
      else
        entries += entry;
      // When several formats share LimitToType, the last one seen is kept.
      if (LimitToType == type) limited = entry.substr(1);
    }
  }

  if (ShowFormats != oxsfImagesOnly) {
    struct Video {
      int32_t type;
      std::string name, shown, patterns;
    };
    // These entries come from this table, not from the registry, and their patterns always join
    // the all-common list.
    const Video videos[] = {
        {ioAVI, OXMessage(MSG_VIDEO_FOR_WINDOWS), "*.avi", "*.avi"},
        {ioMPEG, "MPEG Video", "*.mpeg;*.mpg", "*.mpeg;*.mpg"},
        {ioWMV, "Windows Media Video", "*.wmv", "*.wmv"},
    };
    for (const Video& v : videos) {
      all += v.patterns + ";";
      const std::string entry = "|" + v.name + " (" + v.shown + ")|" + v.patterns;
      entries += entry;
      if (LimitToType == v.type) limited = entry.substr(1);
    }
  }

  if (!ExtendedFilters.empty()) {
    const std::vector<std::string> parts = Split(ExtendedFilters, '|');
    // A description without patterns at the end has nothing to filter by.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      entries += "|" + parts[i] + "|" + parts[i + 1];
      for (const std::string& p : Split(parts[i + 1], ';'))
        if (!p.empty()) all += p + ";";
    }
  }

  // Drops the ';' left after the last pattern.
  if (!all.empty()) all.pop_back();
  const std::string head =
      ShowFormats == oxsfAllOnly ? std::string() : OXMessage(MSG_ALL_COMMON_GRAPHIC_FILES) + "|" + all + "|";
  const std::string tail = OXMessage(MSG_ALL_FILES) + " (*.*)|*.*";
  // A matched limit puts that type's entry first and omits every other format entry, so index 1
  // selects it.
  if (!limited.empty()) return limited + "|" + head + tail;
  return head + tail + entries;
}

std::vector<TOXFilterEntry> ParseFilter(const std::string& Filter) {
  std::vector<TOXFilterEntry> out;
  if (Filter.empty()) return out;
  const std::vector<std::string> parts = Split(Filter, '|');
  // An odd trailing description becomes an entry with empty patterns, unlike BuildFilterStr, which
  // drops it.
  for (size_t i = 0; i < parts.size(); i += 2)
    out.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string()});
  return out;
}

std::vector<std::string> FilterPatterns(const TOXFilterEntry& Entry) {
  std::vector<std::string> out;
  for (const std::string& p : Split(Entry.Patterns, ';')) {
    // Patterns may carry blanks around them in hand-written filters.
    const size_t b = p.find_first_not_of(' ');
    if (b == std::string::npos) continue;
    const size_t e = p.find_last_not_of(' ');
    out.push_back(AsciiLowerCase(p.substr(b, e - b + 1)));
  }
  return out;
}

// Answers a 1-based index, or 0 when no entry matches. "PNG" and ".png" both search for "*.png".
// The first entry listing the pattern wins, and that can include the all-common entry.
int32_t FilterIndexOfExtension(const std::vector<TOXFilterEntry>& Entries, const std::string& Extension) {
  if (Extension.empty()) return 0;
  std::string ext = AsciiLowerCase(Extension);
  if (ext[0] != '.') ext = "." + ext;
  const std::string wanted = "*" + ext;
  for (size_t i = 0; i < Entries.size(); ++i)
    for (const std::string& p : FilterPatterns(Entries[i]))
      if (p == wanted) return int32_t(i + 1);
  return 0;
}

// The video types are mapped to an extension here, and the all-common entry is skipped so that a
// type's own entry is found.
int32_t FilterIndexOfFileType(const std::vector<TOXFilterEntry>& Entries, int32_t FileType) {
  std::string ext;
  if (FileType == ioAVI)
    ext = "avi";
  else if (FileType == ioMPEG)
    ext = "mpeg";
  else if (FileType == ioWMV)
    ext = "wmv";
  else
    ext = FileFormatExtension(FileType, 0);
  if (ext.empty()) return 0;
  const std::string wanted = "*." + AsciiLowerCase(ext);
  const std::string allCommon = OXMessage(MSG_ALL_COMMON_GRAPHIC_FILES);
  for (size_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].Description == allCommon) continue;
    for (const std::string& p : FilterPatterns(Entries[i]))
      if (p == wanted) return int32_t(i + 1);
  }
  return 0;
}

// Precedence: FilterIndex, then the file name's extension, then FilterDefault when there is no
// name or the name's type equals it. Anything outside 1..size becomes 1; for example, 9 with five
// entries becomes 1.
int32_t InitialFilterIndex(const std::vector<TOXFilterEntry>& Entries, int32_t FilterIndex, int32_t FilterDefault,
                           const std::string& FileName) {
  int32_t index = FilterIndex;
  if (!FileName.empty()) {
    const int32_t byName = FilterIndexOfExtension(Entries, ExtractFileExt(FileName));
    if (byName > 0) index = byName;
  }
  if (FilterDefault > 0 && (FileName.empty() || FileTypeFromFileName(FileName) == FilterDefault)) {
    const int32_t byType = FilterIndexOfFileType(Entries, FilterDefault);
    if (byType > 0) index = byType;
  }
  if (index < 1 || index > int32_t(Entries.size())) index = 1;
  return index;
}

}  // namespace ox
