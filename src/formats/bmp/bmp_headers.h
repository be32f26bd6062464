// The two headers in front of a device-independent bitmap: the 14-byte file
// header and the info header, whose first field gives its own size and so
// its layout. Shared with the icon and cursor reader, whose images are
// "BM"-less bitmaps that start with an info header.
#pragma once

#include <cstdint>
#include <vector>

#include "image/stream.h"
#include "image/types.h"

namespace ox {

constexpr uint16_t kBMPSignature = 0x4D42;  // "BM" read little-endian

// Compression codes of the info header.
enum : uint32_t {
  kBMPCompressionNone = 0,
  kBMPCompressionRLE8 = 1,
  kBMPCompressionRLE4 = 2,
  kBMPCompressionBitFields = 3,
};

struct TBMPFileHeader {
  uint16_t Type = 0;
  uint32_t FileSize = 0;
  uint32_t DataOffset = 0;  // from the start of the file header
};

// Reads the 14-byte file header; false when the stream holds fewer bytes.
bool ReadBMPFileHeader(TOXStream& Stream, TBMPFileHeader& Header);

struct TBMPInfoHeader {
  uint32_t Size = 0;    // as stored: selects the layout
  int32_t Version = 0;  // a TIOBMPVersion value
  bool IsCore = false;  // the 12-byte OS/2 1.x header
  int32_t Width = 0;
  int32_t Height = 0;   // always positive here; TopDown keeps the sign
  bool TopDown = false;
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  uint32_t Compression = kBMPCompressionNone;
  uint32_t ImageSize = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ColorsUsed = 0;
  uint32_t ColorsImportant = 0;
  // Colour masks held inside the header itself (V2/V3 headers of 52 and 56
  // bytes, V4, V5); HasMasks tells whether the header is long enough.
  bool HasMasks = false;
  bool HasAlphaMask = false;
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
};

enum TBMPHeaderStatus : uint8_t {
  bmphOK,
  bmphTruncated,  // the stream ended inside the header
  bmphBadSize,    // no known layout can be that short, or the size is absurd
  bmphBadHeight,  // a height whose magnitude does not fit (INT32_MIN)
};

// Reads the info header at the stream's position, whole, and leaves the
// stream right after it (longer headers are skipped past their first 64
// bytes, except V4 and V5 whose masks matter).
TBMPHeaderStatus ReadBMPInfoHeader(TOXStream& Stream, TBMPInfoHeader& Header);

// True when Bytes (Count of them, from where a bitmap starts) begin with an
// info header of a known size (12, 16, 40, 52, 56, 64, 108 or 124 bytes)
// with one plane and a bit count we decode: a bitmap without its file
// header, as the clipboard and some programs store .dib files.
bool LooksLikeBMPInfoHeader(const uint8_t* Bytes, int64_t Count);

// Entries of the colour table that follows the info header: the OS/2 core
// header has 2^bits three-byte entries; the others list ColorsUsed (0 or
// above 256: 2^bits) four-byte entries. Only palette bit counts (<= 8) have
// one. Reads them into Palette (b, g, r); false when the stream ends first
// (Palette then holds the complete entries read).
int32_t BMPPaletteCount(const TBMPInfoHeader& Header);
bool ReadBMPPalette(TOXStream& Stream, const TBMPInfoHeader& Header, std::vector<TRGB>& Palette);

// Length of one stored row: whole 32-bit words.
inline int64_t BMPRowLength(int64_t Width, int64_t BitCount) { return (Width * BitCount + 31) / 32 * 4; }

}  // namespace ox
