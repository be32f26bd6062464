/*
 * Decides which file types can be written, builds the save dialog's entries from the format
 * registry, and saves a list of pages. SaveDocument checks the pages and the type, picks G4 fax
 * compression for an all-bilevel TIFF, then hands off to CallSave, which chooses the multi-page or
 * single-page call and turns failures and exceptions into an error text.
 */
#include "ui/app/save_support.h"

#include <exception>

#include "io/builtin_writers.h"
#include "io/file_format_registry.h"
#include "io/orvex_io.h"

namespace ox {

namespace {

// The input component's save calls arrive with the writers; until a build
// has them the window reports that it cannot save instead of failing to
// build.
template <class IO>
bool CallSave(IO& io, const std::string& name, int32_t type, const std::vector<TOXBitmap*>& pages,
              std::string& error) {
  // Compiled only when IO offers both save calls; otherwise the else branch reports why.
  if constexpr (requires { io.SaveToFilePages(name, pages, type); io.SaveToFile(name, type); }) {
    // The page list goes only to the multi-page call; a single page goes through SaveToFile, which
    // is not given the list.
    const bool ok = pages.size() > 1 ? io.SaveToFilePages(name, pages, type) : io.SaveToFile(name, type);
    if (!ok) error = io.LastError().empty() ? "the file was not saved" : io.LastError();
    return ok;
  } else {
    error = "this build cannot save files";
    return false;
  }
}

}  // namespace

bool CanWriteFileType(int32_t FileType) {
  // Types 0 and below never name a format.
  if (FileType <= 0) return false;
  if (BuiltinWriter(FileType) != nullptr) return true;
  const TOXFileFormatInfo* info = FileFormatInfo(FileType);
  // Otherwise the registry must list a write function for a format that is not internal.
  return info && !info->InternalFormat && info->WriteFunction != nullptr;
}

bool CanWritePages(int32_t FileType) {
  const TOXBuiltinWriterInfo* writer = BuiltinWriter(FileType);
  return writer && writer->MultiPage;
}

std::vector<TOXSaveFilter> SaveFilters() {
  std::vector<TOXSaveFilter> out;
  for (const auto& info : OXFileFormats()) {
    if (!info || info->Extensions.empty() || !CanWriteFileType(info->FileType)) continue;
    bool seen = false;
    // A type that is already listed is skipped, so a format registered twice gives one entry.
    for (const TOXSaveFilter& f : out) seen = seen || f.FileType == info->FileType;
    if (seen) continue;
    const std::string patterns = FileFormatExtensionFilter(info->FileType);
    std::string shown = patterns;
    // The label separates patterns with spaces: "*.tif;*.tiff" shows as "*.tif *.tiff".
    for (char& c : shown)
      if (c == ';') c = ' ';
    out.push_back(TOXSaveFilter{info->FullName + " (" + shown + ")", info->FileType});
  }
  return out;
}

bool SaveDocument(TOrvexIO& IO, const std::string& FileName, int32_t FileType, const std::vector<TOXBitmap*>& Pages,
                  std::string& Error) {
  Error.clear();
  if (Pages.empty()) {
    Error = "there is no image to save";
    return false;
  }
  if (!CanWriteFileType(FileType)) {
    Error = "this file type cannot be written";
    return false;
  }
  bool bilevel = true;
  // A null page makes the whole document count as not bilevel.
  for (TOXBitmap* page : Pages) bilevel = bilevel && page && page->PixelFormat() == ox1g;
  if (FileType == ioTIFF && bilevel) IO.Params().TIFF_Compression = ioTIFF_G4FAX;
  try {
    return CallSave(IO, FileName, FileType, Pages, Error);
  } catch (const std::exception& e) {
    Error = e.what();
    return false;
  }
}

}  // namespace ox
