// Loading the preview of the selected file: the image (reduced when the
// format can be read reduced), or the thumbnails of every frame, and the
// three labels. Everything goes through the preview view's own input
// component, never through another image.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>

#include <exception>

#include "io/builtin_readers.h"
#include "ui/open_dialog/frame_strip.h"
#include "ui/open_dialog/open_orvex_dialog.h"
#include "ui/open_dialog/preview_panel.h"
#include "ui/open_dialog/preview_settings.h"
#include "io/file_format_registry.h"
#include "io/format_detection.h"
#include "io/orvex_io.h"
#include "ui/view/orvex_view.h"

namespace ox {

namespace {

// The hourglass while a preview loads, on every way out.
class WaitCursor {
 public:
  // Pushes the wait cursor onto Qt's override-cursor stack, and the destructor pops that one
  // entry. A scoped object therefore restores the previous cursor even when an exception leaves
  // the scope. Copying is deleted because a copy would pop the stack a second time.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The current locale's digit-grouping character. The label helpers take it, so a memory size reads
// "1,856 KB" or "1.856 KB" depending on the locale.
std::string GroupSeparator() { return QLocale().groupSeparator().toStdString(); }

// Types whose files hold a counted number of images.
bool IsCountedType(int32_t type) {
  // LoadSingle uses this to decide whether to ask FileImageCount for the frame count. Every other
  // type counts as one frame.
  return type == ioAVI || type == ioGIF || type == ioTIFF || type == ioICO || type == ioDCX || type == ioDICOM ||
         type == ioHDP;
}

}  // namespace

// Fills the three picture labels from Info. fFrames and fPreviewFileSize must already hold the
// current file's values, because DimensionsText and SizesText read them.
void TOpenOrvexDialog::SetLabels(const TOXPreviewInfo& Info) {
  const std::string sep = GroupSeparator();
  fPicture->Label(0)->setText(QString::fromStdString(Info.FileTypeStr));
  fPicture->Label(1)->setText(QString::fromStdString(DimensionsText(Info, fFrames, sep)));
  fPicture->Label(2)->setText(QString::fromStdString(SizesText(fPreviewFileSize, Info, sep)));
}

// Resets the per-file state first, so a failed or early return never keeps the flags of the
// previous file. Returns false for an empty path, a missing file or a directory, and disables the
// preview button. With the preview check box off, it reads only the parameters and returns true.
bool TOpenOrvexDialog::LoadPreview(const std::string& Path, bool FullSize) {
  fPreviewFile = Path;
  fPreviewLoaded = false;
  fPreviewFullSize = false;
  fMultiFrame = false;
  fFrames = 0;
  TOrvexView* view = fPicture->View();

  const QFileInfo file(QString::fromStdString(Path));
  if (Path.empty() || !file.exists() || file.isDir()) {
    fPicture->PreviewButton()->setEnabled(false);
    return false;
  }
  // Stored before any loading because the "(File)" part of the third label comes from it.
  fPreviewFileSize = file.size();

  if (!fInfo->PreviewCheck()->isChecked()) {
    // Only the parameters: no image is decoded.
    TOrvexIO& io = view->IO();
    try {
      if (fOnPreviewFile)
        fOnPreviewFile(this, view, Path, true);
      else
        io.ParamsFromFile(Path, false);
    } catch (const std::exception&) {
      // A failed read leaves FileType at 0, so the labels are cleared below instead of showing
      // values from the last file.
      io.Params().FileType = 0;
    }
    fFrames = 1;
    if (io.Params().FileType != 0)
      SetLabels(PreviewInfoFromParams(io.Params()));
    else
      fPicture->ClearLabels();
    return true;
  }

  // Lives until the function returns, so it covers both loaders and the catch path.
  WaitCursor wait;
  bool ok = false;
  try {
    // The old picture and thumbnails are blanked and repainted at once, so they vanish before a
    // decode that may be slow.
    view->Blank();
    fPicture->Frames()->Clear();
    view->repaint();
    fPicture->Frames()->repaint();

    const int32_t type = DetectFileFormat(Path, dmContentElseExtension);
    const std::string ext = AsciiLowerCase(ExtractFileExt(Path));
    int32_t count = 1;
    bool multi = false;
    // AVI and DCX always count as multi-frame. GIF, TIFF, DICOM and HDP count only with more than
    // one image, so a one-frame GIF goes to LoadSingle.
    if (type == ioAVI || type == ioDCX) {
      count = FileImageCount(Path);
      multi = true;
    } else if (type == ioGIF || type == ioTIFF || type == ioDICOM || type == ioHDP) {
      count = FileImageCount(Path);
      multi = count > 1;
    }
    // Extensions from the preview settings force the frame strip whatever the detected type; with
    // the default list, ".mpg" does.
    if (IsAdditionalMultiFrameExtension(ext)) {
      count = FileImageCount(Path);
      multi = true;
    }
    // With fShowAllFrames off, even multi-frame files load as one image.
    if (multi && fShowAllFrames)
      ok = LoadMultiFrame(Path, type, count);
    else
      ok = LoadSingle(Path, type, FullSize);
    // No reload is allowed here, because the image was just loaded for the current settings.
    if (ok) ApplyZoom(false);
  } catch (const std::exception&) {
    ok = false;
  }
  // Reached on success, failure and exception alike, so the bar never stays visible.
  fPicture->Progress()->hide();
  fPreviewLoaded = ok;
  return ok;
}

// Shows the frame strip in place of the view and fills it, either through fOnPreviewFile or from
// the file. Setting fPreviewFullSize true keeps ApplyZoom from ever reloading a strip.
bool TOpenOrvexDialog::LoadMultiFrame(const std::string& Path, int32_t FileType, int32_t Count) {
  TOXFrameStrip* strip = fPicture->Frames();
  fMultiFrame = true;
  fPreviewFullSize = true;
  fPicture->View()->hide();
  strip->SetThumbSize(175, 189);
  strip->SetThumbBorder(4);
  strip->show();
  fPicture->PlayButton()->setEnabled(true);
  fPicture->ZoomBox()->setEnabled(false);
  fPicture->ShowProgressOver(strip);
  bool ok;
  if (fOnPreviewFile)
    ok = fOnPreviewFile(this, fPicture->View(), Path, false);
  else
    ok = strip->Fill(Path, FileType, Count);
  if (!ok) return false;
  // At least 1, even when the strip reports no frames.
  fFrames = std::max(strip->FrameCount(), 1);
  strip->SelectFirst();
  fSelectedFrame = 0;
  // The labels describe the first frame, matching the selection just made.
  SetLabels(strip->FrameInfo(0));
  fPicture->PreviewButton()->setEnabled(true);
  const std::string ext = AsciiLowerCase(ExtractFileExt(Path));
  // Playback starts on its own only for ".avi", or for ".gif" when a built-in GIF reader exists.
  if (fAlwaysAnimate && (ext == ".avi" || (ext == ".gif" && BuiltinReader(ioGIF) != nullptr))) {
    fPicture->PlayButton()->setChecked(true);
    PlayClick();
  }
  return true;
}

// Shows the view instead of the strip and loads image 0 into the view's own IO parameters.
bool TOpenOrvexDialog::LoadSingle(const std::string& Path, int32_t FileType, bool FullSize) {
  TOrvexView* view = fPicture->View();
  fMultiFrame = false;
  fPicture->Frames()->hide();
  view->show();
  fPicture->ZoomBox()->setEnabled(true);
  fPicture->ShowProgressOver(view);

  TOrvexIO& io = view->IO();
  TIOParams& p = io.Params();
  // At full size the request is the primary screen's size (1024 x 768 without a screen), with no
  // EXIF thumbnail. Otherwise the request is the view's client size, and the EXIF thumbnail
  // follows the dialog setting.
  if (FullSize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    p.Width = size.width();
    p.Height = size.height();
    p.GetThumbnail = false;
  } else {
    p.Width = view->ClientWidth();
    p.Height = view->ClientHeight();
    p.GetThumbnail = fGetExifThumbnail;
  }
  // The JPEG reader then decodes at the smallest scale that still covers
  // the requested size.
  p.JPEG_Scale = ioJPEG_AUTOCALC;
  p.SetImageIndex(0);
  io.SetAutoAdjustDPI(fAutoAdjustDPI);
  io.SetFilteredAdjustDPI(fFilteredAdjustDPI);

  const bool ok = fOnPreviewFile ? fOnPreviewFile(this, view, Path, false) : io.LoadFromFileAuto(Path);
  // Worked out even when the load fails, so fFrames matches the file in either case.
  fFrames = IsCountedType(FileType) ? std::max(FileImageCount(Path), 1) : 1;
  // Only JPEG and camera-raw files are ever read reduced.
  fPreviewFullSize = FullSize || !(FileType == ioJPEG || FileType == ioRAW);
  if (!ok) return false;
  SetLabels(PreviewInfoFromParams(p));
  fPicture->PreviewButton()->setEnabled(true);
  fPicture->ZoomBox()->setEnabled(true);
  return true;
}

// Zoom 0 means fit and needs no reload. For a percentage, a reduced single image is first reloaded
// at full size. Painting is locked meanwhile so the reload and the zoom change show as one
// repaint, and the catch unlocks before rethrowing to keep the lock count balanced.
void TOpenOrvexDialog::ApplyZoom(bool AllowReload) {
  TOrvexView* view = fPicture->View();
  const int zoom = fPicture->ZoomValue();
  if (zoom == 0) {
    view->SetAutoFit(true);
    view->Update();
    return;
  }
  view->LockPaint();
  try {
    if (AllowReload && fPreviewLoaded && !fMultiFrame && !fPreviewFullSize) {
      const int32_t type = DetectFileFormat(fPreviewFile, dmContentElseExtension);
      WaitCursor wait;
      // A successful reload sets fPreviewFullSize, so later zoom changes do not reload again.
      fPreviewLoaded = LoadSingle(fPreviewFile, type, true);
      fPicture->Progress()->hide();
      if (!fPreviewLoaded) ClearPreview();
    }
    view->SetAutoFit(false);
    view->SetZoom(zoom);
  } catch (...) {
    view->UnLockPaint();
    throw;
  }
  view->UnLockPaint();
}

// Returns the panel to its empty state: labels and info texts cleared, controls disabled, playback
// stopped before the strip is cleared, and the blank view shown.
void TOpenOrvexDialog::ClearPreview() {
  fPicture->ClearLabels();
  fInfo->Label(0)->clear();
  fInfo->Label(1)->clear();
  fPicture->PreviewButton()->setEnabled(false);
  fPicture->ZoomBox()->setEnabled(false);
  fPicture->PlayButton()->setEnabled(false);
  fPicture->Progress()->hide();
  StopPlaying();
  fPicture->Frames()->Clear();
  fPicture->Frames()->hide();
  fPicture->View()->show();
  fPicture->View()->Blank();
  fPreviewLoaded = false;
  fMultiFrame = false;
}

}  // namespace ox
