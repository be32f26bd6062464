// Decoding one frame of an indexed GIF file into colour indices, and the
// choices that follow from its colour table: pixel format, parameters,
// bitmap rows and transparency mask.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/gif/gif_file_index.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

struct TGIFFrameIndices {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // Width * Height, rows top first
  std::vector<TRGB> Table;       // the colour table the indices refer to
};

// ox1g for a table of exactly black then white, else ox8p when the caller
// keeps native formats, else ox24RGB.
TOXPixelFormat GIFFrameFormat(const std::vector<TRGB>& Table, bool Native);

// The header's parameters (version, logical screen, aspect, background).
void StoreGIFHeaderParams(const TGIFFileIndex& Index, TIOParams& Params);
// The parameters of the frame being read: placement, size, timing,
// transparency, disposal, colour map, resolution.
void StoreGIFFrameParams(const TGIFFileIndex& Index, const TGIFFrameInfo& Frame, TIOParams& Params);

// Decodes the frame's colour indices with the parameters' LZW function (or
// the settings' default). The frame is refused (Progress.Fail, false) when
// it has no pixels, breaks the load's limits, has far too little data for
// its size, or its data cannot be decoded at all; refused frames allocate
// nothing big. Positions the data does not reach hold the background index.
// Data cut short by the end of the file is decoded as far as it goes and
// fails the load afterwards (true: the indices are usable).
// ExtraWorkingBytes: what the caller holds besides (counted in the limits).
bool DecodeGIFFrameIndices(TOXStream& Stream, const TGIFFileIndex& Index, const TGIFFrameInfo& Frame,
                           const TIOParams& Params, TProgressRec& Progress, TGIFFrameIndices& Out,
                           int64_t ExtraWorkingBytes = 0);

// Fills Bitmap (allocated here in Format) from the indices; with a
// transparent index and Mask given, Mask becomes an ox8g bitmap of the
// frame's size, 0 where the pixel is transparent, unless no pixel is.
bool FillGIFBitmap(const TGIFFrameIndices& Frame, TOXPixelFormat Format, TOXBitmap& Bitmap, int32_t TransparentIndex,
                   std::unique_ptr<TOXBitmap>* Mask);

}  // namespace ox
