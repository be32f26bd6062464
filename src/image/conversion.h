// Pixel-format conversion of TOXBitmap: the in-place change behind
// PixelFormat assignment, the format check of operations that accept only
// some formats, and the copy of one image into another format.
#pragma once

#include <cstdint>

#include "image/types.h"

namespace ox {

class TOXBitmap;

// Converts the image in place to Target (what PixelFormat assignment does;
// this module installs it as the bitmap's converter). Nothing happens when
// the format is already Target. The alpha channel is kept, and the palette
// too unless Target is ox8p, which gets a new one. If the new storage cannot
// be had the image is left as it was.
void ConvertPixelFormat(TOXBitmap& Bitmap, TOXPixelFormat Target);

// True when the current format is in AllowedFormats (empty = any).
// Otherwise, with AutoConvert, converts to the first allowed format of the
// preference walk (ChooseConversionTarget) and answers whether the image is
// now in an allowed format; without AutoConvert answers false.
bool CheckFormat(TOXBitmap& Bitmap, TOXPixelFormatSet AllowedFormats, bool AutoConvert);

// The format CheckFormat converts to: Current itself when it is allowed
// (an empty set allows everything), else the first allowed entry of
// Current's preference row, else the first allowed format from ox32RGB
// down to oxnull.
TOXPixelFormat ChooseConversionTarget(TOXPixelFormat Current, TOXPixelFormatSet AllowedFormats);

// Preference row of a format: up to six targets, padded with oxnull.
constexpr int kConversionPreferenceLength = 6;
const TOXPixelFormat* ConversionPreferences(TOXPixelFormat Format);

// Fills Dest (allocated with Source's width and height and the target
// format) with Source's pixels converted, then copies Source's alpha
// channel into Dest's. Does nothing when the sizes differ, when Dest is in
// platform-bitmap storage or when either has no format.
void CopyAndConvertFormat(TOXBitmap& Dest, TOXBitmap& Source);

// Registers ConvertPixelFormat as the bitmap's converter. Runs by itself
// when this module is linked in; calling it again is harmless.
void InstallPixelFormatConverter();

}  // namespace ox
