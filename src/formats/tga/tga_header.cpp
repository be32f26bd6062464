/*
 * Decodes the fixed 18-byte Targa header into its fields, with multi-byte values little-endian. It
 * also checks whether the reader can handle the image type, depth and size.
 */
#include "formats/tga/tga_header.h"

namespace ox {

namespace {
// Little-endian: the bytes 0x20 0x03 give 800.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

TTGAHeader ParseTGAHeader(const uint8_t (&b)[kTGAHeaderSize]) {
  TTGAHeader h;
  h.IDLength = b[0];
  h.ColorMapType = b[1];
  h.ImageType = b[2];
  h.CMapFirst = Word(b + 3);
  h.CMapLength = Word(b + 5);
  h.CMapEntryBits = b[7];
  h.XOrigin = Word(b + 8);
  h.YOrigin = Word(b + 10);
  h.Width = Word(b + 12);
  h.Height = Word(b + 14);
  h.Depth = b[16];
  h.Descriptor = b[17];
  return h;
}

bool TGAHeaderAccepted(const TTGAHeader& h) {
  // Types 9 to 11 are the run-length forms of types 1 to 3.
  const bool type = h.ImageType == 1 || h.ImageType == 2 || h.ImageType == 3 || h.ImageType == 9 ||
                    h.ImageType == 10 || h.ImageType == 11;
  const bool depth = h.Depth == 1 || h.Depth == 4 || h.Depth == 8 || h.Depth == 16 || h.Depth == 24 || h.Depth == 32;
  // An empty image has nothing to allocate or decode.
  return type && depth && h.Width > 0 && h.Height > 0;
}

}  // namespace ox
