// ExecuteOpenDialog: asks the user for an image file with the open dialog,
// on behalf of an input component. The input component lives below the Qt
// line and cannot show windows, so this is a free function taking it; a
// view reaches it through its IO() (or the overload taking the view, which
// also puts the dialog over the view's window).
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace ox {

class TOrvexIO;
class TOrvexView;

// The arguments of the long form, with the values the main window passes.
struct TOXOpenDialogArgs {
  std::string InitialDir;
  std::string InitialFileName;
  bool AlwaysAnimate = false;
  int32_t FilterIndex = 0;
  std::string ExtendedFilters;
  std::string Title;
  std::string Filter;
  int32_t DefaultFilter = -1;
  int32_t LimitToFileType = -1;
  bool operator==(const TOXOpenDialogArgs&) const = default;
};

// The chosen path, or "" when the user cancels. On success the IO's
// Params().ImageIndex becomes the frame chosen among the thumbnails; on
// cancel the IO is untouched. Parent: the window the dialog belongs to
// (null: the active window).
std::string ExecuteOpenDialog(TOrvexIO& IO, const TOXOpenDialogArgs& Args, QWidget* Parent = nullptr);

// The long form.
std::string ExecuteOpenDialog(TOrvexIO& IO, const std::string& InitialDir, const std::string& InitialFileName,
                              bool AlwaysAnimate, int32_t FilterIndex, const std::string& ExtendedFilters,
                              const std::string& Title, const std::string& Filter, int32_t DefaultFilter,
                              int32_t LimitToFileType);

// The short form: empty folder, name, filter and extra filters, index 0.
std::string ExecuteOpenDialog(TOrvexIO& IO, const std::string& Title = "", int32_t DefaultFilter = -1,
                              int32_t LimitToFileType = -1, bool AlwaysAnimate = false);

// For the view's input component, over the view's window.
std::string ExecuteOpenDialog(TOrvexView& View, const TOXOpenDialogArgs& Args = {});

}  // namespace ox
