// The binary netpbm writer: PBM (P4), PGM (P5), PPM (P6) and PAM (P7).
#pragma once

#include <vector>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// Writes the first page at the stream's position. The kind follows the
// extension of IOParams.FileName (the file being saved) when it is .pbm,
// .pgm, .ppm or .pam, converting the page (on a copy) to what that kind
// holds; otherwise (.pxm, a stream) the page decides: PBM for ox1g, PGM
// for grey, PPM for everything else, dropping an alpha channel (PAM, which
// keeps it, is written only for a .pam name: it is not a kind the PNM
// reader loads).
// Grey and colour keep 16 bits (maxval 65535) when the page has them. The
// PXM_Comments of the parameters go into the header as comment lines.
// Failures raise EOXWriteError.
void PXMWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                    TProgressRec& Progress);

}  // namespace ox
