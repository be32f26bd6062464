// The metadata blocks of a JPEG file's markers: IPTC (APP13), EXIF, XMP and
// the library's annotation block (APP1).
#pragma once

#include <cstdint>

#include "io/io_params.h"

namespace ox {

// The first bytes of an APP1 segment holding the library's own annotation
// block; the block's bytes follow and are kept as they are.
constexpr char kOrvexAnnotJPEGSignature[] = "OrvexAnnot";  // with its zero byte: 11 bytes

// The XMP namespace identifier of JPEG APP1 segments, zero-terminated in
// the file (29 bytes).
constexpr char kXMPNamespaceJPEG[] = "http://ns.adobe.com/xap/1.0/";

// Walks IOParams.JPEG_MarkerList: IPTC records of the first APP13 that has
// any (kept raw in IPTC_Info), the first APP1 EXIF block (the JFIF
// resolution wins unless it is the 1 x 1 of a file without one), the first
// XMP packet and the first annotation block. Answers true when an EXIF
// block was read and JPEG_EnableAdjustOrientation asks to turn the image.
bool ReadJPEGMetadataBlocks(TIOParams& IOParams);

}  // namespace ox
