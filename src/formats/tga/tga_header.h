// The 18-byte Targa file header.
#pragma once

#include <cstdint>

namespace ox {

struct TTGAHeader {
  uint8_t IDLength = 0;
  uint8_t ColorMapType = 0;  // 1: a colour map follows the image ID
  uint8_t ImageType = 0;     // 1 mapped, 2 true colour, 3 grey; +8 run-length encoded
  uint16_t CMapFirst = 0;
  uint16_t CMapLength = 0;
  uint8_t CMapEntryBits = 0;
  uint16_t XOrigin = 0;
  uint16_t YOrigin = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Depth = 0;
  uint8_t Descriptor = 0;  // bit 5: top row first; bit 4: right to left

  bool Compressed() const { return ImageType >= 9; }
  bool Grey() const { return ImageType == 3 || ImageType == 11; }
  // 16-bit grey pixels are a grey byte and an alpha byte, not 5-5-5 colour.
  bool GreyAlpha() const { return Grey() && Depth == 16; }
  bool HasColorMap() const { return ColorMapType == 1; }
  bool TopDown() const { return (Descriptor & 0x20) != 0; }
  bool RightToLeft() const { return (Descriptor & 0x10) != 0; }
};

constexpr int kTGAHeaderSize = 18;

TTGAHeader ParseTGAHeader(const uint8_t (&Bytes)[kTGAHeaderSize]);

// Image types 1, 2, 3, 9, 10, 11 with depths 1, 4, 8, 16, 24, 32 (15 is
// not accepted), and a size that is not empty.
bool TGAHeaderAccepted(const TTGAHeader& Header);

}  // namespace ox
