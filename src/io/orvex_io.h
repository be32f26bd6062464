// TOrvexIO: the component through which an image file becomes the content
// of a TOXBitmap. Every load runs the same pipeline: find the file type
// (extension, then content), open the file, reset the parameters, run the
// format's reader with a progress/abort record, normalise the resolution,
// refresh the attached view and announce the end of the work.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image/bitmap.h"
#include "image/component_target.h"
#include "image/events.h"
#include "image/stream.h"
#include "image/view_interface.h"
#include "io/builtin_readers.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Scheme of a name that is a URL: 0 none, 1 http, 2 https, 3 ftp.
int URLKind(const std::string& FileName);

class TOXFileFormatInfo;

class TOrvexIO : public TOXObject {
 public:
  explicit TOrvexIO(TOXObject* Owner = nullptr);
  ~TOrvexIO() override;
  TOrvexIO(const TOrvexIO&) = delete;
  TOrvexIO& operator=(const TOrvexIO&) = delete;

  // --- Attachment ---
  TOXBitmap* OXBitmap() const { return fTarget.Bitmap(); }
  TOXViewInterface* AttachedOrvex() const { return fTarget.View(); }
  void SetAttachedOrvex(TOXViewInterface* Value) { fTarget.AttachView(Value); }
  TOXBitmap* AttachedOXBitmap() const { return fTarget.OwnsBitmap() ? nullptr : fTarget.Bitmap(); }
  void SetAttachedOXBitmap(TOXBitmap* Value) { fTarget.AttachBitmap(Value); }
  TOXDib* AttachedBitmap() const { return fTarget.PlatformBitmap(); }
  void SetAttachedBitmap(TOXDib* Value) { fTarget.AttachPlatformBitmap(Value); }

  // --- Properties ---
  TIOParams& Params() { return *fParams; }
  bool Aborting() const { return fAborting; }
  void SetAborting(bool v) { fAborting = v; }
  // Why the last load or save failed, when the reader or writer said so
  // (for example which limit refused the image); empty otherwise.
  const std::string& LastError() const { return fLastError; }
  bool AsyncMode() const { return fAsyncMode; }
  void SetAsyncMode(bool v) { fAsyncMode = v; }
  bool AutoAdjustDPI() const { return fAutoAdjustDPI; }
  void SetAutoAdjustDPI(bool v) { fAutoAdjustDPI = v; }
  bool FilteredAdjustDPI() const { return fFilteredAdjustDPI; }
  void SetFilteredAdjustDPI(bool v) { fFilteredAdjustDPI = v; }
  bool NativePixelFormat() const { return fParams->IsNativePixelFormat; }
  void SetNativePixelFormat(bool v) { fParams->IsNativePixelFormat = v; }
  bool StreamHeaders() const { return fStreamHeaders; }
  void SetStreamHeaders(bool v) { fStreamHeaders = v; }
  TColor Background() const { return fTarget.View() ? fTarget.View()->Background() : fBackground; }
  void SetBackground(TColor v) { fBackground = v; }
  bool SimplifiedParamsDialogs() const { return fSimplifiedParamsDialogs; }
  void SetSimplifiedParamsDialogs(bool v) { fSimplifiedParamsDialogs = v; }
  static std::string OrvexVersion() { return "7.0.0"; }

  const TOXProgressEvent& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOXProgressEvent e) { fOnProgress = std::move(e); }
  const TNotifyEvent& OnFinishWork() const { return fOnFinishWork; }
  void SetOnFinishWork(TNotifyEvent e) { fOnFinishWork = std::move(e); }
  // The internal progress callback handed to readers (NotifyProgress).
  TOXProgressEvent OnIntProgress();

  // --- Loading ---
  bool LoadFromFile(const std::string& FileName, bool bCheckUnknown);
  bool LoadFromFile(const std::string& FileName, int32_t FileFormat);
  bool LoadFromFileAuto(const std::string& FileName);
  bool LoadFromFileFormat(const std::string& FileName, int32_t FileFormat);
  bool LoadFromStream(TOXStream& Stream, int32_t FileFormat = 0);
  bool LoadFromStreamFormat(TOXStream& Stream, int32_t FileFormat) { return LoadFromStream(Stream, FileFormat); }
  bool LoadFromURL(const std::string& URL);

  // The per-format loaders.
  bool LoadFromFileBMP(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 5); }
  bool LoadFromFileICO(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 6); }
  bool LoadFromFileCUR(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 7); }
  bool LoadFromFilePXM(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 12); }
  bool LoadFromFileWBMP(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 16); }
  bool LoadFromFileTGA(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 11); }
  bool LoadFromFileTIFF(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 1); }
  bool LoadFromFileGIF(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 2); }
  bool LoadFromFileJpeg(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 3); }
  bool LoadFromFilePCX(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 4); }
  bool LoadFromFilePNG(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 8); }
  bool LoadFromFileDCX(const std::string& FileName) { return LoadFromFileBuiltin(FileName, 19); }
  bool LoadFromStreamBMP(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 5); }
  bool LoadFromStreamICO(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 6); }
  bool LoadFromStreamCUR(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 7); }
  bool LoadFromStreamPXM(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 12); }
  bool LoadFromStreamWBMP(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 16); }
  bool LoadFromStreamTGA(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 11); }
  bool LoadFromStreamTIFF(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 1); }
  bool LoadFromStreamGIF(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 2); }
  bool LoadFromStreamJpeg(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 3); }
  bool LoadFromStreamPCX(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 4); }
  bool LoadFromStreamPNG(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 8); }
  bool LoadFromStreamDCX(TOXStream& Stream) { return LoadFromStreamBuiltin(Stream, 19); }
  // Any built-in format by number (the shape of all the loaders above).
  bool LoadFromFileBuiltin(const std::string& FileName, int32_t FileType);
  bool LoadFromStreamBuiltin(TOXStream& Stream, int32_t FileType);

  // --- Saving ---
  // Every save writes the target bitmap (or the pages given) with the
  // registered writer of the file type, using the choices in Params
  // (PNG_Compression, JPEG_Quality, TIFF_Compression, resolution from
  // DpiX/DpiY, ...). It answers false when nothing was saved, with
  // LastError() saying why ("the disk is full", "permission denied: ...",
  // "JPEG cannot hold ..."). Like a load it reports progress and ends with
  // OnProgress(100) and OnFinishWork, success or not.
  //
  // A file save is atomic: the image goes to a new temporary file in the
  // target's folder, which replaces the target only when it is complete and
  // flushed to the disk; on failure the target keeps its old content and no
  // temporary file remains. Saving over the file the image came from is
  // safe. After a successful file save Params.FileName and FileType name
  // the new file, and SaveToFile clears the image's modified flag.
  //
  // FileType 0 chooses the format by the file name's extension through the
  // registry.
  bool SaveToFile(const std::string& FileName, int32_t FileType = 0);
  // Several pages in one file: only multi-page formats (TIFF) take more
  // than one page.
  bool SaveToFilePages(const std::string& FileName, const std::vector<TOXBitmap*>& Pages, int32_t FileType = 0);
  bool SaveToFileTIFF(const std::string& FileName) { return SaveToFile(FileName, 1); }
  bool SaveToFileJpeg(const std::string& FileName) { return SaveToFile(FileName, 3); }
  bool SaveToFileBMP(const std::string& FileName) { return SaveToFile(FileName, 5); }
  bool SaveToFilePNG(const std::string& FileName) { return SaveToFile(FileName, 8); }
  bool SaveToFilePXM(const std::string& FileName) { return SaveToFile(FileName, 12); }
  // Stream saves write at the stream's position; with StreamHeaders on,
  // TIFF and JPEG images get the 12-byte stream header in front. A failed
  // stream save may leave partial data behind the start position: the
  // caller owns the stream.
  bool SaveToStream(TOXStream& Stream, int32_t FileType);
  bool SaveToStreamPages(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, int32_t FileType);
  bool SaveToStreamTIFF(TOXStream& Stream) { return SaveToStream(Stream, 1); }
  bool SaveToStreamJpeg(TOXStream& Stream) { return SaveToStream(Stream, 3); }
  bool SaveToStreamBMP(TOXStream& Stream) { return SaveToStream(Stream, 5); }
  bool SaveToStreamPNG(TOXStream& Stream) { return SaveToStream(Stream, 8); }
  bool SaveToStreamPXM(TOXStream& Stream) { return SaveToStream(Stream, 12); }

  // --- Header-only reading ---
  bool ParamsFromFile(const std::string& FileName, bool bUseExtension);
  bool ParamsFromFile(const std::string& FileName, int32_t FileFormat);
  bool ParamsFromFileFormat(const std::string& FileName, int32_t FileFormat) {
    return ParamsFromFile(FileName, FileFormat);
  }
  bool ParamsFromStream(TOXStream& Stream, int32_t FileFormat = 0);
  bool ParamsFromStreamFormat(TOXStream& Stream, int32_t FileFormat) { return ParamsFromStream(Stream, FileFormat); }

  // --- Pipeline steps, public for hosts and tests ---
  void Update();
  void ApplyDefaultDpi();
  void AdjustDpiAspect();
  void ClearModified();
  virtual void NotifyProgress(TOXObject* Sender, int per);
  virtual void NotifyFinishWork();
  // Waits until no worker thread runs; with Aborts sets Aborting first.
  void WaitThreads(bool Aborts);
  int WorkerCount();

 private:
  void CheckHaveBitmap();
  bool PrepareTargetBitmap();
  void InitProgressRec(TProgressRec& rec);
  bool StreamStep(TOXStream& Stream, int32_t FileType, const TOXBuiltinReaderInfo& Reader, bool FromCallerStream);
  bool LoadThroughRegistry(const std::string& FileName, int32_t FileFormat);
  // Runs a plug-in format's read procedure on the stream OpenStream gives,
  // with the pipeline's steps around it.
  bool RunRegistryReader(const TOXFileFormatInfo& Info,
                         const std::function<std::unique_ptr<TOXStream>()>& OpenStream);
  bool ParamsFromOpenStream(TOXStream& Stream, int32_t FileType, const std::string* FileName);
  // The saving pipeline shared by the file and stream saves: exactly one of
  // FileName and Stream is given.
  bool SavePages(const std::string* FileName, TOXStream* Stream, const std::vector<TOXBitmap*>& Pages,
                 int32_t FileType);
  void WritePages(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, int32_t FileType,
                  TProgressRec& Progress, bool WithStreamHeader);

  // Asynchronous mode.
  bool AsyncConditions();
  bool IsWorkerThread();
  void StartWorker(std::function<void()> body);

  // The bitmap loads go into: own, the caller's, the view's (none when the
  // view offers none) or a wrapped platform bitmap.
  TOXComponentTarget fTarget{false};
  std::unique_ptr<TIOParams> fParams;
  bool fAborting = false;
  std::string fLastError;
  bool fAsyncMode = false;
  bool fAutoAdjustDPI = false;
  bool fFilteredAdjustDPI = false;
  bool fStreamHeaders = false;
  TColor fBackground = 0;
  bool fSimplifiedParamsDialogs = true;
  TOXProgressEvent fOnProgress;
  TNotifyEvent fOnFinishWork;

  std::mutex fThreadsLock;
  std::condition_variable fThreadsFinished;
  std::vector<std::thread::id> fWorkers;
  int fPendingWorkers = 0;
};

}  // namespace ox
