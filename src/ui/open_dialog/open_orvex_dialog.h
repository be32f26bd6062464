// TOpenOrvexDialog: the file-open dialog with a preview. Qt's own file
// dialog (not the desktop's, which cannot host a panel) with the picture
// panel at its right and the info panel below: selecting a file previews
// it through a private input component, so previews never touch another
// image; multi-frame files show thumbnails of every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/open_dialog/common_dialog.h"
#include "ui/open_dialog/preview_labels.h"
#include "view/core/render_types.h"

class QWidget;

namespace ox {

class TOXPreviewPanel;
class TOXInfoPanel;
class TOXPreviewWindow;
class TOXFileDialogWindow;

class TOpenOrvexDialog : public TOXCommonDialog {
 public:
  TOpenOrvexDialog();
  ~TOpenOrvexDialog() override;

  // --- Properties ---
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& v) { fFileName = v; }
  const std::string& InitialDir() const { return fInitialDir; }
  // A trailing "/" is removed unless it is the root.
  void SetInitialDir(const std::string& v);
  const std::string& Filter() const { return fFilter; }
  void SetFilter(const std::string& v) { fFilter = v; }
  int32_t FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int32_t v) { fFilterIndex = v; }
  int32_t FilterDefault() const { return fFilterDefault; }
  void SetFilterDefault(int32_t v) { fFilterDefault = v; }
  bool AutoSetFilter() const { return fAutoSetFilter; }
  void SetAutoSetFilter(bool v) { fAutoSetFilter = v; }
  int32_t AutoSetFilterFileType() const { return fAutoSetFilterFileType; }
  void SetAutoSetFilterFileType(int32_t v) { fAutoSetFilterFileType = v; }
  TOXOpenOptions Options() const { return fOptions; }
  void SetOptions(TOXOpenOptions v) { fOptions = v; }
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& v) { fTitle = v; }
  const std::string& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const std::string& v) { fDefaultExt = v; }
  const std::string& ExtendedFilters() const { return fExtendedFilters; }
  void SetExtendedFilters(const std::string& v) { fExtendedFilters = v; }
  TOXShowFormats ShowFormats() const { return fShowFormats; }
  void SetShowFormats(TOXShowFormats v) { fShowFormats = v; }
  bool ShowAllFrames() const { return fShowAllFrames; }
  void SetShowAllFrames(bool v) { fShowAllFrames = v; }
  bool AlwaysAnimate() const { return fAlwaysAnimate; }
  // Animation needs the frames: true also sets ShowAllFrames.
  void SetAlwaysAnimate(bool v);
  TOXDBorderStyle PreviewBorderStyle() const { return fPreviewBorderStyle; }
  void SetPreviewBorderStyle(TOXDBorderStyle v) { fPreviewBorderStyle = v; }
  TOXPreviewSize PreviewSize() const { return fPreviewSize; }
  void SetPreviewSize(TOXPreviewSize v) { fPreviewSize = v; }
  TResampleFilter ZoomFilter() const { return fZoomFilter; }
  void SetZoomFilter(TResampleFilter v) { fZoomFilter = v; }
  bool AutoAdjustDPI() const { return fAutoAdjustDPI; }
  void SetAutoAdjustDPI(bool v) { fAutoAdjustDPI = v; }
  bool FilteredAdjustDPI() const { return fFilteredAdjustDPI; }
  void SetFilteredAdjustDPI(bool v) { fFilteredAdjustDPI = v; }
  bool GetExifThumbnail() const { return fGetExifThumbnail; }
  void SetGetExifThumbnail(bool v) { fGetExifThumbnail = v; }
  int32_t SelectedFrame() const { return fSelectedFrame; }
  const std::vector<std::string>& Files() const { return fFiles; }
  // The default extension the file type list last chose ("" for "*.*").
  const std::string& TypeDefaultExt() const { return fTypeDefaultExt; }

  const TNotifyEvent& OnSelectionChange() const { return fOnSelectionChange; }
  void SetOnSelectionChange(TNotifyEvent e) { fOnSelectionChange = std::move(e); }
  const TNotifyEvent& OnFolderChange() const { return fOnFolderChange; }
  void SetOnFolderChange(TNotifyEvent e) { fOnFolderChange = std::move(e); }
  const TNotifyEvent& OnTypeChange() const { return fOnTypeChange; }
  void SetOnTypeChange(TNotifyEvent e) { fOnTypeChange = std::move(e); }
  const TOXCloseQueryEvent& OnCanClose() const { return fOnCanClose; }
  void SetOnCanClose(TOXCloseQueryEvent e) { fOnCanClose = std::move(e); }
  const TNotifyEvent& OnCreateCustomControls() const { return fOnCreateCustomControls; }
  void SetOnCreateCustomControls(TNotifyEvent e) { fOnCreateCustomControls = std::move(e); }
  const TNotifyEvent& OnDestroyCustomControls() const { return fOnDestroyCustomControls; }
  void SetOnDestroyCustomControls(TNotifyEvent e) { fOnDestroyCustomControls = std::move(e); }
  const TOXFileDlgPreviewEvent& OnPreviewFile() const { return fOnPreviewFile; }
  void SetOnPreviewFile(TOXFileDlgPreviewEvent e) { fOnPreviewFile = std::move(e); }

  // --- Operations ---
  // Shows the dialog (modal, over Parent); true when the user confirmed a
  // file.
  bool Execute(QWidget* Parent = nullptr);
  std::string BuildFilterStr(int32_t LimitToType, bool bMultiFrameSaveOnly) const;

  // --- While Execute runs ---
  TOXPreviewPanel* PicturePanel() const { return fPicture; }
  TOXInfoPanel* InfoPanel() const { return fInfo; }
  // The last preview window opened (null when none or closed).
  TOXPreviewWindow* PreviewWindow() const;
  // The file the preview shows ("" when none).
  const std::string& PreviewedFile() const { return fPreviewFile; }
  int32_t PreviewFrames() const { return fFrames; }
  // The preview was read reduced (JPEG and camera raw only).
  bool PreviewReduced() const { return fPreviewLoaded && !fPreviewFullSize; }

  // The handlers of the dialog's notifications, public so that a host can
  // drive the dialog as the user would.
  void SelectionChange(const std::string& Path);
  void FolderChange();
  void TypeChange(int32_t NewIndex);
  void ZoomChange();
  void PreviewCheckChange();
  void ShowPreviewWindow();
  void PlayClick();

 private:
  friend class TOXFileDialogWindow;
  void CreateWindow(QWidget* Parent);
  void InitDone();
  void Close();
  bool CanClose();
  void ApplyPreviewBackground();
  // Loads the preview of Path; FullSize reads JPEG and raw files
  // unreduced. False on failure (the caller clears the panel).
  bool LoadPreview(const std::string& Path, bool FullSize);
  bool LoadMultiFrame(const std::string& Path, int32_t FileType, int32_t Count);
  bool LoadSingle(const std::string& Path, int32_t FileType, bool FullSize);
  void SetLabels(const TOXPreviewInfo& Info);
  void ClearPreview();
  void ApplyZoom(bool AllowReload);
  void StopPlaying();
  void FrameSelected(int32_t Frame);
  void SetPreviewWindow(TOXPreviewWindow* Window);

  std::string fFileName;
  std::string fInitialDir;
  std::string fFilter;
  int32_t fFilterIndex = 1;
  int32_t fFilterDefault = -1;
  bool fAutoSetFilter = true;
  int32_t fAutoSetFilterFileType = -1;
  TOXOpenOptions fOptions{ofHideReadOnly};
  std::string fTitle;
  std::string fDefaultExt;
  std::string fExtendedFilters;
  TOXShowFormats fShowFormats = oxsfImagesAndVideos;
  bool fShowAllFrames = true;
  bool fAlwaysAnimate = false;
  TOXDBorderStyle fPreviewBorderStyle = oxpsDefault;
  TOXPreviewSize fPreviewSize = oxspDefault;
  TResampleFilter fZoomFilter = rfFastLinear;
  bool fAutoAdjustDPI = false;
  bool fFilteredAdjustDPI = false;
  bool fGetExifThumbnail = false;
  int32_t fSelectedFrame = 0;
  std::vector<std::string> fFiles;
  std::string fTypeDefaultExt;

  TNotifyEvent fOnSelectionChange, fOnFolderChange, fOnTypeChange;
  TOXCloseQueryEvent fOnCanClose;
  TNotifyEvent fOnCreateCustomControls, fOnDestroyCustomControls;
  TOXFileDlgPreviewEvent fOnPreviewFile;

  // While Execute runs.
  std::unique_ptr<TOXFileDialogWindow> fDialog;
  TOXPreviewPanel* fPicture = nullptr;
  TOXInfoPanel* fInfo = nullptr;
  std::vector<std::string> fFilterPatterns;  // first pattern of each entry
  int32_t fCurrentFilterIndex = 0;
  bool fHandlingSelection = false;
  std::string fPreviewFile;
  int64_t fPreviewFileSize = 0;
  int32_t fFrames = 0;
  bool fPreviewLoaded = false;
  bool fPreviewFullSize = false;
  bool fMultiFrame = false;
  struct PreviewWindowRef;
  std::unique_ptr<PreviewWindowRef> fPreviewWindow;
};

}  // namespace ox
