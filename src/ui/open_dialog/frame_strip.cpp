/*
 * Shows every frame of a multi-frame file as a thumbnail in a wrapping icon list, and reads those
 * frames while the event loop keeps running. Fill creates one list item per frame and reads frame
 * 0's parameters at once. It then starts a zero-interval timer whose ticks each run LoadNext for
 * the next frame in order. An animated GIF is composed through one TGIFFrameSequence so each frame
 * builds on the previous one; other files open a new TOrvexIO for each frame. Each frame's picture
 * is kept fitted into 400 pixels and scaled to the icon size by RefreshIcon, while a second timer
 * moves the selection in play mode.
 */
#include "ui/open_dialog/frame_strip.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <exception>

#include "formats/gif/gif_frame_sequence.h"
#include "image/bitmap.h"
#include "io/file_format_registry.h"
#include "io/io_params.h"
#include "ui/open_dialog/bitmap_image.h"
#include "io/orvex_io.h"

namespace ox {

namespace {

// Thumbnails are kept at this size and scaled for display, so that the
// play mode's large frames need no second read of the file.
constexpr int kPictureBox = 400;
// Milliseconds a frame stays while playing.
constexpr int kPlayInterval = 200;
// Height of the frame number under a thumbnail.
constexpr int kCaptionHeight = 16;

}  // namespace

// Icon mode with left-to-right wrapping lays the thumbnails out as a grid; ApplyGeometry runs
// before any item exists, so the grid and icon sizes come from the default thumbnail box.
TOXFrameStrip::TOXFrameStrip(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::StyledPanel);
  ApplyGeometry();
  fLoadTimer.setInterval(0);
  // An interval of 0 fires on each pass of the event loop, so one frame is read per pass and user
  // input is handled between reads.
  connect(&fLoadTimer, &QTimer::timeout, this, [this] { LoadNext(); });
  fPlayTimer.setInterval(kPlayInterval);
  connect(&fPlayTimer, &QTimer::timeout, this, [this] {
    if (fFrames.empty()) return;
    // Wraps to frame 0 after the last: with 5 frames, selection 4 becomes (4 + 1) % 5 = 0; the
    // empty check keeps FrameCount from being a zero divisor.
    SetSelectedFrame((SelectedFrame() + 1) % FrameCount());
  });
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    // currentRow becomes -1 when the list is emptied; that row is not passed on to OnSelectFrame.
    if (row >= 0 && OnSelectFrame) OnSelectFrame(row);
  });
}

TOXFrameStrip::~TOXFrameStrip() = default;

// The timers stop before the frame vector is emptied so no pending tick reads into it; the signal
// blocker keeps clear() from reporting a row change.
void TOXFrameStrip::Clear() {
  fLoadTimer.stop();
  fPlayTimer.stop();
  fFrames.clear();
  fAnimation.reset();
  fFileName.clear();
  fFileType = 0;
  fNextToLoad = 0;
  const QSignalBlocker block(this);
  clear();
}

bool TOXFrameStrip::Fill(const std::string& FileName, int32_t FileType, int32_t Count) {
  Clear();
  if (Count < 1) return false;
  fFileName = FileName;
  fFileType = FileType;
  // The frame vector is sized before any read, so FrameCount matches the list items created next.
  fFrames.resize(size_t(Count));
  {
    const QSignalBlocker block(this);
    for (int32_t i = 0; i < Count; ++i) {
      auto* item = new QListWidgetItem(QString::number(i + 1), this);
      item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
  }
  // Frame 0's header read decides success: a file that cannot be parsed leaves an empty strip and
  // returns false.
  fFrames[0].infoRead = ReadFrame(0, nullptr, fFrames[0].info);
  if (!fFrames[0].infoRead) {
    Clear();
    return false;
  }
  // The type tested is the one read from the file, so this also works when FileType was 0 (detect
  // by content).
  if (fFrames[0].info.FileType == ioGIF && Count > 1) {
    // An animation's frames build on each other: composed in one pass,
    // from the parameters a load starts with.
    fAnimation = std::make_unique<TGIFFrameSequence>();
    // The sequence is dropped when it fails to open or counts a different number of frames; every
    // frame is then read by its index.
    if (!fAnimation->Open(fFileName, TIOParams()) || fAnimation->FrameCount() != Count) fAnimation.reset();
  }
  fLoadTimer.start();
  return true;
}

// Headers are read only on the first request and cached in the frame; an index out of range gives
// a default info.
TOXPreviewInfo TOXFrameStrip::FrameInfo(int32_t i) {
  if (i < 0 || i >= FrameCount()) return {};
  Frame& f = fFrames[size_t(i)];
  if (!f.infoRead) f.infoRead = ReadFrame(i, nullptr, f.info);
  return f.info;
}

bool TOXFrameStrip::FrameLoaded(int32_t i) const {
  return i >= 0 && i < FrameCount() && fFrames[size_t(i)].loaded;
}

int32_t TOXFrameStrip::LoadedCount() const {
  return int32_t(std::count_if(fFrames.begin(), fFrames.end(), [](const Frame& f) { return f.loaded; }));
}

// Always reads the file again at full size; the stored thumbnail is not used, and the info read
// along with it is discarded.
bool TOXFrameStrip::LoadFrame(int32_t i, TOXBitmap& Target) {
  if (i < 0 || i >= FrameCount()) return false;
  TOXPreviewInfo info;
  return ReadFrame(i, &Target, info);
}

// With Target null only the parameters are read; otherwise the whole image is loaded and copied
// into Target. Exceptions become false, so a broken frame never escapes the caller.
bool TOXFrameStrip::ReadFrame(int32_t i, TOXBitmap* Target, TOXPreviewInfo& Info) {
  // A private component: reading frames never touches another image.
  try {
    TOrvexIO io;
    io.Params().SetImageIndex(i);
    bool ok;
    if (Target == nullptr) {
      ok = io.ParamsFromFile(fFileName, fFileType);
    } else {
      ok = io.LoadFromFile(fFileName, fFileType);
      if (ok) Target->Assign(*io.OXBitmap());
    }
    if (ok) Info = PreviewInfoFromParams(io.Params());
    return ok;
  } catch (const std::exception&) {
    return false;
  }
}

void TOXFrameStrip::LoadNext() {
  if (fNextToLoad >= FrameCount()) {
    fLoadTimer.stop();
    return;
  }
  const int32_t i = fNextToLoad++;
  Frame& f = fFrames[size_t(i)];
  try {
    // NextFrame() == i holds only while frames are taken in order; otherwise the frame is read by
    // index.
    if (fAnimation && fAnimation->NextFrame() == i) {
      // Frame i of an animation is frame i - 1 with one more frame drawn.
      TOXBitmap bitmap;
      TIOParams params;
      if (fAnimation->ReadNext(bitmap, params)) {
        params.FileType = ioGIF;
        f.info = PreviewInfoFromParams(params);
        f.infoRead = true;
        f.picture = FittedImage(bitmap, kPictureBox, kPictureBox);
      } else {
        f.failed = true;
      }
    } else {
      TOrvexIO io;
      io.Params().SetImageIndex(i);
      if (io.LoadFromFile(fFileName, fFileType)) {
        f.info = PreviewInfoFromParams(io.Params());
        f.infoRead = true;
        f.picture = FittedImage(*io.OXBitmap(), kPictureBox, kPictureBox);
      } else {
        f.failed = true;
      }
    }
  } catch (const std::exception&) {
    f.failed = true;
  }
  // loaded is set on failure too, so LoadedCount and the progress still reach their end; a failed
  // frame keeps a null picture and so gets an empty icon.
  f.loaded = true;
  RefreshIcon(i);
  // Integer percent: the last of 3 frames (index 2) gives (2 + 1) * 100 / 3 = 100.
  if (OnProgress) OnProgress(int((i + 1) * 100 / FrameCount()));
  if (fNextToLoad >= FrameCount()) fLoadTimer.stop();
}

void TOXFrameStrip::RefreshIcon(int32_t i) {
  QListWidgetItem* it = item(i);
  if (!it) return;
  const Frame& f = fFrames[size_t(i)];
  if (f.picture.isNull()) {
    it->setIcon(QIcon());
    return;
  }
  const QSize box = iconSize();
  it->setIcon(QIcon(QPixmap::fromImage(f.picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
}

void TOXFrameStrip::SelectFirst() {
  if (FrameCount() > 0) SetSelectedFrame(0);
}

// currentRow is -1 when no row is current; that case is reported as 0.
int32_t TOXFrameStrip::SelectedFrame() const { return std::max(currentRow(), 0); }

void TOXFrameStrip::SetSelectedFrame(int32_t i) {
  if (i < 0 || i >= FrameCount()) return;
  setCurrentRow(i);
  scrollToItem(item(i));
}

void TOXFrameStrip::Play() {
  if (FrameCount() > 1) fPlayTimer.start();
}

void TOXFrameStrip::Stop() { fPlayTimer.stop(); }

// Height is kept at 16 pixels or more above the caption, so an icon always has room.
void TOXFrameStrip::SetThumbSize(int32_t Width, int32_t Height) {
  fThumbWidth = std::max(Width, 16);
  fThumbHeight = std::max(Height, 16 + kCaptionHeight);
  ApplyGeometry();
}

void TOXFrameStrip::SetThumbBorder(int32_t Border) {
  fThumbBorder = std::max(Border, 0);
  ApplyGeometry();
}

// The icon is the grid cell minus the border on both sides and minus the caption, with at least 8
// pixels. The default 175 x 189 box with border 4 gives 167 x 165. Every icon is then rebuilt from
// its stored picture.
void TOXFrameStrip::ApplyGeometry() {
  setGridSize(QSize(fThumbWidth, fThumbHeight));
  setIconSize(QSize(std::max(fThumbWidth - 2 * fThumbBorder, 8),
                    std::max(fThumbHeight - 2 * fThumbBorder - kCaptionHeight, 8)));
  setSpacing(0);
  for (int32_t i = 0; i < FrameCount(); ++i) RefreshIcon(i);
}

}  // namespace ox
