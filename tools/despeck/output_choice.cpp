/*
 * Maps a --format name or an output file's extension to a format and, for TIFF, a compression. It
 * also picks the TIFF compression when the choice leaves it open. FindOutputChoice and
 * OutputChoiceNames walk the fixed table from OutputChoices. OutputChoiceFromName matches the PNM
 * entries by extension first, then asks the registry for the type and requires a built-in writer
 * for it. TIFFCompressionFor keeps the input's compression where it suits the pages, and otherwise
 * falls back to Group 4 or LZW.
 */
#include "despeck/output_choice.h"

#include "io/builtin_writers.h"
#include "io/file_format_registry.h"
#include "io/params/tiff_params.h"

namespace oxtool {

using namespace ox;

const std::vector<OutputChoice>& OutputChoices() {
  // Built once, on first use; the order here is the order in which OutputChoiceNames lists the
  // names.
  static const std::vector<OutputChoice> kChoices = {
      {"tiff", ioTIFF, -1, "tif"},
      {"tiff-g4", ioTIFF, ioTIFF_G4FAX, "tif"},
      {"tiff-g3", ioTIFF, ioTIFF_G3FAX1D, "tif"},
      {"tiff-g3-2d", ioTIFF, ioTIFF_G3FAX2D, "tif"},
      {"tiff-mh", ioTIFF, ioTIFF_CCITT1D, "tif"},
      {"tiff-lzw", ioTIFF, ioTIFF_LZW, "tif"},
      {"tiff-deflate", ioTIFF, ioTIFF_DEFLATE, "tif"},
      {"tiff-packbits", ioTIFF, ioTIFF_PACKBITS, "tif"},
      {"tiff-none", ioTIFF, ioTIFF_UNCOMPRESSED, "tif"},
      {"png", ioPNG, -1, "png"},
      {"pbm", ioPXM, -1, "pbm"},
      {"pgm", ioPXM, -1, "pgm"},
      {"ppm", ioPXM, -1, "ppm"},
      {"pam", ioPXM, -1, "pam"},
      {"bmp", ioBMP, -1, "bmp"},
      {"jpeg", ioJPEG, -1, "jpg"},
  };
  return kChoices;
}

std::optional<OutputChoice> FindOutputChoice(const std::string& Name) {
  for (const OutputChoice& c : OutputChoices())
    if (Name == c.Name) return c;
  return std::nullopt;
}

std::string OutputChoiceNames() {
  std::string names;
  for (const OutputChoice& c : OutputChoices()) names += (names.empty() ? "" : ", ") + std::string(c.Name);
  return names;
}

std::optional<OutputChoice> OutputChoiceFromName(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  // ASCII-only lowercasing, so "A.PBM" matches "pbm" whatever the locale.
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // A PNM name says which of the family it wants (.pam too, which the
  // registry does not list because nothing reads it back).
  for (const OutputChoice& c : OutputChoices())
    if (c.FileType == ioPXM && ext == c.Extension) return BuiltinWriter(ioPXM) ? std::optional(c) : std::nullopt;
  const int32_t type = FileTypeFromFileName(FileName);
  if (type == ioUnknown || !BuiltinWriter(type)) return std::nullopt;
  for (const OutputChoice& c : OutputChoices())
    if (c.FileType == type && c.TIFFCompression < 0) return c;
  // A type that has a built-in writer but no table entry gets a nameless choice.
  return OutputChoice{"", type, -1, ""};
}

int32_t TIFFCompressionFor(const std::vector<TOXBitmap*>& Pages, int32_t InputCompression) {
  // An empty page list counts as not bilevel, so it never keeps a fax coding and defaults to LZW.
  bool allBilevel = !Pages.empty();
  for (TOXBitmap* page : Pages) allBilevel = allBilevel && page->PixelFormat() == ox1g;
  switch (InputCompression) {
    case ioTIFF_CCITT1D:
    case ioTIFF_G3FAX1D:
    case ioTIFF_G3FAX2D:
    case ioTIFF_G4FAX:
      // Fax codings hold only bilevel pages.
      if (allBilevel) return InputCompression;
      break;
    case ioTIFF_UNCOMPRESSED:
    case ioTIFF_LZW:
    case ioTIFF_PACKBITS:
    case ioTIFF_DEFLATE:
      return InputCompression;
    case ioTIFF_ZIP:
      // ZIP input is written with the DEFLATE coding.
      return ioTIFF_DEFLATE;
    default:
      break;  // JPEG codings and unknown ones: the archive default
  }
  return allBilevel ? ioTIFF_G4FAX : ioTIFF_LZW;
}

}  // namespace oxtool
