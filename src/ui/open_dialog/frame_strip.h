// TOXFrameStrip: the thumbnails of every frame or page of a multi-frame
// file, with one selected frame and a play mode that steps through them.
// Frames are read one at a time from the event loop after Fill, so a file
// of many pages keeps the dialog responsive; the parameters of a frame are
// read from its headers when asked before its turn came.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/open_dialog/preview_labels.h"

namespace ox {

class TOXBitmap;
class TGIFFrameSequence;

class TOXFrameStrip : public QListWidget {
  Q_OBJECT

 public:
  explicit TOXFrameStrip(QWidget* parent = nullptr);
  ~TOXFrameStrip() override;

  // Forgets the file and its frames; stops playing and loading.
  void Clear();
  // Shows Count frames of the file (of type FileType; 0: detect by content)
  // and starts reading them. Frame 0's parameters are read at once; false
  // when that fails.
  bool Fill(const std::string& FileName, int32_t FileType, int32_t Count);
  const std::string& FileName() const { return fFileName; }
  int32_t FrameCount() const { return int32_t(fFrames.size()); }
  // Parameters of frame i (read from the headers when not yet loaded).
  TOXPreviewInfo FrameInfo(int32_t i);
  // Whether frame i has been read (thumbnail made).
  bool FrameLoaded(int32_t i) const;
  // Reads frame i at full size into Target; false on failure.
  bool LoadFrame(int32_t i, TOXBitmap& Target);
  int32_t LoadedCount() const;

  void SelectFirst();
  // The selected frame, 0 when none.
  int32_t SelectedFrame() const;
  void SetSelectedFrame(int32_t i);

  void Play();
  void Stop();
  bool Playing() const { return fPlayTimer.isActive(); }

  // The box of one thumbnail and its border.
  void SetThumbSize(int32_t Width, int32_t Height);
  int32_t ThumbWidth() const { return fThumbWidth; }
  int32_t ThumbHeight() const { return fThumbHeight; }
  void SetThumbBorder(int32_t Border);
  int32_t ThumbBorder() const { return fThumbBorder; }

  // Frame selection changes (the frame index).
  std::function<void(int32_t)> OnSelectFrame;
  // Loading progress in percent; 100 when every frame is read.
  std::function<void(int)> OnProgress;

 private:
  struct Frame {
    bool loaded = false;
    bool failed = false;
    bool infoRead = false;
    TOXPreviewInfo info;
    QImage picture;  // fitted into kPictureBox
  };
  void LoadNext();
  bool ReadFrame(int32_t i, TOXBitmap* Target, TOXPreviewInfo& Info);
  void ApplyGeometry();
  void RefreshIcon(int32_t i);

  std::string fFileName;
  int32_t fFileType = 0;
  std::vector<Frame> fFrames;
  // The frames of an animated GIF, composed in order as they are loaded.
  std::unique_ptr<TGIFFrameSequence> fAnimation;
  int32_t fNextToLoad = 0;
  QTimer fLoadTimer;
  QTimer fPlayTimer;
  int32_t fThumbWidth = 175;
  int32_t fThumbHeight = 189;
  int32_t fThumbBorder = 4;
};

}  // namespace ox
