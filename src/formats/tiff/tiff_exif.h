// The EXIF side of the TIFF reader. An EXIF block (the APP1 segment of a
// JPEG file) is a small TIFF structure: its first directory carries the
// camera's main tags and points to the EXIF, GPS and interoperability
// directories; its second directory, when present, is the thumbnail.
#pragma once

#include <cstdint>

#include "io/io_params.h"

namespace ox {

// Reads an APP1 segment's data (beginning with "Exif", a zero byte and one
// padding byte) as an EXIF block: every EXIF field of IOParams is set (the
// resolution through its setters, so DpiX and DpiY follow; TIFF_Orientation
// follows EXIF_Orientation), EXIF_HasEXIFData becomes true, and the
// thumbnail of the second directory is decoded, turned upright, into a new
// EXIF_Bitmap (left empty when it cannot be decoded). False, with nothing
// changed, when the data is not an EXIF block.
bool LoadEXIFBlock(const uint8_t* Data, int64_t Length, TIOParams& IOParams);

}  // namespace ox
