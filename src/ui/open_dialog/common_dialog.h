// TOXCommonDialog: the base of the library's file dialogs. A non-visual
// object holding the settings of a file dialog; the dialog window exists
// only while Execute runs (Window() answers it then).
#pragma once

#include <cstdint>

#include "image/events.h"
#include "ui/open_dialog/dialog_types.h"

class QFileDialog;

namespace ox {

class TOXCommonDialog : public TOXObject {
 public:
  TOXCommonDialog() = default;
  TOXCommonDialog(const TOXCommonDialog&) = delete;
  TOXCommonDialog& operator=(const TOXCommonDialog&) = delete;

  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool v) { fCtl3D = v; }
  int32_t HelpContext() const { return fHelpContext; }
  void SetHelpContext(int32_t v) { fHelpContext = v; }
  // The sidebar of places (home, root, recent folders).
  bool ShowPlacesBar() const { return fShowPlacesBar; }
  void SetShowPlacesBar(bool v) { fShowPlacesBar = v; }
  TOXCommonDialogView FileView() const { return fFileView; }
  void SetFileView(TOXCommonDialogView v) { fFileView = v; }
  // The info panel below the standard controls.
  bool ExtendedDialog() const { return fExtendedDialog; }
  void SetExtendedDialog(bool v) { fExtendedDialog = v; }

  const TNotifyEvent& OnClose() const { return fOnClose; }
  void SetOnClose(TNotifyEvent e) { fOnClose = std::move(e); }
  // Fired once the dialog window is shown and running.
  const TNotifyEvent& OnShow() const { return fOnShow; }
  void SetOnShow(TNotifyEvent e) { fOnShow = std::move(e); }

  // The dialog window while Execute runs, else null.
  QFileDialog* Window() const { return fWindow; }

 protected:
  void DoClose() {
    if (fOnClose) fOnClose(this);
  }
  void DoShow() {
    if (fOnShow) fOnShow(this);
  }
  QFileDialog* fWindow = nullptr;

 private:
  bool fCtl3D = false;
  int32_t fHelpContext = 0;
  bool fShowPlacesBar = true;
  TOXCommonDialogView fFileView = oxdvDefault;
  bool fExtendedDialog = true;
  TNotifyEvent fOnClose;
  TNotifyEvent fOnShow;
};

}  // namespace ox
