// The TIFF writer: every page becomes one directory of a little-endian
// ("II") file, chained in order, with its pixels in strips.
//
// Compression follows IOParams.TIFF_Compression: ioTIFF_AUTO (the default
// of fresh parameters) is Group 4 for 1-bit pages and LZW for all others;
// CCITT codings (Modified Huffman, Group 3 1-D and 2-D, Group 4) take only
// 1-bit pages; LZW, Deflate (code 8, or 32946 for ioTIFF_ZIP), PackBits and
// none take any page. LZW and Deflate rows of 8- and 16-bit samples are
// differenced (Predictor 2). JPEG is refused with a reason.
//
// Pages: ox1g as WhiteIsZero bits, ox8p with its ColorMap, ox8g and ox16g
// as BlackIsZero grey, ox24RGB, ox32RGB and ox48RGB as RGB. An alpha
// channel (or the alpha bytes of ox32RGB) that is not wholly opaque adds an
// unassociated alpha sample (ExtraSamples 2) to grey and RGB pages.
// Resolution comes from DpiX/DpiY in dots per inch. Strips hold about
// 64 KiB of raw samples; 1-bit pages are one strip up to 8 MiB of bits.
//
// The file is classic TIFF unless IOParams.TIFF_BigTIFF asks for BigTIFF
// or the file would pass 4 GiB: it is then written again as BigTIFF.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// The writer registered for file type 1 (TOXBuiltinWriter). Throws
// EOXWriteError with the reason when a page cannot be written or the
// stream fails.
void TIFFWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                     TProgressRec& Progress);

struct TTIFFWriteOptions {
  bool ForceBigTIFF = false;
  // A classic file must end at or below this many bytes from its start;
  // beyond it the file is written as BigTIFF. Lowered only by tests.
  int64_t ClassicLimit = int64_t(0xFFFFFFFF);
};

void TIFFWriteStreamWith(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                         TProgressRec& Progress, const TTIFFWriteOptions& Options);

}  // namespace ox
