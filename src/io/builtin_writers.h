// The table through which the input component reaches the format writers.
// Like the readers, the writers live above this library and register
// themselves at library start-up (formats/library), so saving needs no
// dependency on them.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// A built-in writer: writes Pages to Stream, starting at its position, with
// the choices in IOParams (compression, quality, resolution DpiX/DpiY).
// Single-image formats get exactly one page; multi-page writers (TIFF) get
// them all in order. A writer never changes the pages; it reports progress
// through Progress (0..100 over all pages) and stops early when
// Progress.IsAborting(). On failure it throws EOXWriteError with the reason
// ("TIFF with JPEG compression cannot hold a 1-bit page", "the disk is
// full"); the saving pipeline removes what was written.
using TOXBuiltinWriter = void (*)(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                                  TProgressRec& Progress);

struct TOXBuiltinWriterInfo {
  TOXBuiltinWriter Write = nullptr;
  // Writes every page it is given (TIFF); the others take the first.
  bool MultiPage = false;
};

// Registering (or unregistering) a writer also sets the registry's write
// flag of that type, so that save dialogs and FormatsExtensionFilter offer
// exactly the formats that can be written.
void RegisterBuiltinWriter(int32_t FileType, const TOXBuiltinWriterInfo& Info);
void UnregisterBuiltinWriter(int32_t FileType);
// The writer registered for a file type, or null.
const TOXBuiltinWriterInfo* BuiltinWriter(int32_t FileType);

// Writes Count bytes to the stream or throws EOXWriteError naming the
// system's reason (errno when the stream sets it, "the disk is full" for
// ENOSPC).
void WriteOrThrow(TOXStream& Stream, const void* Buffer, int64_t Count);

// Progress of a writer over all its pages: reports the percentage after
// row Row (0-based) of Rows of page Page (0-based) of Pages when it
// changed (Progress.val keeps the last one; start it at -1), and throws
// EOXWriteError "the save was aborted" once Aborting is set.
void WriterRowDone(TProgressRec& Progress, int32_t Page, int32_t Pages, int64_t Row, int64_t Rows);

}  // namespace ox
