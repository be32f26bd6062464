// The TIFF reader: one page of a TIFF or BigTIFF file (either byte order)
// into a TOXBitmap, with the page's parameters in TIOParams. Bilevel pages,
// the despeck tool's input, arrive as ox1g with set bits white whatever the
// file's photometric interpretation and compression.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/mask.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"
#include "io/tiff_ifd_reader.h"

namespace ox {

// Reads page IOParams.ImageIndex() of the TIFF at the stream's position.
//   numi           out: number of pages in the main directory chain
//   ProvidedHeader a header supplied by the caller (the stream is then at
//                  the data its offsets refer to); null to read one
//   IsEXIFData     the data is an EXIF block (see tiff_exif.h)
//   IsExifThumb    the page is an EXIF thumbnail: at most 400 x 400, a
//                  zero-sized page is tolerated, the bitmap is cleared
//   IgnoreAlpha    alpha samples are not stored
//   TranslateBase  offsets count from the stream position at entry (else 0)
//   AlphaChannel   in/out: receives the alpha samples; created when the page
//                  has alpha and the caller passed none
//   Preview        parameters only: the bitmap is not touched
// Failure sets *Progress.Aborting; what was decoded stays in the bitmap.
void TIFFReadStream(TOXBitmap& Bitmap, TOXStream& Stream, int32_t& numi, const TTIFFHeader* ProvidedHeader,
                    bool IsEXIFData, bool IsExifThumb, bool IgnoreAlpha, bool TranslateBase,
                    std::unique_ptr<TOXMask>& AlphaChannel, bool Preview, TProgressRec& Progress,
                    TIOParams& IOParams);

// The input component's TIFF entry (file type 1): alpha samples come back
// as an ox8g bitmap in AlphaMask, offsets count from the stream position at
// entry (the component has already skipped a stream header when there is
// one).
void TIFFReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                     bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
