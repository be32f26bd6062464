/*
 * Loads image files, streams and URLs into the component's target bitmap, and reads header
 * parameters into a scratch bitmap without keeping pixels. File loads pick a type from the
 * extension and then the content, and go either to a built-in reader through StreamStep or to a
 * registered read procedure through RunRegistryReader; stream and URL loads take the same two
 * routes through LoadFromStream. The shared fAborting flag is set to failure before each risky
 * step, cleared once a stream is open, handed to readers through the progress record and turned
 * into the result. In async mode a load re-runs itself on a detached worker thread whose id is
 * tracked, so the re-entered call runs synchronously and WaitThreads can wait for it.
 */
#include "io/orvex_io.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "image/exceptions.h"
#include "image/image_limits.h"
#include "image/resample.h"
#include "image/settings.h"
#include "io/file_format_registry.h"
#include "io/file_streams.h"
#include "io/format_detection.h"
#include "io/stream_header.h"
#include "io/url_download.h"

namespace ox {

namespace {

// Returns the text from the last dot, lower-cased, so "a/B.TIF" gives ".tif". A name without a
// dot, or whose last dot lies before the last '/', gives empty; only '/' counts as a separator.
std::string LowerExtension(const std::string& FileName) {
  const size_t slash = FileName.find_last_of('/');
  const size_t dot = FileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = FileName.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Each byte of s is lowered and compared with the prefix byte as given, so the match ignores case
// only for lower-case prefixes.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Where a stream header puts the image data: DataStart -1 when the stream
// holds no header, DataLength -1 when the header gives no length (the data
// then runs to the end of the stream).
struct TStreamBlock {
  int64_t DataStart = -1;
  int64_t DataLength = -1;
};

// Reads a stream header when the stream holds one at its position and
// answers where the image data lies; otherwise puts the stream back.
// PCX data may also come behind a short header of "PCX" and a zero byte,
// which gives no length.
TStreamBlock ReadStreamHeader(TOXStream& Stream, int32_t FileType) {
  // A type without a stream-header signature never has a header, and the stream is left untouched.
  const char* sig = StreamHeaderSignature(FileType);
  if (!sig) return {};
  const int64_t start = Stream.Position();
  uint8_t head[kStreamHeaderSize];
  const int64_t got = Stream.Read(head, kStreamHeaderSize);
  // A header matches on its four signature bytes and a zero fifth byte. Bytes 8 to 11 hold the
  // data length little-endian, so 00 10 00 00 gives 4096, and the data starts right after the
  // kStreamHeaderSize bytes.
  if (got == kStreamHeaderSize && std::memcmp(head, sig, 4) == 0 && head[4] == 0)
    return {start + kStreamHeaderSize,
            int64_t(head[8]) | (int64_t(head[9]) << 8) | (int64_t(head[10]) << 16) | (int64_t(head[11]) << 24)};
  // Comparing four bytes includes the terminator of "PCX", which matches the zero byte; only those
  // four bytes are skipped, and the length stays -1.
  if (FileType == 4 && got >= 4 && std::memcmp(head, "PCX", 4) == 0) {
    Stream.Seek(start + 4, soBeginning);
    return {start + 4, -1};
  }
  // When neither form matches, the stream is rewound so the reader sees the bytes from the
  // original position.
  Stream.Seek(start, soBeginning);
  return {};
}

// The caller's stream cut at the end of the data a stream header announces,
// positions unchanged: the reader cannot take what follows the image for
// part of it (a PCX palette is the last bytes of its data).
class TDataWindowStream : public TOXStream {
 public:
  TDataWindowStream(TOXStream& Source, int64_t End) : fSource(Source), fEnd(End) {}
  int64_t Read(void* buffer, int64_t count) override {
    // The room left is measured from the source's own position, so once the position is at or past
    // End every read returns 0 instead of a negative count.
    const int64_t room = fEnd - fSource.Position();
    return room <= 0 ? 0 : fSource.Read(buffer, std::min(count, room));
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TOXSeekOrigin origin) override {
    // End-relative seeks become absolute ones against the cut size, so seeking to the end lands at
    // End rather than at the source's end.
    if (origin == soEnd) return fSource.Seek(Size() + offset, soBeginning);
    return fSource.Seek(offset, origin);
  }
  // Never larger than End, so a reader sizing its work from Size() stays inside the window.
  int64_t Size() override { return std::min(fSource.Size(), fEnd); }
  bool SetSize(int64_t) override { return false; }

 private:
  TOXStream& fSource;
  int64_t fEnd;
};

}  // namespace

int URLKind(const std::string& FileName) {
  if (StartsWithNoCase(FileName, "http://")) return 1;
  if (StartsWithNoCase(FileName, "https://")) return 2;
  if (StartsWithNoCase(FileName, "ftp://")) return 3;
  return 0;
}

TOrvexIO::TOrvexIO(TOXObject* Owner) : fParams(std::make_unique<TIOParams>()) { (void)Owner; }

// Blocks until the detached workers, which use this object, have finished; with false it does not
// ask them to stop.
TOrvexIO::~TOrvexIO() { WaitThreads(false); }

// ---------------------------------------------------------------- Notification

TOXProgressEvent TOrvexIO::OnIntProgress() {
  return [this](TOXObject* Sender, int per) { NotifyProgress(Sender, per); };
}

void TOrvexIO::NotifyProgress(TOXObject* Sender, int per) {
  if (!fOnProgress) return;
  // From a worker thread the handler is copied and run on the view's UI thread. Without an
  // attached view it runs on the calling thread, whether or not that is a worker.
  if (fTarget.View() && IsWorkerThread()) {
    TOXProgressEvent handler = fOnProgress;
    fTarget.View()->RunOnUIThread([handler, Sender, per] { handler(Sender, per); });
    return;
  }
  fOnProgress(Sender, per);
}

void TOrvexIO::NotifyFinishWork() {
  // Every finish first reports 100 percent, then calls the finish handler under the same thread
  // rule as progress.
  NotifyProgress(this, 100);
  if (!fOnFinishWork) return;
  if (fTarget.View() && IsWorkerThread()) {
    TNotifyEvent handler = fOnFinishWork;
    fTarget.View()->RunOnUIThread([handler, this] { handler(this); });
    return;
  }
  fOnFinishWork(this);
}

void TOrvexIO::Update() {
  if (!fTarget.Bitmap()) return;
  if (fTarget.PlatformBitmap()) fTarget.Bitmap()->RemoveAlphaChannel(false);
  if (fTarget.View()) {
    TOXViewInterface* view = fTarget.View();
    if (IsWorkerThread()) {
      // The view is captured by pointer; the reason is set first, then Update and ImageChange run
      // on the UI thread in that order.
      view->RunOnUIThread([view] {
        view->SetUpdateReason(oxurIO);
        view->Update();
        view->ImageChange();
      });
    } else {
      view->SetUpdateReason(oxurIO);
      view->Update();
      view->ImageChange();
    }
  } else if (fTarget.PlatformBitmap()) {
    fTarget.Bitmap()->Changed();
  }
}

void TOrvexIO::ClearModified() {
  if (fTarget.Bitmap()) fTarget.Bitmap()->SetModified(false);
}

void TOrvexIO::ApplyDefaultDpi() {
  // A dpi below 2 is treated as unset and takes the settings' default for that axis.
  if (fParams->DpiX() < 2) fParams->SetDpiX(OXGlobalSettings().DefaultDPIX());
  if (fParams->DpiY() < 2) fParams->SetDpiY(OXGlobalSettings().DefaultDPIY());
}

void TOrvexIO::AdjustDpiAspect() {
  TIOParams& p = *fParams;
  if (!fTarget.Bitmap() || fTarget.Bitmap()->IsEmpty()) return;
  // Returns for square pixels, or for a dpi or size below 1, which would divide by zero or give no
  // size.
  if (p.DpiX() == p.DpiY() || p.DpiX() < 1 || p.DpiY() < 1 || p.Width < 1 || p.Height < 1) return;
  int64_t newW = p.Width, newH = p.Height;
  // Stretches the shorter side to match the longer side's dpi. For example, 200x100 pixels at
  // 300x150 dpi gives newH = 100/150*300 = 200 and DpiY 300, so the image becomes 200x200.
  if (p.Height < p.Width) {
    newH = int64_t(double(p.Height) / p.DpiY() * p.DpiX());
    p.SetDpiY(p.DpiX());
  } else {
    newW = int64_t(double(p.Width) / p.DpiX() * p.DpiY());
    p.SetDpiX(p.DpiY());
  }
  // A degenerate target size, or one past the load's limits, leaves the
  // image alone.
  const TOXPixelFormat format = fFilteredAdjustDPI ? ox24RGB : fTarget.Bitmap()->PixelFormat();
  if (!ImageLimitViolation(p.Limits.Resolved(OXGlobalSettings().ImageLimits()), newW, newH, format).empty()) return;
  p.Width = int32_t(newW);
  p.Height = int32_t(newH);
  if (fFilteredAdjustDPI) {
    fTarget.Bitmap()->SetPixelFormat(ox24RGB);
    ResampleBilinear(*fTarget.Bitmap(), p.Width, p.Height);
  } else {
    StretchNearest(*fTarget.Bitmap(), p.Width, p.Height);
  }
  // The alpha channel is always stretched nearest-neighbour to the same size, so it stays aligned
  // with the image.
  if (TOXBitmap* alpha = fTarget.Bitmap()->AlphaChannelOpt()) StretchNearest(*alpha, p.Width, p.Height);
}

// ---------------------------------------------------------------- Pipeline helpers

void TOrvexIO::CheckHaveBitmap() {
  // With a view attached, the view must also report a valid bitmap; otherwise the load throws.
  if (!fTarget.Bitmap() || (fTarget.View() && !fTarget.View()->IsValidBitmap()))
    throw EOXException("Active layer does not contain bitmap");
}

bool TOrvexIO::PrepareTargetBitmap() {
  CheckHaveBitmap();
  fTarget.Rewrap();
  return true;
}

void TOrvexIO::InitProgressRec(TProgressRec& rec) {
  // Each run gets a fresh record, so nothing from an earlier run survives. Aborting points at
  // fAborting, so a reader's abort shows in the load's result.
  rec = TProgressRec{};
  rec.fOnProgress = OnIntProgress();
  rec.Sender = this;
  rec.Aborting = &fAborting;
  // Each reader run starts without a reason; the last run's one is kept.
  fLastError.clear();
  rec.ErrorText = &fLastError;
}

bool TOrvexIO::StreamStep(TOXStream& Stream, int32_t FileType, const TOXBuiltinReaderInfo& Reader,
                          bool FromCallerStream) {
  // Cleared before the reader runs, so only an abort during this run makes the result false.
  fAborting = false;
  TProgressRec progress;
  InitProgressRec(progress);
  std::unique_ptr<TOXBitmap> mask;
  try {
    if (!PrepareTargetBitmap()) {
      NotifyFinishWork();
      return false;
    }
    fParams->ResetInfo();
    fTarget.Bitmap()->RemoveAlphaChannel(false);
    // Stream headers are looked for only on callers' streams.
    TStreamBlock block;
    // A reader may always demand a header, or honour one only when StreamHeaders is on.
    if (FromCallerStream && (Reader.AlwaysStreamHeader || (Reader.HonoursStreamHeaders && fStreamHeaders)))
      block = ReadStreamHeader(Stream, FileType);
    // For example, DataStart 112 and DataLength 4096 give dataEnd 4208, and the reader sees a
    // window ending there. A PCX short header has length -1, so dataEnd is -1 and the reader gets
    // the whole stream.
    const int64_t dataEnd = block.DataLength >= 0 ? block.DataStart + block.DataLength : -1;
    if (dataEnd >= 0) {
      TDataWindowStream window(Stream, dataEnd);
      Reader.Read(window, *fTarget.Bitmap(), *fParams, progress, false, mask);
    } else {
      Reader.Read(Stream, *fTarget.Bitmap(), *fParams, progress, false, mask);
    }
    ApplyDefaultDpi();
    // A recognised header tells where the image data ends: leave the stream
    // there, ready for whatever follows.
    if (dataEnd >= 0) Stream.Seek(dataEnd, soBeginning);
    // A separate mask returned by the reader is copied into the alpha channel when both have
    // pixels, then freed.
    if (mask) {
      TOXBitmap* alpha = fTarget.Bitmap()->AlphaChannel();
      if (alpha && !alpha->IsEmpty() && !mask->IsEmpty()) {
        mask->CopyRectTo(*alpha, 0, 0, 0, 0, alpha->Width(), alpha->Height());
        alpha->SyncFull();
      }
      mask.reset();
    }
    // Readers flagged SkipAdjustDpi never have their image stretched for unequal dpi.
    if (fAutoAdjustDPI && !Reader.SkipAdjustDpi) AdjustDpiAspect();
    // A GIF names the colour behind its frames: the transparent one, else its background.
    if (FileType == 2)
      SetBackground(TRGB2TColor(fParams->GIF_FlagTranspColor ? fParams->GIF_TranspColor : fParams->GIF_Background));
    // The name is cleared here; LoadFromFileBuiltin sets it after StreamStep returns, so stream
    // loads end with an empty name.
    fParams->FileName.clear();
    fParams->FileType = FileType;
    Update();
    ClearModified();
  } catch (...) {
    NotifyFinishWork();
    throw;
  }
  NotifyFinishWork();
  // True unless the reader or the user aborted during this run.
  return !fAborting;
}

// ---------------------------------------------------------------- Loading

bool TOrvexIO::LoadFromFile(const std::string& FileName, bool bCheckUnknown) {
  // Starts as failed, so a call that loads nothing leaves Aborting set.
  fAborting = true;
  const std::string ext = LowerExtension(FileName);
  // An .avi name takes type 15 directly instead of the registry's extension lookup.
  const int32_t guess = ext == ".avi" ? 15 : FileTypeFromFileName(FileName);
  bool result = false;
  int32_t detected = 0;
  if (guess != 0) result = LoadFromFile(FileName, guess);
  if (!result && bCheckUnknown) {
    detected = DetectFileFormat(FileName, dmContent);
    // A second attempt runs only when the content names a different type, so a file whose content
    // agrees with its failed extension is not read twice.
    if (detected != guess) result = LoadFromFile(FileName, detected);
  }
  // Notifies only when no load ran, because each LoadFromFile(name, type) call sends its own
  // finish. With guess 0, either nothing was detected or detection was skipped.
  if (guess == 0 && (!bCheckUnknown || detected == 0)) NotifyFinishWork();
  return result;
}

bool TOrvexIO::LoadFromFile(const std::string& FileName, int32_t FileFormat) {
  // Without a target bitmap, returns with no finish notification.
  if (!fTarget.Bitmap()) return false;
  if (FileName.empty()) {
    fAborting = true;
    NotifyFinishWork();
    return false;
  }
  // URLs are downloaded whatever FileFormat says; the type then comes from the data.
  if (URLKind(FileName) != 0) return LoadFromURL(FileName);
  if (FileFormat == 0) {
    FileFormat = DetectFileFormat(FileName, dmContent);
    if (FileFormat == 0) {
      fAborting = true;
      NotifyFinishWork();
      return false;
    }
  }
  // Type 26 skips the bitmap check; every other type must have a usable target before reading.
  if (FileFormat != 26) CheckHaveBitmap();
  const TOXFileFormatInfo* info = FileFormatInfo(FileFormat);
  if (!info) {
    // Video files (and unregistered types) have no reader here.
    fAborting = true;
    NotifyFinishWork();
    return false;
  }
  if (info->InternalFormat) {
    if (const TOXBuiltinReaderInfo* reader = BuiltinReader(FileFormat)) {
      const bool result = LoadFromFileBuiltin(FileName, FileFormat);
      // Readers flagged ResultFromAborting answer by the abort flag left by the run, not by the
      // loader's own return value.
      return reader->ResultFromAborting ? !fAborting : result;
    }
  }
  return LoadThroughRegistry(FileName, FileFormat);
}

bool TOrvexIO::LoadThroughRegistry(const std::string& FileName, int32_t FileFormat) {
  const TOXFileFormatInfo* info = FileFormatInfo(FileFormat);
  // Marked failed and cleared first, so an early return leaves no stale name or type.
  fAborting = true;
  fParams->ResetInfo();
  fParams->FileName.clear();
  fParams->FileType = 0;
  // A built-in entry's read procedure only marks the capability: without a
  // reader of ours behind it the type cannot be read, and saying "loaded"
  // would be a lie.
  if (!info || !info->ReadFunction || info->InternalFormat) {
    NotifyFinishWork();
    return false;
  }
  if (AsyncConditions()) {
    // In async mode the same call reruns on a worker thread, where AsyncConditions is false, and
    // the caller gets false at once. The built-in route returns true instead.
    StartWorker([this, FileName, FileFormat] { LoadThroughRegistry(FileName, FileFormat); });
    return false;
  }
  return RunRegistryReader(*info, [&]() -> std::unique_ptr<TOXStream> {
    // The flag stays true if opening the file throws, and turns false only once the file is open;
    // the file name is recorded only then.
    fAborting = true;
    auto stream = std::make_unique<TOXWideFileStream>(
        FileName, TOXWideFileStream::fmOpenRead | TOXWideFileStream::fmShareDenyWrite);
    fAborting = false;
    fParams->FileName = FileName;
    return stream;
  });
}

bool TOrvexIO::RunRegistryReader(const TOXFileFormatInfo& Info,
                                 const std::function<std::unique_ptr<TOXStream>()>& OpenStream) {
  TProgressRec progress;
  InitProgressRec(progress);
  bool result = false;
  try {
    PrepareTargetBitmap();
    std::unique_ptr<TOXStream> stream = OpenStream();
    fParams->FileType = Info.FileType;
    Info.ReadFunction(*stream, *fTarget.Bitmap(), *fParams, progress, false);
    if (fAutoAdjustDPI) AdjustDpiAspect();
    Update();
    ClearModified();
    result = !fAborting;
  } catch (...) {
    NotifyFinishWork();
    throw;
  }
  NotifyFinishWork();
  return result;
}

bool TOrvexIO::LoadFromFileAuto(const std::string& FileName) {
  // A type of 0 (nothing recognised) still goes through LoadFromFile, which detects again and
  // reports the failure.
  return LoadFromFile(FileName, DetectFileFormat(FileName, dmContentElseExtension));
}

bool TOrvexIO::LoadFromFileFormat(const std::string& FileName, int32_t FileFormat) {
  fAborting = true;
  // Type 0 fails here without a finish notification, unlike in LoadFromFile.
  if (FileFormat == 0) return false;
  return LoadFromFile(FileName, FileFormat);
}

bool TOrvexIO::LoadFromFileBuiltin(const std::string& FileName, int32_t FileType) {
  CheckHaveBitmap();
  const TOXBuiltinReaderInfo* reader = BuiltinReader(FileType);
  if (!reader) return LoadThroughRegistry(FileName, FileType);
  if (AsyncConditions()) {
    StartWorker([this, FileName, FileType] { LoadFromFileBuiltin(FileName, FileType); });
    return true;
  }
  fAborting = true;
  TOXWideFileStream stream(FileName, TOXWideFileStream::fmOpenRead | TOXWideFileStream::fmShareDenyWrite);
  // Reads go through a 64 KiB buffer. StreamStep is told the stream is not the caller's, so no
  // stream header is looked for.
  TOXBufferedReadStream buffered(stream, 65536, false);
  const bool result = StreamStep(buffered, FileType, *reader, false);
  // Set after StreamStep, which clears it, so the loaded name survives; it is set also when the
  // reader aborted.
  fParams->FileName = FileName;
  return result;
}

bool TOrvexIO::LoadFromStreamBuiltin(TOXStream& Stream, int32_t FileType) {
  CheckHaveBitmap();
  const TOXBuiltinReaderInfo* reader = BuiltinReader(FileType);
  if (!reader) {
    fAborting = true;
    fParams->ResetInfo();
    fParams->FileType = 0;
    NotifyFinishWork();
    return false;
  }
  if (AsyncConditions()) {
    // The worker keeps a reference to the caller's stream, which must stay alive until the worker
    // ends (see WaitThreads).
    StartWorker([this, &Stream, FileType] { LoadFromStreamBuiltin(Stream, FileType); });
    return true;
  }
  return StreamStep(Stream, FileType, *reader, true);
}

bool TOrvexIO::LoadFromStream(TOXStream& Stream, int32_t FileFormat) {
  if (!fTarget.Bitmap()) return false;
  if (FileFormat == 0) {
    FileFormat = DetectStreamFormat(Stream);
    if (FileFormat == 0) {
      fAborting = true;
      NotifyFinishWork();
      return false;
    }
  }
  CheckHaveBitmap();
  const TOXFileFormatInfo* info = FileFormatInfo(FileFormat);
  if (info && info->InternalFormat && BuiltinReader(FileFormat)) {
    const bool result = LoadFromStreamBuiltin(Stream, FileFormat);
    return BuiltinReader(FileFormat)->ResultFromAborting ? !fAborting : result;
  }
  fAborting = true;
  fParams->ResetInfo();
  fParams->FileName.clear();
  fParams->FileType = 0;
  if (!info || !info->ReadFunction || info->InternalFormat) {
    NotifyFinishWork();
    return false;
  }
  // The caller's stream, not owned: hand the reader a view of it.
  return RunRegistryReader(*info, [&]() -> std::unique_ptr<TOXStream> {
    fAborting = false;
    // The buffered view reads the caller's stream without owning it.
    return std::make_unique<TOXBufferedReadStream>(Stream, 0, false);
  });
}

bool TOrvexIO::LoadFromURL(const std::string& URL) {
  if (AsyncConditions()) {
    StartWorker([this, URL] { LoadFromURL(URL); });
    return true;
  }
  fAborting = false;
  TOXMemoryStream data;
  // The download shares fAborting, so an abort stops it and fails the load.
  const bool ok = DownloadURL(URL, data, OnIntProgress(), this, &fAborting);
  if (!ok || fAborting) {
    fAborting = true;
    NotifyFinishWork();
    return false;
  }
  data.SetPosition(0);
  // Content decides first; the URL's extension is used only when the data is not recognised. The
  // position is reset again after detection moves it.
  int32_t type = DetectStreamFormat(data);
  if (type == 0) type = FileTypeFromFileName(URL);
  data.SetPosition(0);
  return LoadFromStream(data, type);
}

// ---------------------------------------------------------------- Header-only reading

bool TOrvexIO::ParamsFromOpenStream(TOXStream& Stream, int32_t FileType, const std::string* FileName) {
  TOXBufferedReadStream buffered(Stream, 8192, OXGlobalSettings().UseRelativeStreams());
  TProgressRec progress;
  // This record has no progress callback, so header reads report no progress; only the abort flag
  // and error text are wired.
  progress.Sender = this;
  progress.Aborting = &fAborting;
  fLastError.clear();
  progress.ErrorText = &fLastError;
  bool result = false;
  if (const TOXBuiltinReaderInfo* reader = BuiltinReader(FileType)) {
    TOXBitmap scratch;
    std::unique_ptr<TOXBitmap> mask;
    // true asks the reader for parameters only; whatever it writes into the scratch bitmap is
    // discarded.
    reader->Read(buffered, scratch, *fParams, progress, true, mask);
    result = !fAborting;
  } else if (const TOXFileFormatInfo* info = FileFormatInfo(FileType);
             info && info->ReadFunction && !info->InternalFormat) {
    TOXBitmap scratch;
    info->ReadFunction(buffered, scratch, *fParams, progress, true);
    result = !fAborting;
  } else {
    // Having no reader at all counts as an abort, so the type is cleared below.
    fAborting = true;
  }
  if (fAborting) {
    fParams->FileType = 0;
    result = false;
  }
  if (FileName) fParams->FileName = *FileName;
  return result;
}

bool TOrvexIO::ParamsFromFile(const std::string& FileName, bool bUseExtension) {
  const int32_t type =
      bUseExtension ? FileTypeFromFileName(FileName) : DetectFileFormat(FileName, dmContentElseExtension);
  return ParamsFromFile(FileName, type);
}

bool TOrvexIO::ParamsFromFile(const std::string& FileName, int32_t FileFormat) {
  // A type of 0, from the caller or the bool overload, is detected once more by content, else by
  // extension.
  if (FileFormat == 0) FileFormat = DetectFileFormat(FileName, dmContentElseExtension);
  if (FileFormat == 0) {
    fParams->FileType = 0;
    NotifyFinishWork();
    return false;
  }
  fParams->FileType = FileFormat;
  fParams->ResetInfo();
  // If opening the file throws, the exception leaves before the try below, with no finish
  // notification.
  fAborting = true;
  bool result = false;
  {
    TOXWideFileStream stream(FileName, TOXWideFileStream::fmOpenRead | TOXWideFileStream::fmShareDenyWrite);
    fAborting = false;
    try {
      result = ParamsFromOpenStream(stream, FileFormat, &FileName);
    } catch (...) {
      NotifyFinishWork();
      throw;
    }
  }
  NotifyFinishWork();
  return result;
}

bool TOrvexIO::ParamsFromStream(TOXStream& Stream, int32_t FileFormat) {
  if (FileFormat == 0) FileFormat = DetectStreamFormat(Stream);
  if (FileFormat == 0) {
    fParams->FileType = 0;
    NotifyFinishWork();
    return false;
  }
  fParams->FileType = FileFormat;
  fParams->ResetInfo();
  fAborting = false;
  bool result = false;
  try {
    result = ParamsFromOpenStream(Stream, FileFormat, nullptr);
  } catch (...) {
    NotifyFinishWork();
    throw;
  }
  NotifyFinishWork();
  return result;
}

// ---------------------------------------------------------------- Asynchronous mode

bool TOrvexIO::IsWorkerThread() {
  std::lock_guard<std::mutex> lock(fThreadsLock);
  // A thread counts as a worker only from when its body registers its id until it removes it.
  return std::find(fWorkers.begin(), fWorkers.end(), std::this_thread::get_id()) != fWorkers.end();
}

// Runs async only when the bitmap is not the component's own and the caller is not already a
// worker, so the worker's re-entry into the same method runs synchronously.
bool TOrvexIO::AsyncConditions() { return fAsyncMode && !fTarget.OwnsBitmap() && !IsWorkerThread(); }

void TOrvexIO::StartWorker(std::function<void()> body) {
  {
    std::lock_guard<std::mutex> lock(fThreadsLock);
    // Counted before the thread exists, so WaitThreads cannot see zero between the start and the
    // registration.
    ++fPendingWorkers;
  }
  std::thread([this, body = std::move(body)] {
    {
      std::lock_guard<std::mutex> lock(fThreadsLock);
      fWorkers.push_back(std::this_thread::get_id());
      --fPendingWorkers;
    }
    try {
      body();
    } catch (...) {
      // An exception on a worker is swallowed; it shows only as Aborting.
      fAborting = true;
    }
    std::lock_guard<std::mutex> lock(fThreadsLock);
    // The id is present, since this thread pushed it above.
    fWorkers.erase(std::find(fWorkers.begin(), fWorkers.end(), std::this_thread::get_id()));
    // Waiters wake only when no worker is running or about to start.
    if (fWorkers.empty() && fPendingWorkers == 0) fThreadsFinished.notify_all();
  }).detach();
}

int TOrvexIO::WorkerCount() {
  std::lock_guard<std::mutex> lock(fThreadsLock);
  return int(fWorkers.size()) + fPendingWorkers;
}

void TOrvexIO::WaitThreads(bool Aborts) {
  std::unique_lock<std::mutex> lock(fThreadsLock);
  if (Aborts) fAborting = true;
  // Waits until both the running and the pending counts are zero; with Aborts the flag is set
  // first, under the lock.
  fThreadsFinished.wait(lock, [this] { return fWorkers.empty() && fPendingWorkers == 0; });
}

}  // namespace ox
