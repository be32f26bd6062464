// The table through which the input component reaches the format readers.
// The readers live above this library; they register themselves here at
// library start-up (formats/library_startup), so the component can call
// them without depending on them.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// A built-in reader. HeaderOnly: fill IOParams from the headers without
// decoding pixels. AlphaMask: readers that produce transparency separately
// (BMP, ICO, CUR, TGA) may leave an ox8g mask of the image's size there; the
// pipeline copies it into the bitmap's alpha channel.
using TOXBuiltinReader = void (*)(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams,
                                  TProgressRec& Progress, bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

struct TOXBuiltinReaderInfo {
  TOXBuiltinReader Read = nullptr;
  // The stream loader reads a 12-byte stream header first when the
  // component's StreamHeaders is on (PCX, TIFF), or always (JPEG).
  bool HonoursStreamHeaders = false;
  bool AlwaysStreamHeader = false;
  // The load leaves out the resolution adjustment (WBMP).
  bool SkipAdjustDpi = false;
  // The result is the negation of Aborting after the call, whatever the
  // reader reported otherwise (TIFF, GIF).
  bool ResultFromAborting = false;
};

void RegisterBuiltinReader(int32_t FileType, const TOXBuiltinReaderInfo& Info);
// The reader registered for a file type, or null.
const TOXBuiltinReaderInfo* BuiltinReader(int32_t FileType);

}  // namespace ox
