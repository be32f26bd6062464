/*
 * Builds and queries the process-wide format list. The first call to OXFileFormats fills it from
 * kBuiltinFormats, and plug-ins append to it. Every lookup walks the list front to back, so the
 * earliest matching entry wins. A format counts as readable or writable only when its ReadFunction
 * or WriteFunction is non-null, so the refresh functions change what built-in entries offer by
 * setting or clearing placeholders. Extension lists are stored as text and split again on each
 * query.
 */
#include "io/file_format_registry.h"

#include "image/settings.h"

#include <algorithm>
#include <cctype>

#include "io/builtin_writers.h"

namespace ox {

namespace {

// The built-in entries only mark a capability; the input component's own
// loaders and savers read and write these formats. A built-in entry is
// writable exactly while a writer of ours is registered for it.
void PlaceholderRead(TOXStream&, TOXBitmap&, TIOParams&, TProgressRec&, bool) {}
// Only its non-null presence in WriteFunction matters, through CanWrite.
void PlaceholderWrite(TOXStream&, TOXBitmap&, TIOParams&, TProgressRec&) {}
bool PlaceholderTry(TOXStream&, int32_t) { return false; }

const char kCameraRawExtensions[] =
    "CRW;CR2;DNG;NEF;RAW;RAF;X3F;ORF;SRF;MRW;DCR;BAY;PEF;SR2;ARW;KDC;MEF;3FR;K25;ERF;CAM;CS1;DC2;DCS;FFF;MDC;MOS;"
    "NRW;PTX;PXN;RDC;RW2;RWL;IIQ;SRW";

// A row of the fixed table. canRead false leaves ReadFunction null, while writability comes from
// the writer table, not from the row.
struct BuiltinFormat {
  int32_t type;
  const char* fullName;
  const char* extensions;
  const char* suitable;
  TOXDialogPages page;
  bool canRead;
};

// The fixed order matters: extension lookups answer the first owner.
// HD Photo (29) needs the platform's imaging component, which this system
// does not have, so it is not registered.
const BuiltinFormat kBuiltinFormats[] = {
    {ioTIFF, "TIFF Image", "TIF;TIFF;FAX;G3N;G3F;XIF", "tiff", {ppTIFF}, true},
    {ioGIF, "GIF Image", "GIF", "gif", {ppGIF}, true},
    {ioJPEG, "JPEG Image", "JPG;JPEG;JPE;JIF", "jpeg", {ppJPEG}, true},
    {ioPCX, "PaintBrush", "PCX", "pcx", {ppPCX}, true},
    {ioBMP, "Windows Bitmap", "BMP;DIB;RLE", "bmp", {ppBMP}, true},
    {ioBMPRAW, "Raw Bitmap", "", "", {}, true},
    {ioICO, "Windows Icon", "ICO", "ico", {}, true},
    {ioCUR, "Windows Cursor", "CUR", "cur", {}, true},
    {ioPNG, "Portable Network Graphics", "PNG", "png", {ppPNG}, true},
    {ioDICOM, "DICOM Medical Image", "DCM;DIC;DICOM;V2", "dicom", {}, true},
    {ioWMF, "Windows Metafile", "WMF", "wmf", {}, true},
    {ioEMF, "Enhanced Windows Metafile", "EMF", "emf", {}, true},
    {ioTGA, "Targa Image", "TGA;TARGA;VDA;ICB;VST;PIX", "targa", {ppTGA}, true},
    {ioPXM, "Portable Pixmap, Graymap, Bitmap", "PXM;PPM;PGM;PBM", "pxm", {}, true},
    {ioWBMP, "Wireless Bitmap", "WBMP", "wbmp", {}, true},
    {ioJP2, "JPEG2000", "JP2", "jp2", {ppJ2000}, true},
    {ioJ2K, "JPEG2000 Code Stream", "J2K;JPC;J2C", "j2k", {ppJ2000}, true},
    {ioPS, "PostScript", "PS;EPS", "eps", {}, false},
    {ioPDF, "Adobe PDF", "PDF", "pdf", {}, false},
    {ioDCX, "Multipage PCX", "DCX", "dcx", {}, true},
    {ioRAW, "Camera Raw Image", kCameraRawExtensions, "raw", {}, true},
    {ioPSD, "Photoshop PSD", "PSD;PSB", "psd", {}, true},
    {ioOXV, "Vectorial Objects", "OXV", "oxv", {}, true},
    {ioOXN, "Orvex Layers", "OXN;ORVEX;LYR", "oxn", {}, true},
    {ioALL, "Layers and Objects", "ALL", "all", {}, true},
    {ioSVG, "Scalable Vector Graphics", "SVG", "svg", {}, false},
};

// The ";"-separated items of an extension list; empty items are skipped.
std::vector<std::string> SplitExtensions(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  // For "A;;B" the empty middle item is skipped because end equals start, giving {"A", "B"}. An
  // empty list gives no items.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) items.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// "BMP;DIB;RLE" gives "*.bmp;*.dib;*.rle".
std::string ExtensionFilterOf(const TOXFileFormatInfo& info) {
  std::string filter;
  for (const std::string& item : SplitExtensions(info.Extensions)) {
    if (!filter.empty()) filter += ';';
    filter += "*." + AsciiLowerCase(item);
  }
  return filter;
}

bool CanRead(const TOXFileFormatInfo& info) { return info.ReadFunction != nullptr; }
bool CanWrite(const TOXFileFormatInfo& info) { return info.WriteFunction != nullptr; }

}  // namespace

// The cast to unsigned char keeps bytes above 127 out of tolower's negative-argument range.
std::string AsciiLowerCase(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string AsciiUpperCase(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A dot before the last slash is ignored: "/a.d/file" gives "", and "x/photo.tar.gz" gives ".gz".
std::string ExtractFileExt(const std::string& FileName) {
  const size_t dot = FileName.rfind('.');
  const size_t slash = FileName.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return FileName.substr(dot);
}

TOXFileFormatList& OXFileFormats() {
  // Initialised once, on the first call. If that call comes from RegisterBuiltinWriter through
  // RefreshBuiltinWriteFlags, the writer is already in the table, so its entry starts writable.
  static TOXFileFormatList list = [] {
    TOXFileFormatList l;
    RegisterInternalFormats(l);
    return l;
  }();
  return list;
}

// Appends without clearing, so a second call on the same list would add duplicates that lookups
// never reach.
void RegisterInternalFormats(TOXFileFormatList& list) {
  for (const BuiltinFormat& f : kBuiltinFormats) {
    auto info = std::make_unique<TOXFileFormatInfo>();
    info->FileType = f.type;
    info->FullName = f.fullName;
    info->Extensions = f.extensions;
    info->SuitableExtension = f.suitable;
    info->InternalFormat = true;
    info->DialogPage = f.page;
    info->ReadFunction = f.canRead ? PlaceholderRead : nullptr;
    info->WriteFunction = BuiltinWriter(f.type) ? PlaceholderWrite : nullptr;
    info->TryFunction = PlaceholderTry;
    list.push_back(std::move(info));
  }
}

// Only InternalFormat entries are touched, so plug-in entries keep their own WriteFunction.
void RefreshBuiltinWriteFlags() {
  for (const auto& e : OXFileFormats())
    if (e->InternalFormat) e->WriteFunction = BuiltinWriter(e->FileType) ? PlaceholderWrite : nullptr;
}

// Acts only when the first type-2 entry is built-in; its read flag then follows the decoder
// setting each time this runs.
void RefreshGIFEntry() {
  if (TOXFileFormatInfo* gif = FileFormatInfo(ioGIF); gif && gif->InternalFormat)
    gif->ReadFunction = OXGlobalSettings().DefGIF_LZWDECOMPFUNC() ? PlaceholderRead : nullptr;
}

// Example: Extensions "ABC;ABD" with no SuitableExtension gives "abc". Types are not checked for
// duplicates; a later entry of an existing type sits behind the first.
void RegisterFileFormat(std::unique_ptr<TOXFileFormatInfo> Info) {
  if (!Info) return;
  if (Info->SuitableExtension.empty()) {
    const std::vector<std::string> items = SplitExtensions(Info->Extensions);
    if (!items.empty()) Info->SuitableExtension = AsciiLowerCase(items.front());
  }
  OXFileFormats().push_back(std::move(Info));
}

// Erasing frees the entry, so pointers obtained from FileFormatInfo for it dangle afterwards.
void UnregisterFileFormat(int32_t FileType) {
  TOXFileFormatList& list = OXFileFormats();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->FileType == FileType; });
  if (it != list.end()) list.erase(it);
}

TOXFileFormatInfo* FileFormatInfo(int32_t FileType) {
  if (FileType == 0) return nullptr;
  for (const auto& e : OXFileFormats())
    if (e->FileType == FileType) return e.get();
  return nullptr;
}

// Only one leading dot is removed, so "..bmp" looks for ".bmp" and finds nothing.
TOXFileFormatInfo* FileFormatInfoByExtension(const std::string& Extension) {
  std::string ext = AsciiLowerCase(Extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (ext.empty()) return nullptr;
  for (const auto& e : OXFileFormats())
    for (const std::string& item : SplitExtensions(e->Extensions))
      if (AsciiLowerCase(item) == ext) return e.get();
  return nullptr;
}

int32_t FileFormatExtensionCount(int32_t FileType) {
  const TOXFileFormatInfo* info = FileFormatInfo(FileType);
  return info ? int32_t(SplitExtensions(info->Extensions).size()) : 0;
}

// Example: type 5, Index 1 gives "DIB", in stored case.
std::string FileFormatExtension(int32_t FileType, int32_t Index) {
  const TOXFileFormatInfo* info = FileFormatInfo(FileType);
  if (!info || Index < 0) return std::string();
  const std::vector<std::string> items = SplitExtensions(info->Extensions);
  return size_t(Index) < items.size() ? items[size_t(Index)] : std::string();
}

std::string FileFormatExtensionFilter(int32_t FileType) {
  const TOXFileFormatInfo* info = FileFormatInfo(FileType);
  return info ? ExtensionFilterOf(*info) : std::string();
}

// Entries with empty Extensions, such as Raw Bitmap, are skipped. Each included entry adds its
// patterns and a ';', and the last ';' is dropped at the end.
std::string FormatsExtensionFilter(bool ForRead, bool ForWrite, bool WithVideo) {
  std::string filter;
  for (const auto& e : OXFileFormats()) {
    if (e->Extensions.empty()) continue;
    if ((ForWrite && CanWrite(*e)) || (ForRead && CanRead(*e))) filter += ExtensionFilterOf(*e) + ";";
  }
  if (WithVideo) filter += ForRead ? "*.avi;*.mpe;*.mpg;*.mpeg;*.wmv;" : "*.avi;";
  if (!filter.empty()) filter.pop_back();
  return filter;
}

// Example: ".mpg" against "*.mpe;*.mpg;" finds ".mpg;" in "*.mpe;*.mpg;;". The appended ';' lets
// the last pattern match even without its own.
bool ExtensionInList(const std::string& Extension, const std::string& List) {
  std::string ext = AsciiLowerCase(Extension);
  if (ext.empty() || ext[0] != '.') ext.insert(0, ".");
  const std::string list = AsciiLowerCase(List);
  if (list == "*.*" || list == "*.*;") return true;
  // An empty extension became "." and cannot match a pattern.
  if (ext.size() < 2) return false;
  return (list + ";").find(ext + ";") != std::string::npos;
}

// The registry answers first, so an entry claiming "mpg" would win over ioMPEG.
int32_t FileTypeFromExtension(const std::string& Extension) {
  if (const TOXFileFormatInfo* info = FileFormatInfoByExtension(Extension)) return info->FileType;
  if (ExtensionInList(Extension, "*.mpe;*.mpg;*.mpeg;")) return ioMPEG;
  if (ExtensionInList(Extension, "*.wmv;")) return ioWMV;
  return 0;
}

// Example: "scans/photo.JPG" gives ".JPG", which resolves to the JPEG entry, type 3.
int32_t FileTypeFromFileName(const std::string& FileName) { return FileTypeFromExtension(ExtractFileExt(FileName)); }

}  // namespace ox
