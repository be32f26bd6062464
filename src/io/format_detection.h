// Detection of a file's type from its content, with the extension rules the
// load pipeline uses when an extension is missing, unregistered or wrong,
// and the count of images in a file.
#pragma once

#include <cstdint>
#include <string>

#include "image/stream.h"

namespace ox {

enum TOXDetectMode : uint8_t { dmContent, dmContentVerifiedByExtension, dmContentElseExtension };

// Signatures of the library's own layered (OXN) and vector-object (OXV)
// files, which detection recognises before their readers exist:
//  - OXV: "OXV" and one version character from '1' to kOXVCurrentVersion.
//  - OXN: the text kOXNSignature, then a 32-bit little-endian version > 0.
//  - layers and objects (ALL): a 32-bit little-endian offset of the
//    objects part, the layers part (an OXN stream) at byte 4, and the
//    objects part (an OXV stream) at that offset. Offsets are from the start.
constexpr char kOXVCurrentVersion = '1';
constexpr char kOXNSignature[] = "OXNLAYERS";  // 9 bytes, no terminator stored

// The file type held by the stream from its current position (0 when none
// is recognised). The position is restored; nothing raises.
int32_t DetectStreamFormat(TOXStream& Stream);

// Content detection of a named file, corrected by its extension as the
// mode says. 0 when the name is empty, names no regular file, or the file
// cannot be opened or read.
int32_t DetectFileFormat(const std::string& FileName, TOXDetectMode Mode);

// Number of images (pages, frames, icons) in a file.
int32_t FileImageCount(const std::string& FileName);

// The stream, from its current position, holds a TIFF whose first directory
// marks it as a camera raw file (DNG version, CFA or linear-raw data, or a
// small preview page with sub-directories and a TIFF/EP standard tag).
bool IsCameraRawTIFF(TOXStream& Stream);
// The first 16 bytes carry one of the camera-raw signatures (Olympus ORF,
// Panasonic RW2, Fujifilm RAF, Minolta MRW, Canon CR2, Canon CRW).
bool IsCameraRawHeader(TOXStream& Stream);
// The stream position of the first FF D8 FF among the first MaxOffsets
// offsets from the current position, or -1. The position is restored.
// The JPEG reader asks with MaxOffsets 1 to check its own start.
int64_t FindJpegStart(TOXStream& Stream, int32_t MaxOffsets = 150);

// The component tests of DetectStreamFormat, each from the current position
// (restored afterwards).
bool IsTIFFHeader(TOXStream& Stream);
bool IsIconDirectory(TOXStream& Stream, uint16_t ResourceType);
bool IsTGAHeader(TOXStream& Stream);
bool IsPNMHeader(TOXStream& Stream);

}  // namespace ox
