// The saving side of TOrvexIO: one pipeline for file and stream saves,
// around the writers registered at library start-up (or a plug-in format's
// write procedure).
#include <cstring>
#include <new>

#include "image/exceptions.h"
#include "io/atomic_file.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"
#include "io/orvex_io.h"
#include "io/stream_header.h"

namespace ox {

namespace {

// Every public save funnels into SavePages, which settles the file type, checks the pages and
// writes either through an atomic file (committed only after a full write) or straight into the
// caller's stream. WritePages picks a built-in writer or a plug-in write procedure from the format
// registry. For stream saves it can add a header whose length field is patched once the writer is
// done. Errors travel as exceptions until SavePages turns them into a false result, setting
// fAborting and fLastError, and NotifyFinishWork runs on both outcomes.
std::string FormatName(int32_t FileType) {
  if (const TOXFileFormatInfo* info = FileFormatInfo(FileType)) return info->FullName;
  return "file type " + std::to_string(FileType);
}

// A zero type from the registry is an error, worded by whether the extracted extension has at
// least two characters.
int32_t TypeFromName(const std::string& FileName) {
  const int32_t type = FileTypeFromFileName(FileName);
  if (type != 0) return type;
  const std::string ext = ExtractFileExt(FileName);
  if (ext.size() < 2) throw EOXWriteError("the file name has no extension to choose a format by");
  throw EOXWriteError("no format is known for the extension \"" + ext + "\"");
}

// Pages must be non-null and non-empty: a lone bad page reads as "no image", while a bad second
// page of three reads "page 2 of 3 is empty".
void CheckPages(const std::vector<TOXBitmap*>& Pages) {
  if (Pages.empty()) throw EOXWriteError("there is no image to save");
  for (size_t i = 0; i < Pages.size(); ++i) {
    if (Pages[i] && !Pages[i]->IsEmpty()) continue;
    if (Pages.size() == 1) throw EOXWriteError("there is no image to save");
    throw EOXWriteError("page " + std::to_string(i + 1) + " of " + std::to_string(Pages.size()) + " is empty");
  }
}

// Least significant byte first: 0x01020304 is stored as 04 03 02 01.
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// Only this single-bitmap file save clears the modified flag; page-list and stream saves leave it
// as it was.
bool TOrvexIO::SaveToFile(const std::string& FileName, int32_t FileType) {
  CheckHaveBitmap();
  const bool saved = SavePages(&FileName, nullptr, {fTarget.Bitmap()}, FileType);
  // The image now matches a file: nothing is left to lose.
  if (saved) ClearModified();
  return saved;
}

bool TOrvexIO::SaveToFilePages(const std::string& FileName, const std::vector<TOXBitmap*>& Pages,
                               int32_t FileType) {
  return SavePages(&FileName, nullptr, Pages, FileType);
}

bool TOrvexIO::SaveToStream(TOXStream& Stream, int32_t FileType) {
  CheckHaveBitmap();
  return SavePages(nullptr, &Stream, {fTarget.Bitmap()}, FileType);
}

bool TOrvexIO::SaveToStreamPages(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, int32_t FileType) {
  return SavePages(nullptr, &Stream, Pages, FileType);
}

void TOrvexIO::WritePages(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, int32_t FileType,
                          TProgressRec& Progress, bool WithStreamHeader) {
  const TOXFileFormatInfo* info = FileFormatInfo(FileType);
  // Internal formats go to a built-in writer, others to the registered write procedure; an unknown
  // type gets neither and fails.
  const TOXBuiltinWriterInfo* builtin = info && info->InternalFormat ? BuiltinWriter(FileType) : nullptr;
  const TOXWriteImageStream plugin = info && !info->InternalFormat ? info->WriteFunction : nullptr;
  if (!builtin && !plugin) throw EOXWriteError("saving as " + FormatName(FileType) + " is not supported");
  // A plug-in only ever receives the first page, so several pages need a built-in writer marked
  // MultiPage.
  if (Pages.size() > 1 && !(builtin && builtin->MultiPage))
    throw EOXWriteError(FormatName(FileType) + " cannot hold more than one page");

  const char* signature = WithStreamHeader ? StreamHeaderSignature(FileType) : nullptr;
  const int64_t start = Stream.Position();
  if (signature) {
    // The header is zero-filled apart from the 4-byte signature; its length field at offset 8 is
    // written after the image.
    uint8_t head[kStreamHeaderSize] = {};
    std::memcpy(head, signature, 4);
    WriteOrThrow(Stream, head, kStreamHeaderSize);
  }

  if (builtin) {
    builtin->Write(Stream, Pages, *fParams, Progress);
  } else {
    plugin(Stream, *Pages.front(), *fParams, Progress);
    // Gives a plug-in failure without a message a clearer one than the generic "aborted" below.
    if (fAborting && fLastError.empty()) throw EOXWriteError("the " + FormatName(FileType) + " writer failed");
  }
  if (fAborting) throw EOXWriteError(fLastError.empty() ? "the save was aborted" : fLastError);

  if (signature) {
    const int64_t end = Stream.Position();
    // Counts only the writer's output: with start 100 and end 100 + kStreamHeaderSize + 5000, the
    // length is 5000.
    const int64_t length = end - start - kStreamHeaderSize;
    if (length < 0 || length > int64_t(UINT32_MAX))
      throw EOXWriteError("the image is too large for a stream header");
    uint8_t len[4];
    PutLE32(len, uint32_t(length));
    if (Stream.Seek(start + 8, soBeginning) != start + 8) throw EOXWriteError("the stream cannot seek back");
    WriteOrThrow(Stream, len, 4);
    // Returns to the end so the stream is left just past the image.
    Stream.Seek(end, soBeginning);
  }
}

bool TOrvexIO::SavePages(const std::string* FileName, TOXStream* Stream, const std::vector<TOXBitmap*>& Pages,
                         int32_t FileType) {
  TProgressRec progress;
  InitProgressRec(progress);
  progress.val = -1;
  fAborting = false;
  // A failure or a stream save puts the caller's FileName back; only a successful file save keeps
  // the new name and records the type.
  const std::string previousName = fParams->FileName;
  bool saved = false;
  std::string why;
  try {
    int32_t type = FileType;
    if (type == 0) {
      if (!FileName) throw EOXWriteError("no file type was given for the stream");
      type = TypeFromName(*FileName);
    }
    CheckPages(Pages);
    // Writers may look at the name of the file they write (the PNM writer
    // picks PBM, PGM, PPM or PAM by the extension); a stream has none.
    fParams->FileName = FileName ? *FileName : std::string();
    if (FileName) {
      TOXAtomicFile file(*FileName);
      WritePages(file.Stream(), Pages, type, progress, false);
      // An exception in WritePages skips this commit.
      file.Commit();
      fParams->FileType = type;
    } else {
      WritePages(*Stream, Pages, type, progress, fStreamHeaders);
      fParams->FileName = previousName;
    }
    saved = true;
  } catch (const std::bad_alloc&) {
    why = "out of memory";
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!saved) {
    fAborting = true;
    fParams->FileName = previousName;
    // A message already set by a writer is kept over the caught one.
    if (fLastError.empty()) fLastError = why.empty() ? "the image could not be saved" : why;
  }
  NotifyFinishWork();
  return saved;
}

}  // namespace ox
