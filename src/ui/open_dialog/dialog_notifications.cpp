// What the open dialog does when the user selects a file, changes folder or
// file type, picks a zoom, switches the preview off, opens the preview
// window or plays the frames. Errors never close the dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <exception>

#include "image/bitmap.h"
#include "ui/open_dialog/file_dialog_window.h"
#include "ui/open_dialog/frame_strip.h"
#include "ui/open_dialog/open_orvex_dialog.h"
#include "ui/open_dialog/preview_panel.h"
#include "ui/open_dialog/preview_window.h"
#include "io/file_format_registry.h"
#include "io/format_detection.h"
#include "ui/view/orvex_view.h"

namespace ox {

namespace {

// The width of the system's 3-D edge.
constexpr int kSystemEdge = 2;

}  // namespace

void TOpenOrvexDialog::SelectionChange(const std::string& Path) {
  // The flag makes a call that arrives while a preview is loading return at once.
  // OnSelectionChange fires after the flag is cleared, even when the load failed.
  if (fPicture == nullptr || fHandlingSelection) return;
  fHandlingSelection = true;
  try {
    // A chosen zoom above 9 % needs the image at full size.
    const bool fullSize = fPicture->ZoomValue() > 9;
    // A load that answers false or throws leaves the panel cleared instead of showing the previous
    // file.
    if (!LoadPreview(Path, fullSize)) ClearPreview();
  } catch (const std::exception&) {
    ClearPreview();
  }
  fHandlingSelection = false;
  if (fOnSelectionChange) fOnSelectionChange(this);
}

void TOpenOrvexDialog::FolderChange() {
  if (fOnFolderChange) fOnFolderChange(this);
}

void TOpenOrvexDialog::TypeChange(int32_t NewIndex) {
  // NewIndex is 1-based; 0, which SelectedFilterIndex answers without a type list, leaves
  // everything unchanged.
  if (NewIndex < 1 || NewIndex > int32_t(fFilterPatterns.size())) return;
  // The entry's first pattern becomes the default extension ("" for "*.*").
  const std::string& pattern = fFilterPatterns[size_t(NewIndex - 1)];
  const size_t dot = pattern.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : pattern.substr(dot + 1);
  // "*.tif" gives "tif", but "*.jp?" gives "" because its extension still holds a wildcard.
  fTypeDefaultExt = ext.find_first_of("*?") == std::string::npos ? ext : std::string();
  // The default extension is recomputed on every call, but OnTypeChange fires only when the index
  // changes.
  if (NewIndex != fCurrentFilterIndex) {
    fCurrentFilterIndex = NewIndex;
    if (fOnTypeChange) fOnTypeChange(this);
  }
}

void TOpenOrvexDialog::ZoomChange() {
  if (fPicture == nullptr) return;
  try {
    // Any error while rezooming clears the preview rather than leaving the dialog.
    ApplyZoom(true);
  } catch (const std::exception&) {
    ClearPreview();
  }
}

void TOpenOrvexDialog::PreviewCheckChange() {
  if (fPicture == nullptr) return;
  if (fInfo->PreviewCheck()->isChecked()) {
    if (!fPreviewFile.empty()) {
      // Copied so the argument stays valid if the load or ClearPreview reassigns fPreviewFile
      // during the call.
      const std::string path = fPreviewFile;
      SelectionChange(path);
    }
    return;
  }
  // Turning the preview off returns the panel to its empty single-image state. Clearing
  // fPreviewLoaded is what makes ShowPreviewWindow refuse until a later load.
  fPicture->ClearLabels();
  TOrvexView* view = fPicture->View();
  view->Blank();
  view->SetAutoFit(false);
  view->SetZoom(100);
  StopPlaying();
  fPicture->Frames()->Clear();
  fPicture->Frames()->hide();
  view->show();
  fPicture->PreviewButton()->setEnabled(false);
  fPicture->ZoomBox()->setEnabled(false);
  fPreviewLoaded = false;
}

void TOpenOrvexDialog::FrameSelected(int32_t Frame) {
  fSelectedFrame = Frame;
  // The labels follow the chosen frame only for multi-frame files; the frame number is stored in
  // every case.
  if (fMultiFrame) SetLabels(fPicture->Frames()->FrameInfo(Frame));
}

void TOpenOrvexDialog::ShowPreviewWindow() {
  // Nothing opens while frames play or before a preview has loaded.
  if (fPicture == nullptr || !fPreviewLoaded || fPicture->PlayButton()->isChecked()) return;
  try {
    TOXBitmap frame;
    TOXBitmap* image = &fPicture->View()->OXBitmap();
    // A multi-frame file loads the chosen frame into a local bitmap. A single image shown reduced
    // is reloaded at full size into the view. A full-size one uses the view's bitmap as it is.
    if (fMultiFrame) {
      if (!fPicture->Frames()->LoadFrame(fPicture->Frames()->SelectedFrame(), frame)) return;
      image = &frame;
    } else if (!fPreviewFullSize) {
      ApplyZoom(false);
      const int32_t type = DetectFileFormat(fPreviewFile, dmContentElseExtension);
      // Painting stays locked during the reload, so the view is not redrawn while its bitmap
      // changes.
      fPicture->View()->LockPaint();
      const bool ok = LoadSingle(fPreviewFile, type, true);
      fPicture->Progress()->hide();
      fPicture->View()->UnLockPaint();
      if (!ok) {
        ClearPreview();
        return;
      }
      ApplyZoom(false);
      image = &fPicture->View()->OXBitmap();
    }
    // At most one preview window exists; the old one closes first, and the new one takes the
    // dialog as its Qt parent.
    if (PreviewWindow() != nullptr) PreviewWindow()->close();
    auto* window = new TOXPreviewWindow(fDialog.get());
    SetPreviewWindow(window);
    window->ShowImage(*image, fPreviewFile);
    window->show();
  } catch (const std::exception&) {
    // The dialog stays usable; there is just no preview window.
  }
}

void TOpenOrvexDialog::PlayClick() {
  if (fPicture == nullptr) return;
  TOXFrameStrip* strip = fPicture->Frames();
  // A click while frames play, or one that leaves the button unchecked, stops playback.
  if (strip->Playing() || !fPicture->PlayButton()->isChecked()) {
    StopPlaying();
    return;
  }
  // While playing one frame fills the whole view.
  const QSize area = strip->size();
  // One thumb fills the strip less a 2-pixel edge on each side: a 300x200 strip gives a 296x196
  // thumb.
  strip->SetThumbSize(area.width() - 2 * kSystemEdge, area.height() - 2 * kSystemEdge);
  strip->SetThumbBorder(0);
  strip->Play();
  fPicture->PreviewButton()->setEnabled(false);
}

void TOpenOrvexDialog::StopPlaying() {
  if (fPicture == nullptr) return;
  TOXFrameStrip* strip = fPicture->Frames();
  // The play button is unchecked in every case. The normal thumb layout and the preview button are
  // restored only when playback actually ran.
  const bool wasPlaying = strip->Playing();
  strip->Stop();
  fPicture->PlayButton()->setChecked(false);
  if (wasPlaying) {
    strip->SetThumbSize(175, 189);
    strip->SetThumbBorder(4);
    fPicture->PreviewButton()->setEnabled(fPreviewLoaded);
  }
}

}  // namespace ox
