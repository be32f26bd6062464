// Pieces of the conversion module shared between its files.
#pragma once

#include "image/types.h"

namespace ox {

class TOXBitmap;

namespace conversion_detail {

// The in-place conversion of memory and file storage. nearWhiteIsWhite is
// passed to the ordered reduction (platform-bitmap rule for 24-bit images).
// False when the new storage could not be had (the image is then left as
// it was).
bool ConvertInMemory(TOXBitmap& Bitmap, TOXPixelFormat Target, bool nearWhiteIsWhite);

// CopyAndConvertFormat with the ordered-reduction flag.
void CopyAndConvert(TOXBitmap& Dest, TOXBitmap& Source, bool nearWhiteIsWhite);

// The in-place conversion of platform-bitmap storage.
void ConvertInPlatformStorage(TOXBitmap& Bitmap, TOXPixelFormat Target);

}  // namespace conversion_detail
}  // namespace ox
