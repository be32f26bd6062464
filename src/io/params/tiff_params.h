// Parameters of TIFF images: what the TIFF reader reports about the page it
// read, and the options that steer it (page, sub-directory, single tile,
// orientation, LZW decompressor).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/settings.h"

namespace ox {

// TIFF_Compression. The ordinals are shared with the file-type description
// (" Uncompressed" .. " Deflate"), so they must not move.
enum TIOTIFFCompression : int32_t {
  // Saving only: Group 4 for 1-bit pages, LZW for all others. Parameters
  // start with it, so an image that did not come from a TIFF is saved
  // compressed; a TIFF page read reports its own compression instead.
  ioTIFF_AUTO = -1,
  ioTIFF_UNCOMPRESSED = 0,  // 1
  ioTIFF_CCITT1D = 1,       // 2, Modified Huffman
  ioTIFF_G3FAX1D = 2,       // 3, one-dimensional rows
  ioTIFF_G3FAX2D = 3,       // 3 with bit 0 of T4Options
  ioTIFF_G4FAX = 4,         // 4
  ioTIFF_LZW = 5,           // 5
  ioTIFF_OLDJPEG = 6,       // 6
  ioTIFF_JPEG = 7,          // 7
  ioTIFF_PACKBITS = 8,      // 32773
  ioTIFF_ZIP = 9,           // 32946
  ioTIFF_DEFLATE = 10,      // 8
  ioTIFF_UNKNOWN = 11,      // anything else
};

// TIFF_PhotometInterpret.
enum TIOTIFFPhotometInterpret : int32_t {
  ioTIFF_WHITEISZERO = 0,
  ioTIFF_BLACKISZERO = 1,
  ioTIFF_RGB = 2,
  ioTIFF_RGBPALETTE = 3,
  ioTIFF_TRANSPMASK = 4,
  ioTIFF_CMYK = 5,
  ioTIFF_YCBCR = 6,
  ioTIFF_CIELAB = 7,
};

// TIFF_ByteOrder.
enum TIOByteOrder : int32_t {
  ioBigEndian = 0,
  ioLittleEndian = 1,
};

struct TTIFFParams {
  // Page and directory selection. TIFF_ImageIndex and TIFF_ImageCount follow
  // ImageIndex and ImageCount (TIOParams spreads them).
  int32_t TIFF_ImageIndex = 0;
  int32_t TIFF_ImageCount = 0;
  // -1: the page itself; 0 or more: item n of the page's SubIFDs (330).
  int32_t TIFF_SubIndex = -1;
  // -1: the whole page; 0 or more: only that tile of a tiled page.
  int32_t TIFF_GetTile = -1;
  // Turn the decoded page upright according to its Orientation tag.
  bool TIFF_EnableAdjustOrientation = false;
  // LZW decompressor for this read; null means the settings' default.
  TTIFFLZWDecompFunc TIFF_LZWDecompFunc = nullptr;

  // What the page says about itself.
  // What the page was compressed with; on saving, what to compress with.
  int32_t TIFF_Compression = ioTIFF_AUTO;                // TIOTIFFCompression
  int32_t TIFF_PhotometInterpret = ioTIFF_RGB;           // TIOTIFFPhotometInterpret
  int32_t TIFF_PlanarConf = 1;
  int32_t TIFF_FillOrder = 1;
  int32_t TIFF_Orientation = 1;
  int32_t TIFF_NewSubfileType = 0;
  int32_t TIFF_XPos = 0;
  int32_t TIFF_YPos = 0;
  int32_t TIFF_PageNumber = -1;
  int32_t TIFF_PageCount = -1;
  int32_t TIFF_ByteOrder = ioLittleEndian;               // TIOByteOrder
  // The page came from a BigTIFF file; on saving, write BigTIFF even when
  // the file would fit the classic layout (which becomes BigTIFF anyway
  // when it would pass 4 GiB).
  bool TIFF_BigTIFF = false;
  std::string TIFF_DocumentName;
  std::string TIFF_ImageDescription;
  std::string TIFF_PageName;
  // Photoshop's blocks (tags 34377 and 37724), raw.
  std::vector<uint8_t> TIFF_PhotoshopImageResources;
  std::vector<uint8_t> TIFF_PhotoshopImageSourceData;

  void SetTIFFDefaults() { *this = TTIFFParams(); }
  void ResetTIFFInfo() {
    TIFF_DocumentName.clear();
    TIFF_ImageDescription.clear();
    TIFF_PageName.clear();
  }
};

}  // namespace ox
