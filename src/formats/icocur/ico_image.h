// One bitmap image of an icon or cursor: an info header, a palette, the
// colour ("XOR") rows and the 1-bit transparency ("AND") rows, both
// bottom-up. Shared by the icon and the cursor reader, which differ only in
// the options below.
#pragma once

#include <memory>

#include "formats/icocur/ico_directory.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

struct TICOImageOptions {
  // Cursor rules: the bit count never comes from the directory entry, the
  // mask is always returned and there is no native mode.
  bool Cursor = false;
  // Palette images as ox8p with their indices (icons only).
  bool Native = false;
  bool HeaderOnly = false;
  bool IgnoreTransparency = false;
  // Colour of transparent pixels in palette images; white or not decides
  // what transparent 1-bit pixels become.
  TRGB Background{255, 255, 255};
};

// Decodes the image whose info header is at the stream's position. Entry
// gives the size and bit count hints of the directory (all zero for a
// resource without directory). Sets the size, resolution, bit depth and
// palette parameters. AlphaMask receives an ox8g mask (255 opaque, 0
// transparent) unless transparency is ignored; an icon's fully opaque mask
// is dropped. Bad or short data sets Aborting and keeps what was decoded.
void ReadICOImage(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                  const TICODirEntry& Entry, const TICOImageOptions& Options,
                  std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
