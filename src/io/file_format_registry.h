// The registry of file formats: one TOXFileFormatInfo per format, in a fixed
// order, answering which type owns an extension, what a type is called and
// which extensions it has, and whether it can be read or written.
//
// The list lives here rather than in the settings object because the
// settings sit in the image library, below this one; OXFileFormats()
// creates it on first use and fills it with RegisterInternalFormats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/types.h"
#include "io/reader_types.h"

namespace ox {

// Pages of the save-options dialog.
enum TOXDialogPage : uint8_t { ppALL, ppAUTO, ppJPEG, ppTIFF, ppGIF, ppBMP, ppPCX, ppPNG, ppTGA, ppJ2000 };
using TOXDialogPages = TOXSet16<TOXDialogPage>;

// File type numbers (0 means none).
constexpr int32_t ioUnknown = 0;
constexpr int32_t ioTIFF = 1;
constexpr int32_t ioGIF = 2;
constexpr int32_t ioJPEG = 3;
constexpr int32_t ioPCX = 4;
constexpr int32_t ioBMP = 5;
constexpr int32_t ioICO = 6;
constexpr int32_t ioCUR = 7;
constexpr int32_t ioPNG = 8;
constexpr int32_t ioWMF = 9;
constexpr int32_t ioEMF = 10;
constexpr int32_t ioTGA = 11;
constexpr int32_t ioPXM = 12;
constexpr int32_t ioJP2 = 13;
constexpr int32_t ioJ2K = 14;
constexpr int32_t ioAVI = 15;
constexpr int32_t ioWBMP = 16;
constexpr int32_t ioPS = 17;
constexpr int32_t ioPDF = 18;
constexpr int32_t ioDCX = 19;
constexpr int32_t ioRAW = 20;
constexpr int32_t ioBMPRAW = 21;
constexpr int32_t ioWMV = 22;
constexpr int32_t ioMPEG = 23;
constexpr int32_t ioPSD = 24;
constexpr int32_t ioOXV = 25;
constexpr int32_t ioOXN = 26;
constexpr int32_t ioALL = 27;
constexpr int32_t ioDICOM = 28;
constexpr int32_t ioHDP = 29;
constexpr int32_t ioSVG = 31;

// One registered format. A present ReadFunction/WriteFunction means the
// type can be read/written; for built-in formats (InternalFormat) they are
// placeholders and the input component's own loaders do the work.
class TOXFileFormatInfo {
 public:
  int32_t FileType = 0;
  std::string FullName;
  std::string Extensions;         // upper case, no dots, ";"-separated; may be empty
  std::string SuitableExtension;  // lower case, used when saving
  bool InternalFormat = false;
  TOXDialogPages DialogPage;
  TOXReadImageStream ReadFunction = nullptr;
  TOXWriteImageStream WriteFunction = nullptr;
  TOXTryImageStream TryFunction = nullptr;
};

using TOXFileFormatList = std::vector<std::unique_ptr<TOXFileFormatInfo>>;

// The registry, created and filled with the built-in formats on first use.
TOXFileFormatList& OXFileFormats();

// Appends the built-in formats, in their fixed order, to `list`.
void RegisterInternalFormats(TOXFileFormatList& list);

// Sets the write flag of every built-in entry from whether a writer is
// registered for its type (io/builtin_writers.h). Plug-in entries keep
// their own WriteFunction.
void RefreshBuiltinWriteFlags();

// GIF is readable only while a GIF LZW decoder is installed in the settings
// (a host may remove it): sets entry 2's read flag from it, as dialogs do
// before they build their filters.
void RefreshGIFEntry();

// Appends an entry (SuitableExtension defaults to the first extension, in
// lower case). A null entry is ignored.
void RegisterFileFormat(std::unique_ptr<TOXFileFormatInfo> Info);
// Removes and frees the first entry of that type.
void UnregisterFileFormat(int32_t FileType);

// The first entry of that type; null for 0 or an unregistered type.
TOXFileFormatInfo* FileFormatInfo(int32_t FileType);
// The first entry owning the extension (case ignored, one leading "."
// dropped); null when none does.
TOXFileFormatInfo* FileFormatInfoByExtension(const std::string& Extension);
int32_t FileFormatExtensionCount(int32_t FileType);
// Item Index of the type's Extensions; empty when out of range.
std::string FileFormatExtension(int32_t FileType, int32_t Index);
// "*.bmp;*.dib;*.rle" for type 5.
std::string FileFormatExtensionFilter(int32_t FileType);
// The patterns of every readable (ForRead) or writable (ForWrite) format,
// optionally with the video patterns, ";"-separated.
std::string FormatsExtensionFilter(bool ForRead, bool ForWrite, bool WithVideo);
// Whether the extension (dot optional) is in a pattern list like
// "*.mpe;*.mpg;" ("*.*" accepts everything). A plain substring test.
bool ExtensionInList(const std::string& Extension, const std::string& List);
// The type owning the extension; 23 for MPEG and 22 for WMV extensions,
// which no entry owns; else 0.
int32_t FileTypeFromExtension(const std::string& Extension);
int32_t FileTypeFromFileName(const std::string& FileName);

// The extension of a file name with its dot ("" when it has none).
std::string ExtractFileExt(const std::string& FileName);
// ASCII case mapping (extensions and format names are ASCII).
std::string AsciiLowerCase(std::string s);
std::string AsciiUpperCase(std::string s);

}  // namespace ox
