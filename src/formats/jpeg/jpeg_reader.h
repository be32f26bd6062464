// The JPEG reader: JFIF, EXIF and Adobe files (Huffman or arithmetic coded
// baseline, extended sequential or progressive, 8 bits per sample) into a
// TOXBitmap, through libjpeg, with the file's markers and metadata in
// TIOParams.
#pragma once

#include <cstdint>
#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// The whole reader; answers the number of rows stored (0 for a Preview
// read, a failure before decoding, and the EXIF thumbnail mode).
//   Stream             the JPEG, searched for within 150 bytes of its position
//   TableStream        an abbreviated stream of tables only (TIFF JPEGTables),
//                      read first unless null, the same stream, or Preview
//   Preview            header and metadata only; the bitmap is untouched
//   RawRGB             the samples are red, green, blue: no YCbCr conversion,
//                      and RGB-coded rows keep their R, G, B order
//   ReadMetadata       read IPTC, EXIF (with its thumbnail), XMP, annotation
//   InvertCMYK         CMYK samples are real ink amounts: invert them first
//   ReleaseICCTransform after a read whose rows went through the profile,
//                      drop the profile markers (it has been applied)
//   ReadICCProfile     join the APP2 ICC chunks into InputICCProfileData
//   LinesToRead        rows to store; negative: all of them
//   NativePixelFormat  ox8g for grey, oxCMYK for CMYK files (else ox24RGB)
// Bad data sets Aborting and keeps the rows decoded; warnings only count.
int32_t ReadJPEGStream(TOXStream& Stream, TOXStream* TableStream, TOXBitmap& Bitmap, TIOParams& IOParams,
                       TProgressRec& Progress, bool Preview, bool RawRGB, bool ReadMetadata, bool InvertCMYK,
                       bool ReleaseICCTransform, bool ReadICCProfile, int32_t LinesToRead, bool NativePixelFormat);

// The form the input component calls (file type 3): the JPEG stream step's
// arguments; HeaderOnly is the parameters-only read.
void ReadJPEGStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
