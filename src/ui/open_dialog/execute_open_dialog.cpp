/*
 * Each call builds a TOpenOrvexDialog on the stack, copies the arguments and the IO's DPI settings
 * into it, and runs it over Parent. Only on confirmation does it write the chosen frame into the
 * IO's params before returning the file name. The other overloads only assemble a
 * TOXOpenDialogArgs and forward to the first one; the view form also passes the view's window as
 * the parent.
 */
#include "ui/open_dialog/execute_open_dialog.h"

#include "ui/open_dialog/open_orvex_dialog.h"
#include "io/orvex_io.h"
#include "ui/view/orvex_view.h"

namespace ox {

std::string ExecuteOpenDialog(TOrvexIO& IO, const TOXOpenDialogArgs& Args, QWidget* Parent) {
  // The dialog lives for this call only.
  TOpenOrvexDialog dialog;
  dialog.SetInitialDir(Args.InitialDir);
  dialog.SetFileName(Args.InitialFileName);
  dialog.SetAlwaysAnimate(Args.AlwaysAnimate);
  // Sizing is added to the dialog's own default options rather than replacing them.
  TOXOpenOptions options = dialog.Options();
  options.Include(ofEnableSizing);
  dialog.SetOptions(options);
  // An explicit filter turns off the automatic one, so the list the dialog would build does not
  // override Args.Filter.
  if (!Args.Filter.empty()) {
    dialog.SetAutoSetFilter(false);
    dialog.SetFilter(Args.Filter);
  }
  dialog.SetAutoSetFilterFileType(Args.LimitToFileType);
  dialog.SetFilterDefault(Args.DefaultFilter);
  dialog.SetFilterIndex(Args.FilterIndex);
  dialog.SetAutoAdjustDPI(IO.AutoAdjustDPI());
  dialog.SetFilteredAdjustDPI(IO.FilteredAdjustDPI());
  dialog.SetExtendedFilters(Args.ExtendedFilters);
  if (!Args.Title.empty()) dialog.SetTitle(Args.Title);
  // A cancel returns here, before IO.Params() is touched.
  if (!dialog.Execute(Parent)) return {};
  // The frame chosen among the thumbnails is the one the load reads.
  IO.Params().SetImageIndex(dialog.SelectedFrame());
  return dialog.FileName();
}

std::string ExecuteOpenDialog(TOrvexIO& IO, const std::string& InitialDir, const std::string& InitialFileName,
                              bool AlwaysAnimate, int32_t FilterIndex, const std::string& ExtendedFilters,
                              const std::string& Title, const std::string& Filter, int32_t DefaultFilter,
                              int32_t LimitToFileType) {
  return ExecuteOpenDialog(IO, TOXOpenDialogArgs{InitialDir, InitialFileName, AlwaysAnimate, FilterIndex,
                                                 ExtendedFilters, Title, Filter, DefaultFilter, LimitToFileType});
}

// Fields left out keep their defaults from TOXOpenDialogArgs: empty strings, index 0, no
// animation.
std::string ExecuteOpenDialog(TOrvexIO& IO, const std::string& Title, int32_t DefaultFilter, int32_t LimitToFileType,
                              bool AlwaysAnimate) {
  TOXOpenDialogArgs args;
  args.Title = Title;
  args.DefaultFilter = DefaultFilter;
  args.LimitToFileType = LimitToFileType;
  args.AlwaysAnimate = AlwaysAnimate;
  return ExecuteOpenDialog(IO, args);
}

std::string ExecuteOpenDialog(TOrvexView& View, const TOXOpenDialogArgs& Args) {
  return ExecuteOpenDialog(View.IO(), Args, View.window());
}

}  // namespace ox
