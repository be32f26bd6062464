// The optional 12-byte header in front of an image in a stream: five bytes
// of signature ("TIFF", "JFIF" or "PCX2" and a zero byte), three zero
// bytes, then the length of the image data as a little-endian 32-bit
// number. Loads look for it (StreamHeaders), saves write it.
#pragma once

#include <cstdint>

namespace ox {

constexpr int kStreamHeaderSize = 12;

// The four signature letters of a type that has a stream header, or null.
inline const char* StreamHeaderSignature(int32_t FileType) {
  switch (FileType) {
    case 1: return "TIFF";
    case 3: return "JFIF";
    case 4: return "PCX2";
    default: return nullptr;
  }
}

}  // namespace ox
