// TIOParams::FileTypeStr lives beside the registry it reads, so that the
// parameters themselves do not depend on the registry.
#include <string>

#include "io/file_format_registry.h"
#include "io/io_params.h"

namespace ox {

namespace {

// The suffix that names the variant of the image last read.
std::string FileTypeSuffix(const TIOParams& p) {
  // Each table is indexed by a stored parameter only after a bounds check; TIFF_Compression 5
  // gives " LZW", while 11 or -1 gives no suffix.
  static const char* const kTIFFCompression[] = {" Uncompressed", " Huffman",  " Group 3 Fax", " Group 3 Fax 2D",
                                                 " Group 4 Fax",  " LZW",      " Jpeg v.5",    " Jpeg",
                                                 " PackBits RLE", " ZIP",      " Deflate"};
  static const char* const kJPEGColorSpace[] = {" Gray level", " YCbCr", " CMYK", " YCbCrK"};  // 1..4
  static const char* const kBMPVersion[] = {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"};
  static const char* const kJ2000ColorSpace[] = {" Gray level", " RGB", " YCbCr"};
  switch (p.FileType) {
    case ioTIFF:
      if (p.TIFF_Compression >= 0 && p.TIFF_Compression <= 10) return kTIFFCompression[p.TIFF_Compression];
      break;
    case ioGIF:
      if (p.GIF_Interlaced) return " Interlaced";
      break;
    case ioJPEG:
      // JPEG_ColorSpace counts from 1, so value 2 picks " YCbCr" at index 1.
      if (p.JPEG_ColorSpace >= 1 && p.JPEG_ColorSpace <= 4) return kJPEGColorSpace[p.JPEG_ColorSpace - 1];
      break;
    case ioPCX:
      if (p.PCX_Compression == 0) return " Uncompressed";
      break;
    case ioBMP:
      if (p.BMP_Version >= 0 && p.BMP_Version <= 3) return kBMPVersion[p.BMP_Version];
      break;
    case ioPNG:
      if (p.PNG_Interlaced) return " Interlaced";
      break;
    case ioTGA:
      // TGA always gets one of the two suffixes.
      return p.TGA_Compressed ? " Compressed" : " Uncompressed";
    case ioJP2:
    case ioJ2K:
      // JP2 and J2K share one colour space table, indexed from 0.
      if (p.J2000_ColorSpace >= 0 && p.J2000_ColorSpace <= 2) return kJ2000ColorSpace[p.J2000_ColorSpace];
      break;
    case ioRAW:
      // Without a camera name, empty parentheses would say nothing.
      if (!p.RAW_Camera.empty()) return " (" + p.RAW_Camera + ")";
      break;
    default:
      break;
  }
  // Other formats and out-of-range values add nothing.
  return std::string();
}

}  // namespace

std::string TIOParams::FileTypeStr() const {
  const TOXFileFormatInfo* info = FileFormatInfo(FileType);
  // A file type without a registry entry gives an empty string, and no suffix is computed.
  if (!info) return std::string();
  // Each suffix is empty or starts with a space, so it follows the upper-cased extension in
  // parentheses directly.
  return info->FullName + " (" + AsciiUpperCase(info->SuitableExtension) + ")" + FileTypeSuffix(*this);
}

}  // namespace ox
