// The icon (file type 6, .ico) and cursor (file type 7, .cur) readers: one
// image of the file's directory, chosen by ICO_ImageIndex / CUR_ImageIndex,
// into a TOXBitmap, with its transparency as a separate alpha mask.
#pragma once

#include <memory>

#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"

namespace ox {

// The whole icon reader. The stream is at the start of the file (with
// IOParams.IsResource: at the image's info header, no directory). A file
// that starts with "BM" is read by the BMP reader; PNG images by the PNG
// reader, which puts their alpha straight into the bitmap. Other images:
// 1 bit as ox1g, else ox24RGB (IsNativePixelFormat: 4 and 8 bits as ox8p),
// transparent palette pixels painted with ICO_Background; AlphaMask gets an
// ox8g mask (255 opaque) unless IgnoreTransparency or it is all opaque.
// An image index outside the directory changes nothing and is no failure.
// Bad data sets Aborting through Progress and keeps what was decoded.
void ICOReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, bool IgnoreTransparency, std::unique_ptr<TOXBitmap>& AlphaMask);

// The form the input component calls (TOXBuiltinReader): transparency kept.
void ICOReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

// The whole cursor reader: as the icon reader without "BM" hand-over, PNG
// images or native mode; the hot spot goes to CUR_XHotSpot/CUR_YHotSpot
// (with IsResource: the stream starts with it), transparent palette pixels
// take CUR_Background, and the mask is always returned, so a cursor always
// gets an alpha channel.
void CURReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, bool IgnoreTransparency, std::unique_ptr<TOXBitmap>& AlphaMask);

void CURReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask);

}  // namespace ox
